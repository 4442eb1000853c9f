#include "report.h"

#include <base/error.h>
#include <report/pagegenerator.h>
#include <report/pagepainter.h>
#include <report/printdialogservice.h>
#include <report/printingmodule.h>
#include <report/screendevice.h>
#include <report/systemvalue.h>

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <optional>

namespace report {

namespace {

constexpr double kMmPerInch = 25.4;

// Paints `page` on a device set up for the whole sheet.
void paintPage(QPainter &painter, int resolution, const Page &page)
{
    const double scale = resolution / kMmPerInch;
    PagePainter::paint(painter, page, QRectF(0, 0, page.size.width() * scale, page.size.height() * scale));
}

// Gathers the writes in blocks and hands each whole to `target` (opened
// unbuffered), remembering one that did not go through whole: Qt's files
// take a short write (a full disk, a size limit) for a success.
class WholeWrites : public QIODevice
{
public:
    explicit WholeWrites(QIODevice &target) : m_target(target) { open(QIODevice::WriteOnly); }
    /// Hands on what is gathered; false when any write failed.
    bool finish()
    {
        flushBlock();
        return !m_failed;
    }
    /// Why the first failed write failed.
    const QString &reason() const { return m_reason; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        m_block.append(data, length);
        if (m_block.size() >= blockSize)
            flushBlock();
        return length;
    }

private:
    static constexpr qsizetype blockSize = 64 * 1024;

    void flushBlock()
    {
        if (m_block.isEmpty())
            return;
        const qint64 written = m_target.write(m_block);
        // A short write says nothing; writing the rest tells why.
        if (written >= 0 && written < m_block.size())
            m_target.write(m_block.constData() + written, m_block.size() - written);
        if (written != m_block.size() && !m_failed) {
            m_failed = true;
            m_reason = m_target.errorString();
        }
        m_block.clear();
    }

    QIODevice &m_target;
    QByteArray m_block;
    bool m_failed = false;
    QString m_reason;
};

// A PDF file written under a temporary name beside `fileName` and put in its
// place only when the whole document went through: a failure leaves the
// target as it was. Each failure is a talvo::IoError naming the file and
// the reason.
class PdfFile
{
public:
    PdfFile(const QString &fileName, const QPageLayout &layout, int resolution) : m_fileName(fileName), m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(QStringLiteral("Não foi possível criar o arquivo %1"));
        m_checked.emplace(m_file);
        m_writer.emplace(&*m_checked);
        m_writer->setPageLayout(layout);
        if (resolution > 0)
            m_writer->setResolution(resolution);
    }

    QPdfWriter &writer() { return *m_writer; }

    /// Ends `painter` on the document and puts the file in place.
    void commit(QPainter &painter)
    {
        painter.end();
        m_writer.reset();
        if (!m_checked->finish())
            fail(QStringLiteral("Não foi possível gravar o arquivo %1"), m_checked->reason());
        if (!m_file.commit())
            fail(QStringLiteral("Não foi possível gravar o arquivo %1"));
    }

private:
    [[noreturn]] void fail(const QString &message, QString reason = {})
    {
        if (reason.isEmpty())
            reason = m_file.errorString();
        throw talvo::IoError(message.arg(m_fileName) + QStringLiteral(": ") + reason + u'.', reason);
    }

    QString m_fileName;
    QSaveFile m_file;
    std::optional<WholeWrites> m_checked;
    std::optional<QPdfWriter> m_writer;
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

Group &Report::addGroup(const QString &breakField)
{
    m_groups.push_back(std::make_unique<Group>(breakField));
    return *m_groups.back();
}

Component *Report::findComponent(const QString &name) const
{
    const Band *bands[] = {&m_pageHeader, &m_detail, &m_summary, &m_pageFooter};
    for (const Band *band : bands) {
        if (Component *c = band->find(name))
            return c;
    }
    for (const auto &group : m_groups) {
        if (Component *c = group->header().find(name))
            return c;
        if (Component *c = group->footer().find(name))
            return c;
    }
    return nullptr;
}

void Report::throwUnknownComponent(const QString &name)
{
    throw talvo::Error(QStringLiteral("Componente não encontrado no relatório: %1").arg(name));
}

PageModel Report::generate()
{
    if (m_beforePrint)
        m_beforePrint();
    return PageGenerator(*this).run(QDateTime::currentDateTime());
}

bool Report::showsPageCount() const
{
    bool shows = false;
    const auto look = [&shows](const Band &band) {
        for (const auto &component : band.components()) {
            if (const auto *value = dynamic_cast<const SystemValue *>(component.get())) {
                shows = shows || value->kind() == SystemValue::Kind::PageCount ||
                        value->kind() == SystemValue::Kind::PageSetDescription;
            }
        }
    };
    look(m_pageHeader);
    look(m_detail);
    look(m_summary);
    look(m_pageFooter);
    for (const auto &group : m_groups) {
        look(group->header());
        look(group->footer());
    }
    return shows;
}

bool Report::printPages(bool countFirst, const std::function<bool(int pageCount)> &ready,
                        const std::function<void(const Page &page)> &paint)
{
    if (m_beforePrint)
        m_beforePrint();
    const QDateTime printedAt = QDateTime::currentDateTime();
    const int pageCount = countFirst || showsPageCount() ? PageGenerator(*this).countPages() : 0;
    if (!ready(pageCount))
        return false;
    PageGenerator(*this).run(paint, printedAt, pageCount);
    return true;
}

bool Report::print()
{
    switch (m_deviceType) {
    case DeviceType::Screen:
        if (!m_screen)
            throw talvo::Error(QStringLiteral("Não há visualizador para o relatório."));
        m_screen->showPages(generate());
        return true;
    case DeviceType::Printer:
        return printToPrinter();
    case DeviceType::PdfFile:
        printToPdf(m_textFileName);
        return true;
    }
    return false;
}

bool Report::printToPrinter()
{
    const std::unique_ptr<PrinterPort> printer = printing().newPrinter(true);
    return printOn(*printer);
}

bool Report::printOn(PrinterPort &printer)
{
    printer.setUp(m_pageSetup.pageLayout());
    int from = 1, to = 0;
    // Printing to a file writes the PDF itself: a printer's file takes a
    // failed write for a success. The painter ends before the file goes.
    std::optional<PdfFile> file;
    QPainter painter;
    const auto ready = [&](int pageCount) {
        if (m_showPrintDialog) {
            const PrintDialogRequest request{pageCount, m_allowPrintToFile};
            if (!PrintDialogService::current().exec(printer.printer(), request))
                return false;
        }
        to = pageCount;
        if (printer.fromPage() > 0) {
            from = std::max(from, printer.fromPage());
            to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
        }
        if (from > to)
            return true;
        if (!printer.outputFileName().isEmpty()) {
            file.emplace(printer.outputFileName(), printer.pageLayout(), printer.resolution());
            if (!painter.begin(&file->writer()))
                throw talvo::IoError(
                    QStringLiteral("Não foi possível criar o arquivo %1.").arg(printer.outputFileName()));
        } else if (!painter.begin(&printer.device())) {
            throw talvo::Error(QStringLiteral("Não foi possível iniciar a impressão."), printer.outputFileName());
        }
        return true;
    };
    const auto paint = [&](const Page &page) {
        if (page.number < from || page.number > to)
            return;
        if (page.number > from) {
            if (file)
                file->writer().newPage();
            else
                printer.newPage();
        }
        paintPage(painter, printer.resolution(), page);
    };
    if (!printPages(true, ready, paint))
        return false;
    if (file)
        file->commit(painter);
    else if (painter.isActive() && !painter.end())
        throw talvo::Error(QStringLiteral("Não foi possível concluir a impressão."), printer.outputFileName());
    return true;
}

void Report::printToPdf(const QString &fileName)
{
    PdfFile file(fileName, m_pageSetup.pageLayout(), 0);
    QPainter painter;
    if (!painter.begin(&file.writer()))
        throw talvo::IoError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(fileName));
    // Each page is painted as it is laid out.
    printPages(
        false, [](int) { return true; },
        [&](const Page &page) {
            if (page.number > 1)
                file.writer().newPage();
            paintPage(painter, file.writer().resolution(), page);
        });
    file.commit(painter);
}

} // namespace report

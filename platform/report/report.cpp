/*
 * Sends a report's pages to a screen viewer, a printer or a PDF file. The screen path builds a
 * whole PageModel through generate() and hands it over, while the printer and PDF paths share
 * printPages(), which may count the pages first, asks a callback whether to go on, and then passes
 * each page to a paint callback. PDF bytes go through a buffer that remembers a failed write, and
 * that result is checked before the file is committed.
 */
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

#include <cerrno>
#include <cstring>

namespace report {

namespace {

constexpr double kMmPerInch = 25.4;

// Paints `page` on a device set up for the whole sheet.
void paintPage(QPainter &painter, int resolution, const Page &page)
{
    // Device dots per millimetre: at 300 dpi this is 300 / 25.4 = 11.81, so a sheet 210 mm wide
    // spans about 2480 dots.
    const double scale = resolution / kMmPerInch;
    PagePainter::paint(painter, page, QRectF(0, 0, page.size.width() * scale, page.size.height() * scale));
}

// Gathers the writes in blocks and hands each whole to `target` (opened
// unbuffered), remembering one that did not go through whole: Qt's files
// take a short write (a full disk, a size limit) for a success.
class WholeWrites : public QIODevice
{
public:
    // `target` is held by reference: it must already be open and must outlive this object.
    explicit WholeWrites(QIODevice &target) : m_target(target) { open(QIODevice::WriteOnly); }
    /// Hands on what is gathered; false when any write failed.
    bool finish()
    {
        flushBlock();
        return !m_failed;
    }
    /// Why the first failed write failed, in the system's words.
    const QString &reason() const { return m_reason; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Answers with the full length whatever the target did, so a failed write shows up only in
    // finish().
    qint64 writeData(const char *data, qint64 length) override
    {
        m_block.append(data, length);
        if (m_block.size() >= blockSize)
            flushBlock();
        return length;
    }

private:
    static constexpr qsizetype blockSize = 64 * 1024;

    // After the first failure later blocks are dropped unwritten, so nothing follows a gap in the
    // file and the first reason is kept.
    void flushBlock()
    {
        // Cleared so that a nonzero value afterwards belongs to this write; if it stays 0, the
        // target's own error text is used.
        errno = 0;
        if (!m_block.isEmpty() && !m_failed && m_target.write(m_block) != m_block.size()) {
            m_failed = true;
            m_reason = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : m_target.errorString();
        }
        m_block.clear();
    }

    QIODevice &m_target;
    QByteArray m_block;
    bool m_failed = false;
    QString m_reason;
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

// Groups are held by pointer, so the returned reference stays valid when later calls make the
// vector grow.
Group &Report::addGroup(const QString &breakField)
{
    m_groups.push_back(std::make_unique<Group>(breakField));
    return *m_groups.back();
}

// The first match wins: page header, detail, summary, page footer, then the groups from the
// outermost in, header before footer.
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
    // Taken once, after the hook, so that all pages carry the same time however long the layout
    // takes.
    const QDateTime printedAt = QDateTime::currentDateTime();
    // 0 stands for "not counted": a PDF whose report shows no count skips the extra pass, while
    // the printer path always asks for it because the count bounds its page range.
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
    // An empty range until `ready` sets the end.
    int from = 1, to = 0;
    QPainter painter;
    const auto ready = [&](int pageCount) {
        if (m_showPrintDialog) {
            const PrintDialogRequest request{pageCount, m_allowPrintToFile};
            if (!PrintDialogService::current().exec(printer.printer(), request))
                return false;
        }
        to = pageCount;
        // A first page of 0 means no range was chosen. With 10 pages and a choice of 3 to 20,
        // `from` becomes 3 and `to` stays 10; a last page of 0 also leaves `to` at 10.
        if (printer.fromPage() > 0) {
            from = std::max(from, printer.fromPage());
            to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
        }
        // Begun only after the dialog, whose choices must be in place before painting starts. An
        // empty range starts no job: choosing 12 to 15 of 10 pages gives `from` 12 and `to` 10.
        if (from <= to && !painter.begin(&printer.device()))
            throw talvo::Error(QStringLiteral("Não foi possível iniciar a impressão."), printer.outputFileName());
        return true;
    };
    const auto paint = [&](const Page &page) {
        // Pages outside the range are still laid out, just not painted.
        if (page.number < from || page.number > to)
            return;
        // The first page of the range uses the sheet that begin() opened; for 3 to 5, new sheets
        // start before 4 and 5 only.
        if (page.number > from)
            printer.newPage();
        paintPage(painter, printer.resolution(), page);
    };
    if (!printPages(true, ready, paint))
        return false;
    // The painter is inactive when the range was empty, and then there is no job to finish.
    if (painter.isActive() && !painter.end())
        throw talvo::Error(QStringLiteral("Não foi possível concluir a impressão."), printer.outputFileName());
    return true;
}

void Report::printToPdf(const QString &fileName)
{
    // Written under a temporary name beside the target and put in its place
    // only when complete: a failure leaves the target as it was.
    QSaveFile file(fileName);
    // Unbuffered, so that each write's result tells at once whether the file took the bytes; a
    // buffer here would delay a failure past the check in flushBlock().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw talvo::IoError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(fileName), file.errorString());
    WholeWrites checked(file);
    {
        // Writer and painter live in this inner scope so that the PDF's closing parts have been
        // written before finish() hands on the last block.
        QPdfWriter writer(&checked);
        writer.setPageLayout(m_pageSetup.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            throw talvo::IoError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(fileName));
        // Each page is painted as it is laid out.
        printPages(
            false, [](int) { return true; },
            [&](const Page &page) {
                if (page.number > 1)
                    writer.newPage();
                paintPage(painter, writer.resolution(), page);
            });
        painter.end();
    }
    const bool written = checked.finish();
    // commit() is tried only when every block went through; without it QSaveFile discards the
    // temporary file.
    if (!written || !file.commit()) {
        const QString reason = written ? file.errorString() : checked.reason();
        throw talvo::IoError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(fileName, reason),
                             file.errorString());
    }
}

} // namespace report

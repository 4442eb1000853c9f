/*
 * Prints the fixture report to its output devices and judges the result from outside, by running
 * pdftotext and pdfinfo on the files produced. A scripted dialog answers in place of the user
 * where printing asks for a printer. Later tests leave the fixture data and feed reports from real
 * queries, comparing the generated page model instead of a file. Expected amounts and dates are in
 * Brazilian notation, so all tests run under that locale.
 */
#include "reportfixture.h"

#include <support/filesizelimit.h>
#include <support/testdatabase.h>
#include <support/walldates.h>

#include <base/error.h>
#include <base/lazymodule.h>
#include <db/database.h>
#include <db/query.h>
#include <report/datafield.h>
#include <report/printdialogservice.h>
#include <report/querypipeline.h>
#include <report/sumfield.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace talvo::test;
using report::DeviceType;
using report::Report;

namespace {

// Returns an empty text when the program cannot start, takes over 30 seconds or exits with an
// error, so a missing tool shows up as failed text checks in the caller.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The final "-" sends the text to standard output, where run() collects it; -layout keeps the
// printed columns side by side.
QString pdfText(const QString &file)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// Finds the line "Pages:" and converts what follows its six characters. The -1 for a missing line,
// also the result when pdfinfo failed, can never equal a real page count.
int pdfPages(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

class ReportDeviceTest : public BrazilianLocaleTest
{
protected:
    // The base class goes first, as it switches the locale that the formatted amounts depend on.
    // With 300 rows each tax gets 100, enough for several pages.
    void SetUp() override
    {
        BrazilianLocaleTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_rows = taxRows(300);
        m_pipeline = taxPipeline(m_rows);
        buildTaxReport(m_report);
        m_report.setPipeline(m_pipeline.get());
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    std::vector<TaxRow> m_rows;
    // The report holds only a raw pointer to this pipeline. Declared before the report, it is
    // destroyed after it.
    std::unique_ptr<report::MemoryPipeline> m_pipeline;
    Report m_report;
};

// Compares the file with figures obtained by other means: the page count from a separate
// generation and the group total added up from the rows in whole cents.
TEST_F(ReportDeviceTest, PdfFileShowsTitleGroupTotalAndLastPageNumber)
{
    const int pages = m_report.generate().pageCount();
    // The rows are sorted by tax, so the tax of the first row is the first group printed.
    qint64 firstTax = 0;
    for (const TaxRow &r : m_rows) {
        if (r.tax == m_rows.front().tax)
            firstTax += r.taxCents;
    }
    m_report.setDeviceType(DeviceType::PdfFile);
    m_report.setTextFileName(path("relatorio.pdf"));
    EXPECT_TRUE(m_report.print());

    EXPECT_EQ(pdfPages(path("relatorio.pdf")), pages);
    const QString text = pdfText(path("relatorio.pdf"));
    EXPECT_TRUE(text.contains(QString::fromUtf16(kTitle))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total Imposto")));
    EXPECT_TRUE(text.contains(brazilianAmount(firstTax))) << brazilianAmount(firstTax).toStdString();
    // Both places take the same number, which only the label of the last page satisfies.
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(pages)));
}

// The target folder does not exist, and printing is expected to fail rather than create it.
TEST_F(ReportDeviceTest, PdfFileThatCannotBeWrittenIsAnIoError)
{
    m_report.setDeviceType(DeviceType::PdfFile);
    m_report.setTextFileName(path("missing-folder/relatorio.pdf"));
    EXPECT_THROW(m_report.print(), talvo::IoError);
}

// On a full disk, printing to a PDF file through the print dialog or
// straight to the file is an error naming the file and the reason; the file
// that was there stays as it was, and nothing is left beside it.
TEST_F(ReportDeviceTest, APdfFileThatCannotBeWrittenWholeLeavesThePreviousOne)
{
    report::ScriptedPrintDialog dialog;
    m_report.setAllowPrintToFile(true);
    // Both ways of writing a PDF go through identical checks; the label tells which one failed.
    struct Path {
        const char *name;
        std::function<void(const QString &file)> print;
    };
    const Path paths[] = {
        {"print dialog to a file",
         [&](const QString &file) {
             // The printer itself gets no file name: the scripted answer of the dialog supplies
             // it.
             dialog.setOutputFile(file);
             QPrinter printer(QPrinter::HighResolution);
             m_report.printToPrinter(printer);
         }},
        {"PDF file", [&](const QString &file) { m_report.printToPdf(file); }},
    };
    for (const Path &p : paths) {
        SCOPED_TRACE(p.name);
        // A new folder for each way of printing, so the listing at the end can show only what that
        // one left.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("anterior.pdf"));
        // At 64 KiB the old file is larger than the limit set below, so overwriting it in place
        // would show as a change in content or size.
        const QByteArray anterior(64 * 1024, 'x');
        {
            // The inner block closes the file, putting its bytes on disk before the print starts.
            QFile previous(file);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write(anterior);
        }
        QString message;
        {
            // Stands in for the full disk: writing past 16 KiB fails while this object lives. The
            // block ends it before the old file is read back and the print repeated.
            const FileSizeLimit disk(16 * 1024);
            try {
                p.print(file);
                ADD_FAILURE() << "no error";
            } catch (const talvo::IoError &error) {
                message = error.message();
            }
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + file + u':'))
            << message.toStdString();
        // Part of the system's own text, "File too large", which shows that the cause was passed
        // on and not replaced by a general message.
        EXPECT_TRUE(message.contains(QStringLiteral("large"), Qt::CaseInsensitive)) << message.toStdString();
        QFile previous(file);
        ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
        EXPECT_TRUE(previous.readAll() == anterior);
        // Hidden files are listed as well, so a temporary file with a leading dot would be
        // noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("anterior.pdf")});

        // With room on the disk, the same print replaces it.
        p.print(file);
        EXPECT_TRUE(pdfText(file).contains(QString::fromUtf16(kTitle)));
    }
}

// One dialog object answers three prints in turn. Its settings carry over, so each step changes
// only what differs from the one before.
TEST_F(ReportDeviceTest, PrinterAsksTheDialogAndPrintsItsPageRange)
{
    const int pages = m_report.generate().pageCount();
    report::ScriptedPrintDialog dialog;
    m_report.setDeviceType(DeviceType::Printer);
    m_report.setAllowPrintToFile(true);

    dialog.setOutputFile(path("todas.pdf"));
    EXPECT_TRUE(m_report.print());
    EXPECT_EQ(dialog.calls(), 1);
    // The dialog is told the length of the report, which means that pages are generated before it
    // is asked.
    EXPECT_EQ(dialog.lastRequest().pageCount, pages);
    EXPECT_TRUE(dialog.lastRequest().allowPrintToFile);
    EXPECT_EQ(pdfPages(path("todas.pdf")), pages);

    dialog.setOutputFile(path("faixa.pdf"));
    // The range includes both ends, so 2 to 3 is two pages. They keep their numbers from the full
    // report: the first reads page 2 of the total.
    dialog.setPageRange(2, 3);
    EXPECT_TRUE(m_report.print());
    EXPECT_EQ(pdfPages(path("faixa.pdf")), 2);
    EXPECT_TRUE(pdfText(path("faixa.pdf")).contains(QStringLiteral("Página 2 de %1").arg(pages)));

    dialog.setOutputFile(path("cancelado.pdf"));
    // A refusal is an ordinary outcome: print() returns false without throwing, and no file is
    // created.
    dialog.setAccept(false);
    EXPECT_FALSE(m_report.print());
    EXPECT_FALSE(QFile::exists(path("cancelado.pdf")));
}

// The scripted dialog is there only to count calls. With nobody asked, the printer must arrive
// fully configured, output file included.
TEST_F(ReportDeviceTest, PrintDialogOffPrintsWithoutAsking)
{
    report::ScriptedPrintDialog dialog;
    m_report.setShowPrintDialog(false);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("direto.pdf"));
    EXPECT_TRUE(m_report.printToPrinter(printer));
    EXPECT_EQ(dialog.calls(), 0);
    EXPECT_TRUE(pdfText(path("direto.pdf")).contains(QString::fromUtf16(kTitle)));
}

// Paper and orientation reach both devices: A4 landscape is 842 x 595 points.
TEST_F(ReportDeviceTest, LandscapePaperOnPdfAndPrinter)
{
    m_report.pageSetup().orientation = QPageLayout::Landscape;
    m_report.printToPdf(path("paisagem.pdf"));
    report::ScriptedPrintDialog dialog;
    dialog.setOutputFile(path("impressora.pdf"));
    // Left with its default page layout, so landscape can only come from the report's page setup.
    QPrinter printer(QPrinter::HighResolution);
    ASSERT_TRUE(m_report.printToPrinter(printer));
    for (const char *file : {"paisagem.pdf", "impressora.pdf"}) {
        SCOPED_TRACE(file);
        const QString info = run(QStringLiteral("pdfinfo"), {path(file)});
        // 297 mm / 25.4 * 72 is 841.9 and 210 mm is 595.3, which pdfinfo shows rounded.
        EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString();
    }
}

// The printer's Qt side is a module loaded on first use; one that cannot be
// loaded is an error with its own message and the loader's reason.
TEST_F(ReportDeviceTest, AModuleThatCannotBeLoadedIsAnError)
{
    const QString message = QStringLiteral("Não foi possível carregar o módulo de impressão libtalvo-nenhum.so.");
    // Constructing the object loads nothing, so a wrong name goes unnoticed until entry() is
    // called.
    talvo::LazyModule module("libtalvo-nenhum.so", "talvo_printing_module", message);
    try {
        module.entry();
        ADD_FAILURE() << "loaded";
    } catch (const talvo::Error &error) {
        EXPECT_EQ(error.message(), message);
        EXPECT_TRUE(error.details().contains(QStringLiteral("libtalvo-nenhum.so"))) << error.details().toStdString();
    }
    // A failed attempt leaves the module unloaded; it does not count as loaded with an empty
    // entry.
    EXPECT_FALSE(module.isLoaded());

    // The print module itself, found through the program's run path, has
    // the entry and nothing else of the library.
    talvo::LazyModule printing("libtalvoprint.so", "talvo_printing_module", message);
    EXPECT_NE(printing.entry(), nullptr);
    // This library exists, but the name is not among its exported symbols. entry() reports that as
    // an error too, instead of returning null.
    talvo::LazyModule wrongEntry("libtalvoprint.so", "DBSync", message);
    EXPECT_THROW(wrongEntry.entry(), talvo::Error);
}

// The test program has no viewer to show pages on, and print() says so with an exception instead
// of returning false as for a cancelled dialog.
TEST_F(ReportDeviceTest, ScreenDeviceWithoutViewerIsAnError)
{
    m_report.setDeviceType(DeviceType::Screen);
    EXPECT_THROW(m_report.print(), talvo::Error);
}

// The pipeline over a real query: rows, NULLs and NUMERIC columns as the
// database layer reads them.
TEST_F(ReportDeviceTest, QueryPipelineFeedsGroupsAndSums)
{
    TestDatabase &database = TestDatabase::instance();
    // Items 1 to 40 form group A and 41 to 100 group B, each worth 1.25 times its number. Item 7
    // has no value, to see how sums and fields treat NULL.
    database.exec(QStringLiteral("DROP TABLE IF EXISTS rpt_items; "
                                 "CREATE TABLE rpt_items (grupo varchar(10), item numeric(10), valor numeric(15,2)); "
                                 "INSERT INTO rpt_items SELECT CASE WHEN n <= 40 THEN 'A' ELSE 'B' END, n, n * 1.25 "
                                 "FROM generate_series(1, 100) n; "
                                 "UPDATE rpt_items SET valor = NULL WHERE item = 7"));
    db::Database component(QStringLiteral("Data_Base"));
    component.attach(database.hostHandle());

    db::Query query;
    query.setSql(QStringList{QStringLiteral("select grupo, item, valor"), QStringLiteral("  from rpt_items"),
                             QStringLiteral(" where item <= :ultimo"), QStringLiteral(" order by grupo, item")});
    query.param(QStringLiteral("ultimo")).setInteger(100);
    // Declared after the query it reads from, so it is gone before the query is.
    report::QueryPipeline pipeline(query);

    Report report;
    report.setPipeline(&pipeline);
    report.detail().setHeight(5);
    // The report names fields in upper case while the query returns them in lower case; the two
    // must still match.
    report.detail().add<report::DataField>(QStringLiteral("Valor"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"),
                                           QStringLiteral("#,##0.00"));
    report::Group &group = report.addGroup(QStringLiteral("GRUPO"));
    group.footer().setHeight(5);
    group.footer().add<report::SumField>(QStringLiteral("Soma"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"),
                                         QStringLiteral("#,##0.00"));

    const report::PageModel model = report.generate();
    // Item texts are gathered page by page, giving the order of the rows regardless of where the
    // pages break.
    QStringList sums, values;
    for (const report::Page &page : model.pages) {
        for (const auto *item : page.itemsOf(QStringLiteral("Soma")))
            sums << item->text;
        for (const auto *item : page.itemsOf(QStringLiteral("Valor")))
            values << item->text;
    }
    // 1.25 * (1 + ... + 40) less item 7; 1.25 * (41 + ... + 100).
    EXPECT_EQ(sums, (QStringList{QStringLiteral("1.016,25"), QStringLiteral("5.287,50")}));
    // An assertion, because the indexes 6 and 99 below need all the values to be there.
    ASSERT_EQ(values.size(), 100);
    // A NULL prints as nothing, not as 0,00.
    EXPECT_EQ(values[6], QString());
    EXPECT_EQ(values[99], QStringLiteral("125,00"));
    // A second generation reads the open query again from its first row.
    EXPECT_EQ(report.generate().pageCount(), model.pageCount());
}

// Dates and timestamps of a query print with the fields the database holds,
// whatever the local zone.
TEST_F(ReportDeviceTest, QueryDatesPrintAsTheDatabaseHoldsThemInEveryZone)
{
    TestDatabase &database = TestDatabase::instance();
    QStringList rows;
    // Typed literals hand the server the calendar fields directly, with no conversion on the way
    // in.
    for (const WallDate &d : wallDates())
        rows << QStringLiteral("(timestamp '%1', date '%2')").arg(d.sql(), d.date.toString(Qt::ISODate));
    database.exec(QStringLiteral("DROP TABLE IF EXISTS rpt_dates; CREATE TABLE rpt_dates (em timestamp(0), dia date); "
                                 "INSERT INTO rpt_dates VALUES ") +
                  rows.join(u',') + u';');
    db::Database component(QStringLiteral("Data_Base"));
    component.attach(database.hostHandle());

    for (const QByteArray &zone : brazilianZones()) {
        SCOPED_TRACE(zone.toStdString());
        // Sets the zone for one round of the loop. Query and report are created after it, so
        // reading and printing both happen under that zone.
        const LocalZone local(zone);
        db::Query query;
        query.setSql(QStringLiteral("select em, dia from rpt_dates order by em"));
        report::QueryPipeline pipeline(query);
        Report report;
        report.setPipeline(&pipeline);
        report.detail().setHeight(5);
        report.detail().add<report::DataField>(QStringLiteral("Em"), QRectF(0, 0, 40, 5), QStringLiteral("EM"));
        report.detail().add<report::DataField>(QStringLiteral("Dia"), QRectF(40, 0, 40, 5), QStringLiteral("DIA"));
        QStringList printed;
        for (const report::Page &page : report.generate().pages) {
            const auto em = page.itemsOf(QStringLiteral("Em"));
            const auto dia = page.itemsOf(QStringLiteral("Dia"));
            // Pairs the two fields of a row by position on the page. The double bound avoids
            // reading past the shorter list; a missing item then shows as a difference below.
            for (std::size_t i = 0; i < em.size() && i < dia.size(); ++i)
                printed << em[i]->text + u'|' + dia[i]->text;
        }
        // Sorted by local date and time to match the query's order by em, since the list itself
        // need not be in that order.
        std::vector<WallDate> sorted = wallDates();
        std::sort(sorted.begin(), sorted.end(),
                  [](const WallDate &a, const WallDate &b) { return a.wall() < b.wall(); });
        QStringList expected;
        // The report fields have no format of their own, so this also fixes the default: day,
        // month, year, with the time only for the timestamp.
        for (const WallDate &d : sorted)
            expected << d.text + u'|' + d.date.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(printed, expected);
    }
}

} // namespace

/*
 * Exports queries and a report to workbooks and PDF files in a temporary folder, then reads the
 * files back to check cells, messages and leftovers. ExportTest holds the shared state: the query,
 * the form that writes, scripted answers to messages, a recording opener and the list of errors
 * that reach the exception hook. An answer has to be queued before the export that asks for it,
 * because the question comes up during the call. ExportDatesTest runs one set of dates through
 * both workbook paths, and ExportDialogTest works through the modal dialog.
 */
#include "formstest.h"

#include <support/filesizelimit.h>
#include <support/modalhelper.h>
#include <support/walldates.h>

#include <forms/preview.h>
#include <forms/printform5.h>
#include <forms/relatorioexportar.h>
#include <frame/libraryformat.h>

#include <automation/spreadsheetopener.h>
#include <base/error.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/messageservice.h>
#include <ui/savedialog.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <reportfixture.h>

#include <cerrno>
#include <cstring>
#include <memory>

using talvo::test::ModalHelper;

namespace {

// These texts are compared character for character with the messages shown, including the space
// before each line break.
const QString yesNoQuestion = u"Exportação concluída! \r\nDeseja visualizar a planilha?"_qs;
const QString writeError =
    u"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."_qs;
const QString overwrite = u"O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"_qs;
const QString exported = u"Relatório exportado com sucesso"_qs;

// Runs the unzip program, which must be on the path; -p writes the member's bytes to standard
// output instead of a file. Ten seconds are allowed for it to finish.
QByteArray unzipped(const QString &file, const QString &member)
{
    QProcess unzip;
    unzip.start(u"unzip"_qs, {u"-p"_qs, file, member});
    EXPECT_TRUE(unzip.waitForFinished(10000));
    return unzip.readAllStandardOutput();
}

// A workbook read back from its XML: sheet names, and each sheet's cells by
// reference as "s:text", "n:number", "d:serial" (a number with a date
// format), plus column widths.
struct ReadWorkbook {
    QStringList sheets;
    QMap<QString, QString> cells; // of the first sheet
    QMap<int, double> widths;     // of the first sheet, by column from 1
    bool secondSheetEmpty = false;
};

ReadWorkbook readWorkbook(const QString &file)
{
    ReadWorkbook book;
    QXmlStreamReader names(unzipped(file, u"xl/workbook.xml"_qs));
    while (!names.atEnd()) {
        if (names.readNext() == QXmlStreamReader::StartElement && names.name() == u"sheet")
            book.sheets << names.attributes().value(QLatin1String("name")).toString();
    }
    // The shared texts are read before the sheet because a text cell holds only an index into
    // them, counted from 0. A cell A1 of type "s" with the value 0 becomes "s:" followed by the
    // first shared text.
    QStringList shared;
    QXmlStreamReader strings(unzipped(file, u"xl/sharedStrings.xml"_qs));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    }
    QXmlStreamReader sheet(unzipped(file, u"xl/worksheets/sheet1.xml"_qs));
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == u"col") {
            const auto a = sheet.attributes();
            // A column element may span several columns; the width is kept under the first one
            // only.
            book.widths[a.value(QLatin1String("min")).toInt()] = a.value(QLatin1String("width")).toDouble();
        } else if (sheet.name() == u"c") {
            const auto a = sheet.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            const bool text = a.value(QLatin1String("t")) == u"s";
            // A style other than 0 is taken to mean a date, so this reader works only for
            // workbooks whose date cells are the only ones with a format of their own.
            const bool dated = !a.value(QLatin1String("s")).isEmpty() && a.value(QLatin1String("s")) != u"0";
            // Moves from the cell to its first child, whose text is the value or the index.
            sheet.readNextStartElement();
            const QString v = sheet.readElementText();
            book.cells[ref] = text ? u"s:"_qs + shared.value(v.toInt()) : (dated ? u"d:"_qs : u"n:"_qs) + v;
        }
    }
    // The space after the c matters: without it the test would also match column elements.
    book.secondSheetEmpty = !unzipped(file, u"xl/worksheets/sheet2.xml"_qs).contains("<c ");
    return book;
}

// A row of every type, count(*) a 64-bit integer, then a row of nulls.
const QStringList typedQuery{
    u"select 'abc' \"TEXTO\", 42 \"INTEIRO\", 1234.5 \"VALOR\", to_date('15/03/2024', 'dd/mm/yyyy') \"DATA\","
    " (select count(*) from dual) \"QUANTOS\" from dual"_qs,
    u"union all select null, null, null, null, null from dual"_qs};

QString folderMessage(const QString &folder)
{
    return u"Não é possível gravar na pasta %1. Verifique se ela existe e se é possível gravar nela."_qs.arg(folder);
}

// The rows of the export, the hidden form that writes, the messages and the
// opener; files go to a temporary folder.
class ExportTest : public FormsTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the query below finds its connection by the name
        // "Data_Base", which the base attaches.
        FormsTest::SetUp();
        query = std::make_unique<db::Query>(u"Data_Base"_qs);
        query->setSql(typedQuery);
        query->open();
        // Errors are collected here instead of being shown, so tests can tell them from messages
        // the export shows itself. The library's own error carries its text as a QString; other
        // exceptions offer only bytes, which are read as UTF-8.
        ui::Application::instance().setExceptionHook([this](const std::exception &error) {
            const auto *own = dynamic_cast<const talvo::Error *>(&error);
            errors << (own ? own->message() : QString::fromUtf8(error.what()));
        });
        // The format is shared by the process, so TearDown resets it. The comma is what lets the
        // automation path read the text '12,5' as a number.
        frame::libraryFormat().decimalSeparator = u',';
        pipeline = talvo::test::taxPipeline(talvo::test::taxRows(5));
        talvo::test::buildTaxReport(report);
        report.setPipeline(pipeline.get());
    }
    void TearDown() override
    {
        frame::resetLibraryFormat();
        // The hook captures this fixture, so it must be gone before the fixture is.
        ui::Application::instance().removeExceptionHook();
        // The form and the query are released before the base, which gives up the database and
        // checks that no window is visible.
        form.reset();
        query.reset();
        FormsTest::TearDown();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file left behind under a dot name is noticed.
    // Directories are not listed.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<forms::TF_Print_Form5> form = std::make_unique<forms::TF_Print_Form5>();
    ui::ScriptedMessages messages;
    automation::RecordingOpener opener;
    QStringList errors;
    // Declared before the report, which is given a raw pointer to it, so the report is destroyed
    // first.
    std::unique_ptr<report::MemoryPipeline> pipeline;
    report::Report report;
};

TEST_F(ExportTest, WorkbookHoldsTheHeaderRowAndTypedCells)
{
    messages.answerNext(ui::MessageButton::No);
    form->exportar_excel2(*query, path(u"r.xlsx"_qs));
    ASSERT_EQ(messages.texts(), QStringList{yesNoQuestion});
    EXPECT_EQ(messages.shown().at(0).caption, u".:: Processo Concluído ::."_qs);
    EXPECT_EQ(messages.shown().at(0).kind, ui::MessageKind::Confirmation);
    // After No the workbook stays on disk, but no program is asked to open it.
    EXPECT_TRUE(opener.calls().isEmpty());
    // The export moves the query's own cursor and leaves it past the last row.
    EXPECT_TRUE(query->eof());

    const ReadWorkbook book = readWorkbook(path(u"r.xlsx"_qs));
    EXPECT_EQ(book.sheets, (QStringList{u"Relatório"_qs, u"Sheet2"_qs}));
    EXPECT_TRUE(book.secondSheetEmpty);
    // The null row leaves its cells empty.
    const QMap<QString, QString> expected{
        {u"A1"_qs, u"s:TEXTO"_qs},   {u"B1"_qs, u"s:INTEIRO"_qs}, {u"C1"_qs, u"s:VALOR"_qs}, {u"D1"_qs, u"s:DATA"_qs},
        {u"E1"_qs, u"s:QUANTOS"_qs}, {u"A2"_qs, u"s:abc"_qs},     {u"B2"_qs, u"n:42"_qs},    {u"C2"_qs, u"n:1234.5"_qs},
        {u"D2"_qs, u"d:45366"_qs},   {u"E2"_qs, u"n:1"_qs},
    };
    // The whole map is compared, so a cell written for the null row would fail the test.
    // 15/03/2024 is serial 45366: 01/01/2024 is 45292, and 74 days follow it (31 + 29 + 14).
    EXPECT_EQ(book.cells, expected);
}

// One row for each wall time, in column A under the header "DATA".
QStringList datesQuery(const QStringList &wallTimes)
{
    QStringList sql;
    // The first line has no prefix and the later ones begin with "union all ", so any number of
    // times gives one statement. Callers match rows to times by position.
    for (const QString &at : wallTimes)
        sql << (sql.isEmpty() ? u""_qs : u"union all "_qs) +
                   u"select to_date('%1', 'yyyy-mm-dd hh24:mi:ss') \"DATA\" from dual"_qs.arg(at);
    return sql;
}

// Both export paths: the workbook written directly, and through automation
// (the field's text typed into the cell).
enum class ExportPath { Direct, Automation };

class ExportDatesTest : public ExportTest
{
protected:
    // Column A of the workbook the path writes from the rows of `wallTimes`.
    QStringList exportedColumn(ExportPath way, const QStringList &wallTimes)
    {
        query->setSql(datesQuery(wallTimes));
        query->open();
        const QString file = path(way == ExportPath::Direct ? u"direct.xlsx"_qs : u"automation.xlsx"_qs);
        // The file names are reused from call to call, and the automation path asks before
        // replacing a file, so the old one is removed first.
        QFile::remove(file);
        messages.clear();
        // Declines the direct path's offer to open the workbook.
        messages.answerNext(ui::MessageButton::No);
        if (way == ExportPath::Direct)
            form->exportar_excel2(*query, file);
        else
            form->exportar_excel(*query, file, 0);
        const ReadWorkbook book = readWorkbook(file);
        QStringList column;
        // Row 1 holds the header, so six times are read from rows 2 to 7. A missing cell gives an
        // empty string and keeps the later ones in their places.
        for (int row = 2; row <= wallTimes.size() + 1; ++row)
            column << book.cells.value(u"A%1"_qs.arg(row));
        return column;
    }
};

// A workbook date is the calendar date's serial plus the time of day as a
// fraction, whatever the local zone.
TEST_F(ExportDatesTest, BothPathsWriteTheDatesSerialInEveryZone)
{
    const std::vector<talvo::test::WallDate> &dates = talvo::test::wallDates();
    QStringList wallTimes;
    for (const talvo::test::WallDate &d : dates)
        wallTimes << d.sql();
    for (const QByteArray &zone : talvo::test::brazilianZones()) {
        // Set before either path runs, so the dates are both read from the database and written
        // under this zone. A conversion by way of UTC would move the serial by the zone's offset.
        const talvo::test::LocalZone local(zone);
        for (const ExportPath way : {ExportPath::Direct, ExportPath::Automation}) {
            const QStringList column = exportedColumn(way, wallTimes);
            for (std::size_t i = 0; i < dates.size(); ++i) {
                SCOPED_TRACE(zone.toStdString() + (way == ExportPath::Direct ? " direct " : " automation ") +
                             dates[i].text.toStdString());
                // Checked first, because a date written as text would turn into the number 0 below
                // and hide the real cause.
                ASSERT_TRUE(column.value(int(i)).startsWith(u"d:"_qs)) << column.value(int(i)).toStdString();
                // A serial counts days, so 1e-9 is less than a tenth of a millisecond, while an
                // error of one second would be about 1.2e-5.
                EXPECT_NEAR(column.value(int(i)).mid(2).toDouble(), dates[i].serial, 1e-9);
            }
        }
    }
}

// The spreadsheet counts 1900 as a leap year: its serials from 01/01/1900 to
// 28/02/1900 are a day past the count from 30/12/1899. A date before
// 01/01/1900 has no serial and is written as the text users read.
TEST_F(ExportDatesTest, DatesAround1900AsTheSpreadsheetReadsThem)
{
    const QStringList wallTimes{u"1800-01-01 12:00:00"_qs, u"1899-12-30 00:00:00"_qs, u"1899-12-31 00:00:00"_qs,
                                u"1900-01-01 00:00:00"_qs, u"1900-02-28 12:00:00"_qs, u"1900-03-01 00:00:00"_qs};
    // Counted from 30/12/1899, 01/01/1900 is day 2 and becomes 1; noon on 28/02/1900 is 60.5 and
    // becomes 59.5. From 01/03/1900 the count of 61 stands unchanged, and serial 60 belongs to the
    // 29 February that did not exist. Dates before 1900 become text, with the time only when it is
    // not midnight.
    const QStringList expected{
        u"s:01/01/1800 12:00:00"_qs, u"s:30/12/1899"_qs, u"s:31/12/1899"_qs, u"d:1"_qs, u"d:59.5"_qs, u"d:61"_qs};
    for (const ExportPath way : {ExportPath::Direct, ExportPath::Automation}) {
        SCOPED_TRACE(way == ExportPath::Direct ? "direct" : "automation");
        EXPECT_EQ(exportedColumn(way, wallTimes), expected);
    }
}

TEST_F(ExportTest, EmptyQueryGivesOnlyTheHeaderAndTheSamePathIsReplacedWithoutAsking)
{
    const QString file = path(u"r.xlsx"_qs);
    form->exportar_excel2(*query, file);
    // The condition is added to the first line alone, since the second line would still bring its
    // row of nulls.
    query->setSql(typedQuery.first() + u" where 1 = 0"_qs);
    query->open();
    messages.clear();
    messages.answerNext(ui::MessageButton::No);
    form->exportar_excel2(*query, file);
    // Only the offer to open appears: this path replaces an existing file without a question,
    // unlike the automation and PDF exports.
    EXPECT_EQ(messages.texts(), QStringList{yesNoQuestion});
    const ReadWorkbook book = readWorkbook(file);
    EXPECT_EQ(book.cells.keys(), (QStringList{u"A1"_qs, u"B1"_qs, u"C1"_qs, u"D1"_qs, u"E1"_qs}));
    // One file in the folder means that no temporary file outlived either export.
    EXPECT_EQ(folder(), QStringList{u"r.xlsx"_qs});
}

TEST_F(ExportTest, AFolderThatCannotBeWrittenIsNamedAndNothingIsWritten)
{
    // A folder that does not exist, and a file where the folder should be.
    QFile plain(path(u"arquivo.txt"_qs));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Row {
        QString target;
        QString folder;
    };
    // The two targets fail for different reasons, a parent that is missing and a parent that is a
    // plain file, yet both must name the folder and not the target.
    const Row rows[] = {{path(u"falta/r.xlsx"_qs), path(u"falta"_qs)},
                        {path(u"arquivo.txt/r.xlsx"_qs), path(u"arquivo.txt"_qs)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        messages.clear();
        form->exportar_excel2(*query, row.target);
        ASSERT_EQ(messages.texts(), QStringList{folderMessage(row.folder)});
        EXPECT_EQ(messages.shown().at(0).kind, ui::MessageKind::Error);
        messages.clear();
        // The PDF export gets the same target, because the folder is what counts for this message.
        form->exportar_pdf(report, row.target);
        EXPECT_EQ(messages.texts(), QStringList{folderMessage(row.folder)});
        EXPECT_EQ(folder(), QStringList{u"arquivo.txt"_qs});
        // These failures are shown by the export itself and do not reach the exception hook.
        EXPECT_TRUE(errors.isEmpty());
    }

    // A folder under the target's name: the workbook cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"ocupado.xlsx"_qs));
    messages.clear();
    form->exportar_excel2(*query, path(u"ocupado.xlsx"_qs));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.shown().at(0).kind, ui::MessageKind::Error);
    EXPECT_TRUE(messages.texts().at(0).startsWith(u"Não foi possível gravar o arquivo "_qs + path(u"ocupado.xlsx"_qs)))
        << qPrintable(messages.texts().at(0));
    // The message also gives the system's own reason, here that the target is a directory.
    EXPECT_TRUE(messages.texts().at(0).contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
        << qPrintable(messages.texts().at(0));
    // The directory is left out of this listing, so the old text file alone means that the
    // unfinished workbook was removed. The next line checks that the directory itself is still
    // there.
    EXPECT_EQ(folder(), QStringList{u"arquivo.txt"_qs});
    EXPECT_TRUE(QFileInfo(path(u"ocupado.xlsx"_qs)).isDir());
}

TEST_F(ExportTest, NumbersAWorkbookCannotHoldGoInAsTextAndBinaryAsHexadecimal)
{
    const QString thousandNines(1000, u'9');
    // C has 15 digits and stays a number, while D has 16 and goes in as text, as do the longer
    // integers. That keeps digits a double would change: 9007199254740993 would be stored as
    // 9007199254740992. M lies below the smallest double and would become 0, so it is written out
    // with 400 decimals.
    query->setSql(QStringList{
        u"select cast(9007199254740993 as bigint) \"A\", cast(9223372036854775807 as bigint) \"B\","
        " cast(123456789012345 as bigint) \"C\", cast(1234567890123456 as numeric) \"D\","
        " cast(100000000000000000000 as numeric) \"E\", cast(rpad('9', 1000, '9') as numeric) \"F\","
        " -cast(rpad('9', 1000, '9') as numeric) \"G\", cast('NaN' as numeric) \"H\","
        " cast('Infinity' as double precision) \"I\", cast('-Infinity' as double precision) \"J\","
        " cast('NaN' as double precision) \"K\", cast(1234.5 as numeric) \"L\","
        " cast('1e-400' as numeric) \"M\", decode('00ff10', 'hex') \"N\", cast(-9007199254740992 as bigint) \"O\""
        " from dual"_qs});
    query->open();
    messages.answerNext(ui::MessageButton::No);
    form->exportar_excel2(*query, path(u"n.xlsx"_qs));
    EXPECT_EQ(messages.texts(), QStringList{yesNoQuestion});
    const ReadWorkbook book = readWorkbook(path(u"n.xlsx"_qs));
    struct Cell {
        const char *ref;
        QString expected; // absent: the cell is empty
    };
    // NaN and the infinities leave their cells empty, and the bytes 00 ff 10 become the upper-case
    // text 00FF10.
    const Cell cells[] = {
        {"A2", u"s:9007199254740993"_qs},
        {"B2", u"s:9223372036854775807"_qs},
        {"C2", u"n:123456789012345"_qs},
        {"D2", u"s:1234567890123456"_qs},
        {"E2", u"s:100000000000000000000"_qs},
        {"F2", u"s:"_qs + thousandNines},
        {"G2", u"s:-"_qs + thousandNines},
        {"H2", {}},
        {"I2", {}},
        {"J2", {}},
        {"K2", {}},
        {"L2", u"n:1234.5"_qs},
        {"M2", u"s:0."_qs + QString(399, u'0') + u'1'},
        {"N2", u"s:00FF10"_qs},
        {"O2", u"s:-9007199254740992"_qs},
    };
    for (const Cell &cell : cells) {
        SCOPED_TRACE(cell.ref);
        // A reference missing from the map gives a null string, which compares equal to the absent
        // expectation, so an empty cell needs no case of its own.
        EXPECT_EQ(book.cells.value(QString::fromLatin1(cell.ref)), cell.expected);
    }
}

TEST_F(ExportTest, ATextPastTheCellLimitIsCutAndTheColumnNamedOnce)
{
    // A cell holds at most 32767 characters. Both LONGO values are over that, by 7233 and by 233,
    // while CURTO fits and must not be named.
    query->setSql(QStringList{u"select 'a' \"CURTO\", rpad('x', 40000, 'x') \"LONGO\" from dual"_qs,
                              u"union all select 'b', rpad('y', 33000, 'y') from dual"_qs});
    query->open();
    // The answers are used in order: Ok for the notice about the cut, then No for the offer to
    // open.
    messages.answerNext(ui::MessageButton::Ok);
    messages.answerNext(ui::MessageButton::No);
    form->exportar_excel2(*query, path(u"t.xlsx"_qs));
    // Two rows were cut but there is one notice, so with the closing question the count is two,
    // not three.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().at(0).contains(u"LONGO"_qs)) << qPrintable(messages.texts().at(0));
    EXPECT_FALSE(messages.texts().at(0).contains(u"CURTO"_qs));
    EXPECT_EQ(messages.texts().at(1), yesNoQuestion);
    const ReadWorkbook book = readWorkbook(path(u"t.xlsx"_qs));
    EXPECT_EQ(book.cells.value(u"B2"_qs), u"s:"_qs + QString(32767, u'x'));
    EXPECT_EQ(book.cells.value(u"B3"_qs), u"s:"_qs + QString(32767, u'y'));
    EXPECT_EQ(book.cells.value(u"A3"_qs), u"s:b"_qs);
}

TEST_F(ExportTest, AWriteFailureOfTheWorkbooksTemporaryFilesKeepsThePreviousWorkbook)
{
    const QString file = path(u"r.xlsx"_qs);
    form->exportar_excel2(*query, file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes are kept so that the file can be compared as a whole after the failed export, not
    // just checked for existence.
    const QByteArray previous = written.readAll();
    written.close();

    // Rows whose sheet is large as written and small once compressed: the
    // library's temporary sheet file passes the limit, the workbook would not.
    query->setSql(u"select 'abcdefghij' \"T\", g \"N\" from generate_series(1, 30000) g"_qs);
    query->open();
    messages.clear();
    messages.answerNext(ui::MessageButton::No);
    {
        // The limit is 524288 bytes and holds only inside this block, so reading back and the
        // later full export are not affected.
        talvo::test::FileSizeLimit limit(512 * 1024);
        form->exportar_excel2(*query, file);
    }
    // The failure is the only message; the offer to open must not follow a workbook that was not
    // written.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.shown().at(0).kind, ui::MessageKind::Error);
    EXPECT_TRUE(messages.texts().at(0).startsWith(u"Não foi possível gravar o arquivo "_qs + file))
        << qPrintable(messages.texts().at(0));
    // The system's reason for a file that grew too large has to come through from the temporary
    // file's write to the message.
    EXPECT_TRUE(messages.texts().at(0).contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << qPrintable(messages.texts().at(0));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure does not print both files.
    EXPECT_TRUE(written.readAll() == previous);
    EXPECT_EQ(folder(), QStringList{u"r.xlsx"_qs});

    // Without the limit the same rows are written whole.
    messages.clear();
    messages.answerNext(ui::MessageButton::No);
    form->exportar_excel2(*query, file);
    EXPECT_EQ(messages.texts(), QStringList{yesNoQuestion});
    const ReadWorkbook book = readWorkbook(file);
    // The header takes row 1, so the last of the 30000 rows is row 30001. Finding its number there
    // shows that nothing was cut off at the end.
    EXPECT_EQ(book.cells.value(u"B30001"_qs), u"n:30000"_qs);
}

TEST_F(ExportTest, AFailedPdfWriteLeavesThePreviousFileAsItWas)
{
    const QString file = path(u"r.pdf"_qs);
    form->exportar_pdf(report, file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray previous = written.readAll();
    written.close();
    // The first PDF has to be larger than the limit below, or the second write would fit and the
    // test would prove nothing.
    ASSERT_GT(previous.size(), 4096);

    // Files of this process may not grow past 4 KiB: the write fails.
    messages.clear();
    // The file already exists, so the export asks first; Yes lets it go on to the write that
    // fails.
    messages.answerNext(ui::MessageButton::Yes);
    {
        talvo::test::FileSizeLimit limit(4096);
        // A failed PDF write throws, where the workbook export shows a message, so the dispatch is
        // needed to carry the error to the hook that fills the list.
        ui::dispatch([&] { form->exportar_pdf(report, file); });
    }
    ASSERT_EQ(errors.size(), 1);
    // The system's reason, not an unknown error.
    EXPECT_TRUE(errors.at(0).contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(errors.at(0));
    // The overwrite question is the only message, so success was not reported.
    EXPECT_EQ(messages.texts(), QStringList{overwrite});
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == previous);
    EXPECT_EQ(folder(), QStringList{u"r.pdf"_qs});
}

TEST_F(ExportTest, OpeningTheWorkbookTriesTheSpreadsheetProgramThenTheOfficeSuite)
{
    struct Row {
        const char *label;
        bool program;
        bool suite;
        int calls;
        bool warning;
    };
    // The second attempt depends on the first: a program that starts ends the search after one
    // call, otherwise the suite is tried. When both fail there are still two calls, and the
    // warning follows.
    const Row rows[] = {
        {"program", true, true, 1, false}, {"suite", false, true, 2, false}, {"none", false, false, 2, true}};
    const QString file = path(u"r.xlsx"_qs);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // A new opener for each row starts with no recorded calls and stands in for the fixture's
        // own while it lives.
        automation::RecordingOpener recording;
        recording.setResults(row.program, row.suite);
        messages.clear();
        messages.answerNext(ui::MessageButton::Yes);
        form->exportar_excel2(*query, file);
        // The program is given the plain path and the suite a file URL. Taking the first calls
        // from this list also checks their order.
        const QStringList calls{u"program:"_qs + file, u"suite:file://"_qs + file};
        EXPECT_EQ(recording.calls(), calls.mid(0, row.calls));
        if (row.warning) {
            ASSERT_EQ(messages.shown().size(), 2);
            EXPECT_EQ(messages.shown().at(1).caption, u".:: Advertência ::."_qs);
            EXPECT_EQ(messages.shown().at(1).kind, ui::MessageKind::Warning);
            EXPECT_EQ(messages.shown().at(1).text,
                      u"Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                      "softwares estão instalado!"_qs);
        } else {
            EXPECT_EQ(messages.shown().size(), 1);
        }
    }
}

TEST_F(ExportTest, AutomationWorkbookRecognisesNumbersAndDatesAndWidensColumns)
{
    // The text columns test how typed values are recognised: '12,5' becomes the number 12.5
    // through the comma set in SetUp, and '01/02/2024' is read day first, as serial 45323. 'inf'
    // has to stay text, although number parsers commonly accept it.
    query->setSql(
        QStringList{u"select 'um texto bem comprido' \"NOME_DO_CAMPO\", '12,5' \"N\", '01/02/2024' \"D\", 7 \"I\", "
                    "to_date('15/03/2024', 'dd/mm/yyyy') \"DT\", 'inf' \"X\" from dual"_qs,
                    u"union all select null, null, null, null, null, null from dual"_qs});
    query->open();
    const QString file = path(u"a.xlsx"_qs);
    form->exportar_excel(*query, file, 0);
    EXPECT_EQ(messages.texts(), QStringList{exported});
    const ReadWorkbook book = readWorkbook(file);
    EXPECT_EQ(book.sheets, QStringList{u"Sheet1"_qs});
    const QMap<QString, QString> expected{
        {u"A1"_qs, u"s:NOME_DO_CAMPO"_qs},
        {u"B1"_qs, u"s:N"_qs},
        {u"C1"_qs, u"s:D"_qs},
        {u"D1"_qs, u"s:I"_qs},
        {u"E1"_qs, u"s:DT"_qs},
        {u"A2"_qs, u"s:um texto bem comprido"_qs},
        {u"B2"_qs, u"n:12.5"_qs},
        {u"C2"_qs, u"d:45323"_qs},
        {u"D2"_qs, u"n:7"_qs},
        {u"E2"_qs, u"d:45366"_qs},
        {u"F1"_qs, u"s:X"_qs},
        {u"F2"_qs, u"s:inf"_qs},
    };
    EXPECT_EQ(book.cells, expected);
    // Name + 3, then value + 10 where the value is longer than that.
    EXPECT_NEAR(book.widths.value(1), 22 + 10, 1);
    // The name DT plus 3 is 5, and the date's text has 10 characters, so the width is 10 + 10 =
    // 20. In column 2 the text '12,5' has 4 characters, no more than the name plus 3, and the
    // sheet has no width entry for it.
    EXPECT_NEAR(book.widths.value(5), 10 + 10, 1);
    EXPECT_FALSE(book.widths.contains(2));

    // A second export asks before it replaces; No leaves the file alone.
    messages.clear();
    messages.answerNext(ui::MessageButton::No);
    // The time is taken before the refused export, so a rewrite with the same content would also
    // be noticed.
    const QDateTime written = QFileInfo(file).lastModified();
    form->exportar_excel(*query, file, 2);
    EXPECT_EQ(messages.texts(), QStringList{overwrite});
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

TEST_F(ExportTest, AutomationFailureResetsTheCursorAndReachesTheErrorDialog)
{
    form->show();
    // This path throws when the folder is missing, where the direct one shows a message. The error
    // therefore arrives through the dispatch and the message list stays empty.
    ui::dispatch([&] { form->exportar_excel(*query, path(u"falta/a.xlsx"_qs), 0); });
    EXPECT_EQ(errors.size(), 1);
    // The form's cursor has to be put back on the way out through the exception too, or the window
    // would go on looking busy.
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A report form of the library with its export button shown: the export
// dialog over the query and the report.
class ExportingForm : public forms::TF_Print_Form5
{
public:
    ExportingForm(db::Query &query, report::Report &report)
    {
        setObjectName(u"F_Exportando"_qs);
        B_Exportar->show();
        // The handler keeps references to the query and the report, so both must outlive the form.
        B_Exportar->setOnClick([this, &query, &report] { exportar_relatorio(query, report, 0); });
    }
};

class ExportDialogTest : public ExportTest
{
protected:
    // Clicks "E&xportar" and runs `inside` in the export dialog.
    void exportWith(const std::function<void(forms::TF_RelatorioExportar &)> &inside)
    {
        ExportingForm exporting(*query, report);
        exporting.show();
        bool ran = false;
        // The helper is set up before the click because the click does not return while the dialog
        // is open; the callback runs inside the dialog's own event loop.
        ModalHelper helper([&](QWidget *modal) {
            auto *dialog = qobject_cast<forms::TF_RelatorioExportar *>(modal);
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog, forms::F_RelatorioExportar.data());
            // A second form does the writing: it exists while the dialog is open but must not
            // appear on screen.
            ASSERT_NE(forms::F_Print_Form5.data(), nullptr);
            EXPECT_FALSE(forms::F_Print_Form5->isVisible());
            ran = true;
            inside(*dialog);
            // The dialog has to be closed from in here, since that is what lets the click below
            // return.
            dialog->B_Sair->click();
        });
        exporting.B_Exportar->click();
        // The checks sit in a callback, so without this flag a dialog that did not open would let
        // the test pass.
        EXPECT_TRUE(ran);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // The dialog and the writing form are deleted later, not at once, so the pending deletions
        // are run before the global pointers are expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(forms::F_RelatorioExportar.isNull());
        EXPECT_TRUE(forms::F_Print_Form5.isNull());
    }

    ui::ScriptedFileDialog files;
};

TEST_F(ExportDialogTest, EmptyPathAsksForOneAndWritesNothing)
{
    exportWith([&](forms::TF_RelatorioExportar &dialog) {
        EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), u"Excel"_qs);
        EXPECT_EQ(dialog.B_Localiza->caption(), u"&Salvar"_qs);
        EXPECT_FALSE(dialog.b_detalhe->isVisible());
        EXPECT_FALSE(dialog.b_imprime->isVisible());
        // Pressed with the path still empty: the dialog asks for a path, moves the focus to that
        // field and stays open, so the user can correct it.
        dialog.B_Localiza->click();
        EXPECT_EQ(messages.texts(),
                  QStringList{u"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"_qs});
        EXPECT_EQ(dialog.focusWidget(), dialog.caminho);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(ExportDialogTest, ExcelFromTheDialogWithTheSaveDialogsDefaultExtension)
{
    exportWith([&](forms::TF_RelatorioExportar &dialog) {
        // The answer has no extension, and the path that comes back ends in .xlsx.
        files.setAnswer(path(u"planilha"_qs));
        dialog.b_arquivo->click();
        EXPECT_EQ(dialog.caminho->text(), path(u"planilha.xlsx"_qs));
        messages.answerNext(ui::MessageButton::No);
        dialog.B_Localiza->click();
        EXPECT_EQ(messages.texts(), QStringList{yesNoQuestion});
        // The dialog stays open for another export.
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(readWorkbook(path(u"planilha.xlsx"_qs)).cells.value(u"A2"_qs), u"s:abc"_qs);
}

TEST_F(ExportDialogTest, PdfGetsItsSuffixAppendedAndAsksBeforeReplacing)
{
    exportWith([&](forms::TF_RelatorioExportar &dialog) {
        // Index 1 selects PDF. The answer "relatorio" becomes relatorio.xlsx in the save dialog
        // and relatorio.xlsx.pdf on disk. A typed outro.pdf gets the suffix as well and is written
        // as outro.pdf.pdf.
        dialog.cxComboFormaExportar->setCurrentIndex(1);
        // The save dialog's extension stays, the suffix follows it.
        files.setAnswer(path(u"relatorio"_qs));
        dialog.b_arquivo->click();
        dialog.B_Localiza->click();
        dialog.caminho->setText(path(u"outro.pdf"_qs));
        dialog.B_Localiza->click();
        EXPECT_EQ(messages.texts(), (QStringList{exported, exported}));

        messages.clear();
        messages.answerNext(ui::MessageButton::No);
        // The field still holds outro.pdf, so the export aims at the outro.pdf.pdf written above.
        // The existence check therefore has to use the name with its suffix, or it would not ask.
        dialog.B_Localiza->click();
        EXPECT_EQ(messages.texts(), QStringList{overwrite});
        EXPECT_EQ(messages.shown().at(0).kind, ui::MessageKind::Warning);
        messages.clear();
        messages.answerNext(ui::MessageButton::Yes);
        dialog.B_Localiza->click();
        EXPECT_EQ(messages.texts(), (QStringList{overwrite, exported}));
    });
    // The listing is sorted by name, so the expected order is alphabetical and not the order of
    // writing.
    EXPECT_EQ(folder(), (QStringList{u"outro.pdf.pdf"_qs, u"relatorio.xlsx.pdf"_qs}));
    QFile pdf(path(u"outro.pdf.pdf"_qs));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so this tells a real document from an empty file or
    // a workbook under the wrong name.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(ExportDialogTest, PreviewRunsModallyAndIsReleasedAlsoWhenItFails)
{
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        // Set again on each pass, so the first preview prints normally and the second throws while
        // the report is being prepared.
        report.setBeforePrint([fails] {
            if (fails)
                throw talvo::Error(u"Falha ao gerar"_qs);
        });
        // A QPointer turns null when its object is destroyed, which lets the test follow the
        // preview past its deletion.
        QPointer<forms::TF_Preview> shown;
        ModalHelper helper([&](QWidget *modal) {
            shown = qobject_cast<forms::TF_Preview *>(modal);
            modal->close();
        });
        // The call blocks until the helper closes the preview, so the helper has to be in place
        // beforehand. The dispatch takes the error of the failing pass.
        ui::dispatch([&] { form->Preview(form.get(), report); });
        ASSERT_TRUE(helper.fired());
        EXPECT_EQ(shown.data(), forms::F_Preview.data());
        // The preview is deleted later, so the pending deletions are run before the pointer is
        // checked. The pointer must be null after the failing pass too, which shows that the error
        // did not skip the release.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(errors, fails ? QStringList{u"Falha ao gerar"_qs} : QStringList{});
        // Cleared so that an error from this pass is not counted in the next.
        errors.clear();
    }
}

} // namespace

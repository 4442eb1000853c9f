// The band report engine writing a report to PDF next to plain QPainter
// drawing the same pages into QPdfWriter, each side in a process of its own
// so that its peak memory is its own:
//
//   bench_report ROWS RUNS        runs both sides RUNS times, alternating,
//                                 and prints medians, spreads and ratios
//   bench_report engine ROWS FILE one run of one side; prints
//   bench_report plain ROWS FILE  "<milliseconds> <peak KiB>"
//
// The report has a page header (title, column titles, a rule), a detail band
// of five fields and a page footer with the print date and "Página n de m".

#include <report/datafield.h>
#include <report/label.h>
#include <report/line.h>
#include <report/memorypipeline.h>
#include <report/report.h>
#include <report/systemvalue.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The layout both sides draw, in millimetres.
constexpr double kMargin = 10;
constexpr double kHeaderHeight = 18;
// Leaves 0.5 mm between one 4 mm line of text and the next.
constexpr double kRowHeight = 4.5;
constexpr double kFooterHeight = 8;
constexpr double kTextHeight = 4;
// Positions count from the left margin, not from the paper's edge. The engine gets the margin
// through its page setup, runPlain adds it in box.
struct Column {
    const char *field;
    const char *title;
    double left;
    double width;
    Qt::Alignment alignment;
};
// The order must match fieldNames and the values in makeRows, because runPlain pairs columns with
// texts by index. The last column ends at 160 + 30 = 190 mm, the width of A4 less two margins of
// 10.
const Column columns[] = {
    {"CODIGO", "Código", 0, 18, Qt::AlignRight},     {"NOME", "Fornecedor", 22, 80, Qt::AlignLeft},
    {"DATA", "Data", 104, 22, Qt::AlignLeft},        {"BASE", "Base", 128, 30, Qt::AlignRight},
    {"IMPOSTO", "Imposto", 160, 30, Qt::AlignRight},
};
const QString title = QStringLiteral("Relatório Conferência DIRF");

// The engine finds a value by these names, runPlain by their position, so a change of order has to
// be made in both places.
const QStringList fieldNames{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("DATA"),
                             QStringLiteral("BASE"), QStringLiteral("IMPOSTO")};

// The rows both sides draw, held the same way by both.
report::MemoryPipeline makeRows(int count)
{
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Repeats every 97 rows, from 100.00 at i = 0 to 11951.20 at i = 96, so the amounts vary
        // in width yet are the same in every process.
        const double base = 100 + (i % 97) * 123.45;
        // Days stay within 1 to 28, which makes the date valid in every month.
        rows.push_back({i + 1, QStringLiteral("FORNECEDOR %1 COMÉRCIO LTDA").arg(i * 7919 % 100000),
                        QDateTime(QDate(2025, 1 + i % 12, 1 + i % 28), QTime()), base, base * 0.015});
    }
    return report::MemoryPipeline(fieldNames, std::move(rows));
}

// Lays out the page that runPlain draws by hand. Positions here are relative to the band, while
// runPlain works from the top of the paper, so moving an item means changing both.
void buildReport(report::Report &r)
{
    using namespace report;
    r.pageSetup().margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    Band &header = r.pageHeader();
    header.setHeight(kHeaderHeight);
    header.add<Label>(QStringLiteral("Titulo"), QRectF(0, 0, 190, 7), title).setFont(font(12, true));
    for (const Column &c : columns) {
        // The suffix tells the title's name apart from the detail field of the same column, which
        // uses the bare field name.
        auto &label = header.add<Label>(QString::fromLatin1(c.field) + QStringLiteral("_T"),
                                        QRectF(c.left, 10, c.width, kTextHeight), QString::fromUtf8(c.title));
        label.setFont(font(8, true));
        label.setAlignment(c.alignment);
    }
    // The rule sits on the top edge of its box, 15 mm into the band, where runPlain draws its
    // line.
    header.add<Line>(QStringLiteral("Regua"), QRectF(0, 15, 190, 1), Line::Position::Top);

    Band &detail = r.detail();
    detail.setHeight(kRowHeight);
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // Code and name get no format. Dates and amounts get patterns meant to give the same text
        // as runPlain builds with Qt.
        const QString format = field == u"DATA"                          ? QStringLiteral("dd/mm/yyyy")
                               : field == u"BASE" || field == u"IMPOSTO" ? QStringLiteral("#,##0.00")
                                                                         : QString();
        auto &value = detail.add<DataField>(field, QRectF(c.left, 0, c.width, kTextHeight), field, format);
        value.setFont(font(8));
        value.setAlignment(c.alignment);
    }

    Band &footer = r.pageFooter();
    footer.setHeight(kFooterHeight);
    footer.add<SystemValue>(QStringLiteral("Data"), QRectF(0, 2, 60, kTextHeight), SystemValue::Kind::PrintDate)
        .setFont(font(8));
    // This text needs the total number of pages, which runPlain has to find by counting the rows
    // beforehand.
    auto &pages = footer.add<SystemValue>(QStringLiteral("Paginas"), QRectF(130, 2, 60, kTextHeight),
                                          SystemValue::Kind::PageSetDescription);
    pages.setFont(font(8));
    pages.setAlignment(Qt::AlignRight);
}

// Reads the highest resident memory this process has had, in KiB, or -1 if it can't be found. The
// figure covers the whole life of the process, the rows included, which is why a process measures
// one side only.
qint64 peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmHWM:   51200 kB" the label is cut off, the blanks trimmed and the first word,
        // 51200, taken.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Times only the printing: the layout is built before the timer starts. The report gets a pointer
// to rows, which the caller keeps alive throughout.
qint64 runEngine(report::MemoryPipeline &rows, const QString &file)
{
    report::Report r;
    buildReport(r);
    r.setPipeline(&rows);
    QElapsedTimer timer;
    timer.start();
    r.printToPdf(file);
    return timer.elapsed();
}

// The timer covers everything from creating the writer to closing the document, including the pass
// that counts the rows.
qint64 runPlain(report::MemoryPipeline &rows, const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    // No margins in the writer, so the origin is the corner of the paper and the drawing code adds
    // them itself.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    // Dots per millimetre: at 1200 dots per inch, about 47.2.
    const double px = writer.resolution() / 25.4;
    // Takes millimetres and adds the margin to the left side only. The callers include it in top,
    // so a height without kMargin lands too high.
    const auto box = [px](double left, double top, double width, double height) {
        return QRectF((kMargin + left) * px, top * px, width * px, height * px);
    };
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(8);
    bold.setBold(true);
    QFont big = bold;
    big.setPointSizeF(12);
    QFont plain = bold;
    plain.setBold(false);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString printed = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

    const double paperHeight = 297;
    const double bodyTop = kMargin + kHeaderHeight;
    const double bodyBottom = paperHeight - kMargin - kFooterHeight;
    // From 28 to 279 mm there are 251 mm, and 251 / 4.5 = 55.8 gives 55 rows. The small addend
    // keeps an exact fit from being rounded down to one row less.
    const int perPage = int((bodyBottom - bodyTop) / kRowHeight + 1e-6);
    int count = 0;
    // The footer of page one already states the total, so the rows are counted before drawing and
    // the cursor is set back afterwards.
    for (rows.first(); !rows.eof(); rows.next())
        ++count;
    // Rounds up: 55 rows fill one page, 56 take two. No rows still give one page with header and
    // footer.
    const int pages = std::max(1, (count + perPage - 1) / perPage);
    rows.first();
    for (int page = 1; page <= pages; ++page) {
        // The writer begins with its first page open, so a call for page 1 would leave an empty
        // sheet in front.
        if (page > 1)
            writer.newPage();
        painter.setFont(big);
        painter.drawText(box(0, kMargin, 190, 7), Qt::AlignLeft | Qt::AlignTop, title);
        painter.setFont(bold);
        for (const Column &c : columns)
            painter.drawText(box(c.left, kMargin + 10, c.width, kTextHeight), int(c.alignment | Qt::AlignTop),
                             QString::fromUtf8(c.title));
        painter.drawLine(box(0, kMargin + 15, 190, 0).topLeft(), box(0, kMargin + 15, 190, 0).topRight());
        // The header left the bold font set, so this is needed on every page.
        painter.setFont(plain);
        // i restarts on each page while the cursor of rows runs on, so the next page continues
        // with the following row.
        for (int i = 0; i < perPage && !rows.eof(); ++i, rows.next()) {
            const double top = bodyTop + i * kRowHeight;
            const QString texts[] = {QString::number(rows.value(0).toInt()), rows.value(1).toString(),
                                     rows.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                     brazil.toString(rows.value(3).toDouble(), 'f', 2),
                                     brazil.toString(rows.value(4).toDouble(), 'f', 2)};
            for (std::size_t k = 0; k < std::size(columns); ++k)
                painter.drawText(box(columns[k].left, top, columns[k].width, kTextHeight),
                                 int(columns[k].alignment | Qt::AlignTop), texts[k]);
        }
        // The 2 mm are the offset the footer items have inside their band in buildReport.
        const double footerTop = paperHeight - kMargin - kFooterHeight + 2;
        painter.drawText(box(0, footerTop, 60, kTextHeight), Qt::AlignLeft | Qt::AlignTop, printed);
        painter.drawText(box(130, footerTop, 60, kTextHeight), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Página %1 de %2").arg(page).arg(pages));
    }
    // Finishes the PDF, so it has to come before the time is read.
    painter.end();
    return timer.elapsed();
}

struct Sample {
    double ms;
    double peakKib;
};

// Takes a copy because it sorts, leaving the caller's run order alone. An even count averages the
// middle two: 10, 20, 40, 50 give 30. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSide(const char *label, const std::vector<Sample> &samples)
{
    std::vector<double> ms, kib;
    for (const Sample &s : samples) {
        ms.push_back(s.ms);
        kib.push_back(s.peakKib);
    }
    std::printf("%-28s %8.0f ms (%.0f-%.0f)   peak %6.1f MiB (%.1f-%.1f)\n", label, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), median(kib) / 1024,
                *std::min_element(kib.begin(), kib.end()) / 1024, *std::max_element(kib.begin(), kib.end()) / 1024);
}

// Starts this same program for one run of one side and reads the two figures it prints. Waits
// without a time limit. On a failed start or a nonzero exit code it reports the child's error
// output and leaves sample untouched.
bool runChild(const QString &side, int rows, const QString &file, Sample &sample)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {side, QString::number(rows), file});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(side), child.readAllStandardError().constData());
        return false;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    // value() answers an empty array for a missing figure, which then counts as 0.
    sample = {figures.value(0).toDouble(), figures.value(1).toDouble()};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and text drawing need this object, and so does applicationFilePath in runChild. Its
    // arguments() leaves out the options Qt takes for itself, so the counts below see only the
    // program's own.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && (args[1] == u"engine" || args[1] == u"plain")) {
        // Made before either timer starts, so the cost of the rows shows in the peak memory but
        // not in the time.
        report::MemoryPipeline rows = makeRows(args[2].toInt());
        const qint64 ms = args[1] == u"engine" ? runEngine(rows, args[3]) : runPlain(rows, args[3]);
        // runChild splits this line at the blank, so the order and the single space must stay.
        std::printf("%lld %lld\n", static_cast<long long>(ms), static_cast<long long>(peakKib()));
        return 0;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s ROWS RUNS | engine|plain ROWS FILE\n", argv[0]);
        return 2;
    }
    const int rows = args[1].toInt();
    const int runs = args[2].toInt();
    // Removed with its contents when main returns. The runs overwrite the same two files.
    QTemporaryDir dir;
    std::vector<Sample> engine, plain;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // Alternating which side goes first, so neither always runs warmer.
        Sample e{}, p{};
        const bool engineFirst = run % 2 == 0;
        const QString engineFile = dir.filePath(QStringLiteral("engine.pdf"));
        const QString plainFile = dir.filePath(QStringLiteral("plain.pdf"));
        // The condition picks who starts, but the engine's figures go to e and the plain side's to
        // p either way. A failed child ends the benchmark without printing results.
        if (engineFirst ? !runChild(QStringLiteral("engine"), rows, engineFile, e)
                        : !runChild(QStringLiteral("plain"), rows, plainFile, p))
            return 1;
        if (engineFirst ? !runChild(QStringLiteral("plain"), rows, plainFile, p)
                        : !runChild(QStringLiteral("engine"), rows, engineFile, e))
            return 1;
        engine.push_back(e);
        plain.push_back(p);
        // The two runs of a pair follow each other directly, so slow drift of the machine affects
        // both and mostly cancels out.
        ratios.push_back(e.ms / p.ms);
    }
    std::printf("%d rows to PDF, %d runs of each side (medians, min-max)\n", rows, runs);
    printSide("report engine", engine);
    printSide("plain QPainter, QPdfWriter", plain);
    std::vector<double> engineMs, plainMs;
    for (std::size_t i = 0; i < engine.size(); ++i) {
        engineMs.push_back(engine[i].ms);
        plainMs.push_back(plain[i].ms);
    }
    // The two ratios can differ. Engine times 10, 30, 40 against plain 10, 20, 10 give 30 / 10 =
    // 3.00 from the medians, but pair by pair 1, 1.5 and 4, whose median is 1.50.
    std::printf("time ratio engine/plain: %.2f (median of the %d paired runs: %.2f, %.2f-%.2f)\n",
                median(engineMs) / median(plainMs), runs, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}

/*
 * Lays out the fixture's tax report over known rows and checks the resulting page model: which
 * component stands on which page, with what text and in what rectangle. Each test starts from a
 * report already bound to a pipeline, changes the rows, page setup or components where it needs
 * to, and then generates. Expected texts are computed from the rows and expected positions from
 * the paper, margins and band heights in millimetres, so neither depends on a stored sample. A
 * counting pipeline also shows when rows are read while pages are streamed.
 */
#include "reportfixture.h"

#include <base/error.h>
#include <report/datafield.h>
#include <report/label.h>
#include <report/memo.h>
#include <report/pagegenerator.h>
#include <report/sumfield.h>

#include <algorithm>
#include <map>
#include <set>

using namespace talvo::test;
using report::Page;
using report::PageItem;
using report::PageModel;
using report::Report;

namespace {

// Tolerance for positions, which are sums of fractional millimetres and so may differ in the last
// bits of a double.
constexpr double kEpsilon = 1e-6;

// One page item flattened out of the model together with its page number, so that a test can
// compare items across page breaks.
struct Placed {
    int page;
    QString component;
    QString text;
    QRectF rect;
};

// Items of the named components, in page and placing order.
std::vector<Placed> placed(const PageModel &model, const std::set<QString> &components)
{
    std::vector<Placed> result;
    for (const Page &page : model.pages) {
        for (const PageItem &item : page.items) {
            if (components.count(item.component))
                result.push_back({page.number, item.component, item.text, item.rect});
        }
    }
    return result;
}

class ReportLayoutTest : public BrazilianLocaleTest
{
protected:
    // The report gets only a raw pointer here, so m_pipeline has to stay alive for as long as the
    // report generates from it.
    void SetUp() override
    {
        BrazilianLocaleTest::SetUp();
        m_rows = taxRows(300);
        m_pipeline = taxPipeline(m_rows);
        buildTaxReport(m_report);
        m_report.setPipeline(m_pipeline.get());
    }

    // Kept beside the pipeline so that the expected bands and sums can be worked out without going
    // through the report.
    std::vector<TaxRow> m_rows;
    std::unique_ptr<report::MemoryPipeline> m_pipeline;
    // Declared after the pipeline and therefore destroyed before it, so the report goes before the
    // rows it points to.
    Report m_report;
};

// The rows of another pipeline, counting how many have been read.
class CountingPipeline : public report::DataPipeline
{
public:
    explicit CountingPipeline(report::DataPipeline &rows) : m_rows(rows) {}
    // Calls of next() since the last first(), which is the number of rows already left behind.
    int read() const { return m_read; }

    void first() override
    {
        m_rows.first();
        // Counting the pages and producing them are separate passes over the rows; the reset keeps
        // the first pass out of the second one's count.
        m_read = 0;
    }
    bool eof() const override { return m_rows.eof(); }
    void next() override
    {
        m_rows.next();
        ++m_read;
    }
    QStringList fieldNames() const override { return m_rows.fieldNames(); }
    QVariant value(int index) const override { return m_rows.value(index); }

private:
    report::DataPipeline &m_rows;
    int m_read = 0;
};

// The printer and PDF devices take the pages one at a time: each leaves the
// generator as soon as it is laid out, long before the last row is read,
// with the same items as in the whole model, page count included.
TEST_F(ReportLayoutTest, StreamedPagesLeaveAsTheyAreLaidOutAndMatchTheModel)
{
    // The whole model comes first, from the plain pipeline, as the reference for the streamed
    // pages.
    const PageModel model = m_report.generate();
    ASSERT_GT(model.pageCount(), 3);
    CountingPipeline counting(*m_pipeline);
    m_report.setPipeline(&counting);
    EXPECT_EQ(report::PageGenerator(m_report).countPages(), model.pageCount());

    std::vector<int> readAtPage;
    int next = 1;
    // The model's print time and page count are handed in, otherwise the texts that show them
    // could differ between the two runs.
    const int pages = report::PageGenerator(m_report).run(
        [&](const Page &page) {
            // A failed ASSERT leaves only this callback, not the run. It also keeps an unexpected
            // page number from being used as an index below.
            ASSERT_EQ(page.number, next++);
            readAtPage.push_back(counting.read());
            EXPECT_EQ(page.texts(), model.pages[std::size_t(page.number - 1)].texts()) << page.number;
        },
        model.printedAt, model.pageCount());
    EXPECT_EQ(pages, model.pageCount());
    // The loop below indexes both lists by page, so their sizes must agree first.
    ASSERT_EQ(int(readAtPage.size()), model.pageCount());
    // Each page leaves once the rows laid out on it and the pages before
    // have been read, and at most one more (the generator looks one row
    // ahead for a group's break), whatever the fonts make fit on a page.
    int laidOut = 0;
    for (std::size_t i = 0; i < readAtPage.size(); ++i) {
        // Running total of detail rows. If two pages held 40 and 45 rows, the second would have to
        // leave after 85 or 86 reads.
        laidOut += int(model.pages[i].itemsOf(QStringLiteral("Nota")).size());
        EXPECT_GE(readAtPage[i], laidOut) << "page " << i + 1;
        EXPECT_LE(readAtPage[i], laidOut + 1) << "page " << i + 1;
    }
    // A generator that read everything before handing out its first page would have the full row
    // count here.
    EXPECT_LT(readAtPage.front(), int(m_rows.size()) / 2);
    EXPECT_TRUE(std::is_sorted(readAtPage.begin(), readAtPage.end()));
}

// The bands in the order the rows ask for, sums included, computed from the
// rows alone: group headers at each break, footers with the group's last
// company and its sums, and the grand total at the end.
TEST_F(ReportLayoutTest, GroupsBreakNestedAndSumsAreRight)
{
    const PageModel model = m_report.generate();

    std::vector<std::pair<QString, QString>> expected;
    // Amounts are summed as whole cents, so no rounding creeps in. Each level has its own total
    // because each is reset at a different break.
    qint64 companyTax = 0, companyBase = 0, taxTotal = 0, total = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const TaxRow &r = m_rows[i];
        const bool newTax = i == 0 || r.tax != m_rows[i - 1].tax;
        // A new tax always opens a new company group too, even when the company number is the same
        // as in the row before.
        const bool newCompany = newTax || r.company != m_rows[i - 1].company;
        if (newTax)
            expected.emplace_back(QStringLiteral("HdrTax"), r.tax);
        // QString::arg replaces both %1 marks at once: company 7 gives "(7) - Empresa 7".
        if (newCompany)
            expected.emplace_back(QStringLiteral("HdrCompany"), QStringLiteral("(%1) - Empresa %1").arg(r.company));
        expected.emplace_back(QStringLiteral("Nota"), QString::number(r.invoice));
        companyTax += r.taxCents;
        companyBase += r.baseCents;
        taxTotal += r.taxCents;
        total += r.taxCents;
        const bool last = i + 1 == m_rows.size();
        // Testing for the last row first keeps the index i + 1 inside the vector. The same holds
        // for the company test below, which looks ahead only when endTax is false.
        const bool endTax = last || m_rows[i + 1].tax != r.tax;
        if (endTax || m_rows[i + 1].company != r.company) {
            // The inner group closes before the outer one, so the company's footer and sums
            // precede the tax sum.
            expected.emplace_back(QStringLiteral("FtrCompany"), QString::number(r.company));
            expected.emplace_back(QStringLiteral("SumCompanyBase"), brazilianAmount(companyBase));
            expected.emplace_back(QStringLiteral("SumCompany"), brazilianAmount(companyTax));
            // Only the company totals restart here; the tax total runs on until its own group
            // ends.
            companyTax = companyBase = 0;
        }
        if (endTax) {
            expected.emplace_back(QStringLiteral("SumTax"), brazilianAmount(taxTotal));
            taxTotal = 0;
        }
    }
    expected.emplace_back(QStringLiteral("SumTotal"), brazilianAmount(total));

    std::vector<std::pair<QString, QString>> actual;
    // The expected list has one header per break, so a group header repeated at the top of a
    // continuation page would fail the comparison, as would a band lost or moved at a page break.
    for (const Placed &p :
         placed(model, {QStringLiteral("HdrTax"), QStringLiteral("HdrCompany"), QStringLiteral("Nota"),
                        QStringLiteral("FtrCompany"), QStringLiteral("SumCompanyBase"), QStringLiteral("SumCompany"),
                        QStringLiteral("SumTax"), QStringLiteral("SumTotal")}))
        actual.emplace_back(p.component, p.text);
    EXPECT_EQ(actual, expected);
}

TEST_F(ReportLayoutTest, EveryPageHasHeaderFooterAndNumbers)
{
    const PageModel model = m_report.generate();
    const int count = model.pageCount();
    ASSERT_GE(count, 4);
    const QString printed = model.printedAt.toString(QStringLiteral("dd/MM/yyyy h:mm"));
    // Top margin plus header height: the body starts at 30.35 mm.
    const double headerBottom = 6.35 + 24;
    // Paper height less bottom margin and footer height: the body ends at 276.808 mm.
    const double footerTop = 297 - 12.192 - 8;
    // These two sets name the items of the page bands, which the body check further down has to
    // skip.
    const std::set<QString> headerComponents{QStringLiteral("Logo"),           QStringLiteral("Title"),
                                             QStringLiteral("CaptionEmpresa"), QStringLiteral("ppLbEmpresa"),
                                             QStringLiteral("myCheckBox1"),    QStringLiteral("CaptionCheck"),
                                             QStringLiteral("HeaderLine")};
    const std::set<QString> footerComponents{QStringLiteral("FooterLine"), QStringLiteral("Maker"),
                                             QStringLiteral("PrintedAt"),  QStringLiteral("PageNo"),
                                             QStringLiteral("PageCount"),  QStringLiteral("PageDesc")};

    for (const Page &page : model.pages) {
        SCOPED_TRACE(page.number);
        EXPECT_DOUBLE_EQ(page.size.width(), 210);
        ASSERT_EQ(page.itemsOf(QStringLiteral("Title")).size(), 1u);
        EXPECT_EQ(page.itemsOf(QStringLiteral("Title"))[0]->text, QString::fromUtf16(kTitle));
        EXPECT_EQ(page.itemsOf(QStringLiteral("Logo")).size(), 1u);
        EXPECT_EQ(page.itemsOf(QStringLiteral("myCheckBox1")).size(), 1u);
        EXPECT_EQ(page.itemsOf(QStringLiteral("PageNo"))[0]->text, QString::number(page.number));
        EXPECT_EQ(page.itemsOf(QStringLiteral("PageCount"))[0]->text, QString::number(count));
        EXPECT_EQ(page.itemsOf(QStringLiteral("PageDesc"))[0]->text,
                  QStringLiteral("Página %1 de %2").arg(page.number).arg(count));
        EXPECT_EQ(page.itemsOf(QStringLiteral("PrintedAt"))[0]->text, printed);
        EXPECT_NEAR(page.itemsOf(QStringLiteral("PageNo"))[0]->rect.top(), footerTop + 2, kEpsilon);

        // The body stays between header and footer, and bands do not overlap.
        double lastBottom = headerBottom;
        for (const PageItem &item : page.items) {
            if (headerComponents.count(item.component) || footerComponents.count(item.component))
                continue;
            EXPECT_GE(item.rect.top(), headerBottom - kEpsilon) << item.component.toStdString();
            EXPECT_LE(item.rect.bottom(), footerTop + kEpsilon) << item.component.toStdString();
            // Only detail numbers and group headers move lastBottom on. Memo lines and footer
            // items are checked against the page limits alone.
            if (item.component == u"Nota" || item.component.startsWith(u"Hdr")) {
                // An overlap of up to 1 mm is accepted: after an item ending at 40 mm the next may
                // start at 39 mm.
                EXPECT_GE(item.rect.top(), lastBottom - 1 - kEpsilon);
                lastBottom = item.rect.bottom();
            }
        }
    }
    // Pages are full: the first page's last detail leaves less room than one more row.
    const auto rows = placed(model, {QStringLiteral("Nota")});
    // Rows come in placing order, so the last assignment leaves the bottom of the lowest row on
    // page 1.
    double lastOnFirst = 0;
    for (const Placed &p : rows) {
        if (p.page == 1)
            lastOnFirst = p.rect.bottom();
    }
    // With the footer at 276.808 mm, the last row has to end below 266.308 mm. The 4.5 mm is one
    // row, the 6 mm is slack.
    EXPECT_GT(lastOnFirst + 4.5 + 6, footerTop);
}

TEST_F(ReportLayoutTest, MemoStretchesItsBand)
{
    const PageModel model = m_report.generate();
    const auto rows = placed(model, {QStringLiteral("Nota")});
    const auto memo = placed(model, {QStringLiteral("Obs")});
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [](const Placed &p) { return p.text == QString::number(kLongNoteInvoice); });
    // The iterator is dereferenced below, so the row must have been found.
    ASSERT_NE(it, rows.end());
    ASSERT_NE(it + 1, rows.end());
    std::vector<Placed> lines;
    for (const Placed &m : memo) {
        // Each memo line is an item of its own and carries no row number, so lines are matched by
        // position: from the top of their row to the top of the next. This works only while both
        // rows share a page; otherwise nothing is collected and the line count fails.
        if (m.page == it->page && m.rect.top() >= it->rect.top() - kEpsilon && (it + 1)->page == it->page &&
            m.rect.top() < (it + 1)->rect.top())
            lines.push_back(m);
    }
    ASSERT_EQ(int(lines.size()), kLongNoteLines);
    EXPECT_EQ(lines.front().text, QStringLiteral("Primeira linha"));
    EXPECT_EQ(lines.back().text, QStringLiteral("Quinta"));
    // The next row starts below the memo's last line, not 4.5 mm further.
    EXPECT_GE((it + 1)->rect.top(), lines.back().rect.bottom() - kEpsilon);
    // The stretched row takes more than 9 mm, the height of two ordinary rows.
    EXPECT_GT((it + 1)->rect.top() - it->rect.top(), 4.5 * 2);
    // An ordinary row takes the band's design height.
    EXPECT_NEAR((it + 2)->rect.top() - (it + 1)->rect.top(), 4.5, kEpsilon);
}

TEST_F(ReportLayoutTest, MemoLongerThanAPageContinuesOnTheNextPages)
{
    QStringList text;
    // Numbered lines make a lost, repeated or swapped line show up in the comparison with the
    // original text.
    for (int i = 1; i <= 150; ++i)
        text << QStringLiteral("Linha %1").arg(i);
    std::vector<TaxRow> rows = taxRows(3);
    // The middle row gets the long note, so one row precedes it and one has to follow it after the
    // page breaks.
    rows[1].note = text.join(u'\n');
    auto pipeline = taxPipeline(rows);
    m_report.setPipeline(pipeline.get());

    const PageModel model = m_report.generate();
    ASSERT_GE(model.pageCount(), 2);
    QStringList shown;
    for (const Placed &p : placed(model, {QStringLiteral("Obs")})) {
        // Leaves out the notes of other rows.
        if (p.text.startsWith(u"Linha"))
            shown << p.text;
        // Every continued piece keeps to the same body area, 30.35 mm to 276.808 mm, as ordinary
        // bands do.
        EXPECT_LE(p.rect.bottom(), 297 - 12.192 - 8 + kEpsilon);
        EXPECT_GE(p.rect.top(), 6.35 + 24 - kEpsilon);
    }
    EXPECT_EQ(shown, text);
    // The row after it follows on the last page.
    const auto notes = placed(model, {QStringLiteral("Nota")});
    EXPECT_EQ(notes.back().page, model.pageCount());
}

TEST_F(ReportLayoutTest, BeforePrintRunsBeforeEachGeneration)
{
    int runs = 0;
    // The callback changes a label on each run, so the text found in the model tells whether it
    // ran before the layout.
    m_report.setBeforePrint([&] {
        ++runs;
        // The name is in capitals while the component is ppLbEmpresa: the lookup ignores case.
        m_report.component<report::Label>(QStringLiteral("PPLBEMPRESA"))
            .setText(QStringLiteral("Empresa %1").arg(runs));
    });
    m_report.generate();
    const PageModel model = m_report.generate();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(model.pages.back().itemsOf(QStringLiteral("ppLbEmpresa"))[0]->text, QStringLiteral("Empresa 2"));
    // A component named Nota exists, but it is not a Label, and asking for the wrong type throws.
    EXPECT_THROW(m_report.component<report::Label>(QStringLiteral("Nota")), talvo::Error);
}

TEST_F(ReportLayoutTest, UnknownFieldIsAnError)
{
    // Adding the field succeeds; its name is looked up in the pipeline only when the report is
    // generated.
    m_report.detail().add<report::DataField>(QStringLiteral("Bad"), QRectF(0, 0, 5, 4),
                                             QStringLiteral("NO_SUCH_FIELD"));
    try {
        m_report.generate();
        FAIL() << "no error";
    } catch (const talvo::Error &e) {
        EXPECT_TRUE(e.message().contains(u"NO_SUCH_FIELD"));
    }
}

TEST_F(ReportLayoutTest, NoRowsGiveOnePageWithZeroTotal)
{
    // Keeps the field names, so the report's fields still resolve although there is no row.
    report::MemoryPipeline empty(m_pipeline->fieldNames(), {});
    m_report.setPipeline(&empty);
    const PageModel model = m_report.generate();
    ASSERT_EQ(model.pageCount(), 1);
    const Page &page = model.pages[0];
    // Without a row no group opens, so neither its header nor its footer is printed, while the
    // grand total still is.
    EXPECT_TRUE(page.itemsOf(QStringLiteral("HdrTax")).empty());
    EXPECT_TRUE(page.itemsOf(QStringLiteral("SumTax")).empty());
    EXPECT_EQ(page.itemsOf(QStringLiteral("SumTotal"))[0]->text, QStringLiteral("0,00"));
    EXPECT_EQ(page.itemsOf(QStringLiteral("PageDesc"))[0]->text, QStringLiteral("Página 1 de 1"));
}

TEST_F(ReportLayoutTest, LandscapeAndMarginsPlaceTheBands)
{
    m_report.pageSetup().orientation = QPageLayout::Landscape;
    // QMarginsF takes left, top, right and bottom in this order.
    m_report.pageSetup().margins = QMarginsF(10, 20, 10, 15);
    const PageModel model = m_report.generate();
    const Page &page = model.pages[0];
    EXPECT_DOUBLE_EQ(page.size.width(), 297);
    EXPECT_DOUBLE_EQ(page.size.height(), 210);
    EXPECT_DOUBLE_EQ(page.itemsOf(QStringLiteral("Logo"))[0]->rect.left(), 10);
    EXPECT_DOUBLE_EQ(page.itemsOf(QStringLiteral("Logo"))[0]->rect.top(), 20);
    // The footer starts at 210 - 15 - 8 = 187 mm and Maker lies 2 mm inside it, at 189 mm.
    EXPECT_NEAR(page.itemsOf(QStringLiteral("Maker"))[0]->rect.top(), 210 - 15 - 8 + 2, kEpsilon);
    // A shorter page holds fewer rows: more pages than in portrait.
    Report portrait;
    buildTaxReport(portrait);
    portrait.setPipeline(m_pipeline.get());
    // The landscape body is 143 mm high (44 to 187), the portrait one about 246 mm.
    EXPECT_GT(model.pageCount(), portrait.generate().pageCount());
}

} // namespace

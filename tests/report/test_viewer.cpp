/*
 * Drives the report viewer as a real, shown widget: generating, printing, moving between pages,
 * zooming and scrolling. The fixture binds a report to the viewer without generating it, so a test
 * first calls generate() or prints to the screen device and then reads page number, status,
 * signals and scroll bars. Expected sizes are derived from the screen's resolution and the
 * viewport, so they hold on displays of different density.
 */
#include "reportfixture.h"

#include <report/printdialogservice.h>
#include <report/viewer.h>

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace talvo::test;
using report::Viewer;

namespace {

class ViewerTest : public BrazilianLocaleTest
{
protected:
    void SetUp() override
    {
        BrazilianLocaleTest::SetUp();
        m_pipeline = taxPipeline(taxRows(300));
        buildTaxReport(m_report);
        m_report.setPipeline(m_pipeline.get());
        m_viewer = std::make_unique<Viewer>();
        m_viewer->resize(900, 700);
        m_viewer->show();
        // Zoom and scroll ranges depend on the viewport's size, so the window must be on screen
        // first. A failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_viewer.get()));
        m_viewer->setReport(&m_report);
    }

    void TearDown() override
    {
        // The viewer goes first, while the report it is bound to still exists.
        m_viewer.reset();
        BrazilianLocaleTest::TearDown();
    }

    std::unique_ptr<report::MemoryPipeline> m_pipeline;
    report::Report m_report;
    std::unique_ptr<Viewer> m_viewer;
};

TEST_F(ViewerTest, GenerationShowsTheFirstPageAndTellsPageAndStatus)
{
    QSignalSpy pages(m_viewer.get(), &Viewer::pageChanged);
    QSignalSpy status(m_viewer.get(), &Viewer::statusChanged);
    // Zero means that no page is shown yet; real pages count from 1.
    EXPECT_EQ(m_viewer->absolutePageNo(), 0);
    m_viewer->generate();
    const int count = m_viewer->pageCount();
    ASSERT_GE(count, 4);
    EXPECT_EQ(m_viewer->absolutePageNo(), 1);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_GE(status.count(), 1);
    EXPECT_EQ(m_viewer->status(), QStringLiteral("Página 1 de %1").arg(count));
}

TEST_F(ViewerTest, ScreenDevicePrintsIntoTheBoundViewer)
{
    m_report.setDeviceType(report::DeviceType::Screen);
    // print() generates straight into the viewer, with no call of generate() before it.
    EXPECT_TRUE(m_report.print());
    EXPECT_GE(m_viewer->pageCount(), 4);
    // Unbinding works on both sides: the report forgets the viewer as its screen device.
    m_viewer->setReport(nullptr);
    EXPECT_EQ(m_report.screenDevice(), nullptr);
}

TEST_F(ViewerTest, AbsolutePageNavigationStaysInRange)
{
    m_viewer->generate();
    const int count = m_viewer->pageCount();
    QSignalSpy pages(m_viewer.get(), &Viewer::pageChanged);
    struct Step {
        const char *name;
        std::function<void()> act;
        int page;
    };
    // The steps build on each other, each starting from the page the one before left. Targets
    // outside the range are clamped: count + 50 goes to the last page, 0 to the first.
    const std::vector<Step> steps{
        {"goto 3", [&] { m_viewer->gotoPage(3); }, 3},
        {"next", [&] { m_viewer->nextPage(); }, 4},
        {"prior", [&] { m_viewer->priorPage(); }, 3},
        {"last", [&] { m_viewer->lastPage(); }, count},
        {"next after last", [&] { m_viewer->nextPage(); }, count},
        {"beyond the end", [&] { m_viewer->gotoPage(count + 50); }, count},
        {"first", [&] { m_viewer->firstPage(); }, 1},
        {"prior before first", [&] { m_viewer->priorPage(); }, 1},
        {"zero", [&] { m_viewer->gotoPage(0); }, 1},
    };
    // Generation has left the viewer on page 1, and the spy was created after that, so both start
    // from there.
    int changes = 0, last = 1;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(m_viewer->absolutePageNo(), s.page);
        // Adds 1 only if the page really changes. Stepping past either end must send no signal,
        // which makes five signals for the nine steps.
        changes += s.page != last;
        last = s.page;
        EXPECT_EQ(pages.count(), changes);
    }
    m_viewer->gotoPage(2);
    EXPECT_EQ(m_viewer->status(), QStringLiteral("Página 2 de %1").arg(count));
}

TEST_F(ViewerTest, ZoomSettingsAndScrollBars)
{
    m_viewer->generate();
    const int dead = m_viewer->deadSpace();
    EXPECT_EQ(dead, 30);
    const int viewportWidth = m_viewer->viewport()->width();
    // There are 25.4 mm to the inch, so 96 dpi gives about 3.78 pixels per millimetre.
    const double pxPerMmAt100 = m_viewer->logicalDpiX() / 25.4;

    // Page width: the paper and the dead space on both sides fill the width.
    EXPECT_EQ(m_viewer->zoomSetting(), Viewer::ZoomSetting::PageWidth);
    const int pageWidthZoom = m_viewer->zoomPercentage();
    // The zoom is a whole percentage, hence the tolerance. At 96 dpi in a view 880 pixels wide,
    // 820 remain for paper that is 794 wide at 100 %: 103 % fills 878 pixels.
    EXPECT_NEAR(210 * pxPerMmAt100 * pageWidthZoom / 100.0 + 2 * dead, viewportWidth, viewportWidth * 0.01);
    EXPECT_EQ(m_viewer->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(m_viewer->verticalScrollBar()->maximum(), 0);

    // Whole page: the paper's height fits too.
    m_viewer->setZoomSetting(Viewer::ZoomSetting::WholePage);
    EXPECT_LT(m_viewer->zoomPercentage(), pageWidthZoom);
    EXPECT_EQ(m_viewer->verticalScrollBar()->maximum(), 0);

    // A percentage of the paper's real size; the vertical range is the page
    // and its dead space less the view.
    m_viewer->setZoomPercentage(150);
    // Setting a number also leaves the fitted modes.
    EXPECT_EQ(m_viewer->zoomSetting(), Viewer::ZoomSetting::Percentage);
    EXPECT_EQ(m_viewer->zoomPercentage(), 150);
    // At 96 dpi the paper is 1684 pixels high at 150 %, so the range is 1744 less the viewport's
    // height.
    const int expectedBottom = int(std::lround(297 * pxPerMmAt100 * 1.5)) + 2 * dead - m_viewer->viewport()->height();
    EXPECT_EQ(m_viewer->verticalScrollBar()->maximum(), expectedBottom);
    EXPECT_GT(m_viewer->horizontalScrollBar()->maximum(), 0);
    // Qt's default step is 1, too slow for scrolling a page.
    EXPECT_GT(m_viewer->verticalScrollBar()->singleStep(), 1);

    // Another page starts at its top.
    m_viewer->verticalScrollBar()->setValue(200);
    m_viewer->nextPage();
    EXPECT_EQ(m_viewer->verticalScrollBar()->value(), 0);
}

TEST_F(ViewerTest, PrintFromTheViewerGoesThroughThePrintDialog)
{
    QTemporaryDir dir;
    // Stands in for the system's dialog and supplies the output file. It is not passed to the
    // viewer, yet counts the viewer's call, so it has to exist while print() runs.
    report::ScriptedPrintDialog dialog;
    dialog.setOutputFile(dir.filePath(QStringLiteral("viewer.pdf")));
    m_viewer->generate();
    EXPECT_TRUE(m_viewer->print());
    EXPECT_EQ(dialog.calls(), 1);
    // Checked before the temporary folder is deleted with its object at the end of the test.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("viewer.pdf"))));
}

// Writes what the viewer shows to the build tree for a look: page 1 at page
// width, and the top of the last page at 100 %.
TEST_F(ViewerTest, GrabToPng)
{
    m_viewer->generate();
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR);
    // Taken before the zoom changes, so it shows the page width setting.
    QImage first = m_viewer->grab().toImage();
    EXPECT_TRUE(first.save(QDir(folder).filePath(QStringLiteral("viewer-page1.png"))));
    m_viewer->setZoomPercentage(100);
    m_viewer->lastPage();
    QImage last = m_viewer->grab().toImage();
    EXPECT_TRUE(last.save(QDir(folder).filePath(QStringLiteral("viewer-last.png"))));
    // Something was painted: the page is white and carries dark text.
    int dark = 0;
    // Every second pixel in both directions is sampled, a quarter of the image, so 200 dark
    // samples stand for roughly 800 dark pixels.
    for (int y = 0; y < first.height(); y += 2) {
        for (int x = 0; x < first.width(); x += 2)
            dark += qGray(first.pixel(x, y)) < 80;
    }
    EXPECT_GT(dark, 200);
}

} // namespace

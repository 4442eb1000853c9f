/*
 * Shows one page of a PageModel in a scroll area. Binding a report makes the viewer its screen
 * device, so generate() and a report printed to the screen both end in showPages(), which replaces
 * the pages and goes to the first. pixelsPerMm() turns the zoom setting into a scale, from which
 * painting, scroll ranges and the reported percentage all derive, so a change of page, zoom or
 * margin updates the scroll bars and repaints.
 */
#include "viewer.h"

#include <report/pagepainter.h>
#include <report/report.h>

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace report {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr int kLineStep = 16;           // pixels per scroll-bar line step
constexpr QSizeF kA4Portrait{210, 297}; // paper assumed before anything is generated
} // namespace

Viewer::Viewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // The scroll box takes no focus: the preview's page box is the first
    // control to get it, and its entry generates the report.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
    setStatus(QStringLiteral("..."));
}

Viewer::~Viewer()
{
    // Another viewer may have become the report's screen device since, and its binding must stay.
    if (m_report && m_report->screenDevice() == this)
        m_report->setScreenDevice(nullptr);
}

void Viewer::setReport(Report *report)
{
    if (m_report && m_report->screenDevice() == this)
        m_report->setScreenDevice(nullptr);
    m_report = report;
    if (m_report)
        m_report->setScreenDevice(this);
}

void Viewer::generate()
{
    if (!m_report)
        return;
    setStatus(QStringLiteral("Gerando páginas ..."));
    showPages(m_report->generate());
}

bool Viewer::print()
{
    if (!m_report)
        return false;
    return m_report->printToPrinter();
}

void Viewer::showPages(PageModel pages)
{
    m_pages = std::move(pages);
    // Makes gotoPage(1) see a change even if page 1 was already shown; otherwise it would return
    // early, without new scroll ranges or a pageChanged signal.
    m_page = 0;
    gotoPage(1);
    updateStatus();
    viewport()->update();
}

void Viewer::gotoPage(int page)
{
    // Of 5 pages, a request for 9 gives 5 and one for 0 gives 1. No pages is handled apart because
    // std::clamp needs a lower bound no greater than the upper.
    const int target = pageCount() == 0 ? 0 : std::clamp(page, 1, pageCount());
    if (target == m_page)
        return;
    // Set before the scroll bars are updated, since their ranges depend on the size of the current
    // page.
    m_page = target;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    updateStatus();
    Q_EMIT pageChanged();
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percent)
{
    m_percent = std::max(1, percent);
    setZoomSetting(ZoomSetting::Percentage);
}

void Viewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

double Viewer::pixelsPerMm() const
{
    const QSizeF paper = m_page > 0 ? m_pages.pages[std::size_t(m_page - 1)].size : kA4Portrait;
    const QSize room = viewport()->size() - QSize(2 * m_deadSpace, 2 * m_deadSpace);
    // A view 800 pixels wide with a dead space of 30 leaves 740, or 3.52 pixels per mm on 210 mm
    // paper. The floor of 1 keeps the scale positive when the margins use up the view.
    const double widthFit = std::max(1, room.width()) / paper.width();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        return widthFit;
    case ZoomSetting::WholePage:
        return std::min(widthFit, std::max(1, room.height()) / paper.height());
    case ZoomSetting::Percentage:
        break;
    }
    return logicalDpiX() / kMmPerInch * m_percent / 100.0;
}

// Turns the scale back into percent, so the fit settings report what they amount to: 3.52 pixels
// per mm at 96 dpi is 93.
int Viewer::zoomPercentage() const
{
    return int(std::lround(pixelsPerMm() / (logicalDpiX() / kMmPerInch) * 100.0));
}

QSizeF Viewer::pagePixels() const
{
    const QSizeF paper = m_page > 0 ? m_pages.pages[std::size_t(m_page - 1)].size : kA4Portrait;
    return paper * pixelsPerMm();
}

void Viewer::updateScrollBars()
{
    const QSizeF page = pagePixels();
    const int contentWidth = int(std::lround(page.width())) + 2 * m_deadSpace;
    const int contentHeight = int(std::lround(page.height())) + 2 * m_deadSpace;
    const QSize room = viewport()->size();
    // The range is what overhangs the view: content 1000 pixels wide in a view of 600 scrolls from
    // 0 to 400.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - room.height()));
    verticalScrollBar()->setPageStep(room.height());
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // With a fit setting the page's own size changes with the view too.
    updateScrollBars();
}

void Viewer::scrollContentsBy(int, int)
{
    // Repaints instead of shifting pixels, as paintEvent() places the page from the scroll-bar
    // values.
    viewport()->update();
}

void Viewer::paintEvent(QPaintEvent *)
{
    if (m_page == 0)
        return;
    QPainter painter(viewport());
    const QSizeF size = pagePixels();
    // A page narrower than the view is centred in it.
    const double room = viewport()->width() - 2.0 * m_deadSpace;
    // In a view 1000 wide with dead space 30, a 600-pixel page starts at 30 + (940 - 600) / 2 =
    // 200.
    const double left = m_deadSpace + std::max(0.0, (room - size.width()) / 2.0) - horizontalScrollBar()->value();
    const double top = m_deadSpace - verticalScrollBar()->value();
    const QRectF paper(left, top, size.width(), size.height());
    // Painted first, so that the paper covers all but a 3-pixel edge at the right and bottom.
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
    painter.fillRect(paper, palette().color(QPalette::Base));
    PagePainter::paint(painter, m_pages.pages[std::size_t(m_page - 1)], paper);
}

void Viewer::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void Viewer::updateStatus()
{
    setStatus(pageCount() == 0 ? QStringLiteral("...")
                               : QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount()));
}

} // namespace report

#pragma once

#include <report/pagemodel.h>
#include <report/screendevice.h>

#include <QAbstractScrollArea>

namespace report {

class Report;

/// Shows a report's generated pages one at a time at a zoom, on a dead-space
/// margin around the paper, in a scroll box. The preview form drives it:
/// generation, absolute page navigation, zoom, printing; it hears of page
/// and status changes through the signals.
class Viewer : public QAbstractScrollArea, public ScreenDevice
{
    Q_OBJECT
public:
    enum class ZoomSetting { Percentage, PageWidth, WholePage };

    explicit Viewer(QWidget *parent = nullptr);
    ~Viewer() override;

    /// Binds the report (not owned; it must outlive the binding) and becomes
    /// its screen device. nullptr unbinds.
    void setReport(Report *report);
    Report *report() const { return m_report; }
    /// Generates the bound report's pages into the viewer (its before-print
    /// hook runs); errors of the generation are thrown.
    void generate();
    /// Prints the bound report on the printer; the report's print dialog
    /// switch applies. False when the dialog was cancelled.
    bool print();

    /// Takes generated pages and shows the first (the "Screen" device).
    void showPages(PageModel pages) override;
    const PageModel &pages() const { return m_pages; }

    int pageCount() const { return m_pages.pageCount(); }
    /// The page shown, from 1; 0 when there are no pages.
    int absolutePageNo() const { return m_page; }
    /// Shows the page `page`, brought into 1..pageCount.
    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(m_page - 1); }
    void nextPage() { gotoPage(m_page + 1); }
    void lastPage() { gotoPage(pageCount()); }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    /// The zoom in percent of the real paper size: the one set, or the one
    /// page width or whole page gives at the current size.
    int zoomPercentage() const;
    /// Sets a fixed zoom (the setting becomes Percentage).
    void setZoomPercentage(int percent);

    /// Pixels of background around the page.
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    QString status() const { return m_status; }

Q_SIGNALS:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    QSizeF pagePixels() const;
    void updateScrollBars();
    void setStatus(const QString &status);
    void updateStatus();

    Report *m_report = nullptr;
    PageModel m_pages;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    int m_deadSpace = 30;
    QString m_status;
};

} // namespace report

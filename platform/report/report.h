#pragma once

#include <report/band.h>
#include <report/group.h>
#include <report/pagemodel.h>
#include <report/pagesetup.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace report {

class DataPipeline;
class PrinterPort;
class ScreenDevice;

enum class DeviceType { Screen, Printer, PdfFile };

/// A band report: page setup, a data pipeline, and the bands page header,
/// groups (outermost first, each with header and footer), detail, summary and
/// page footer. `generate()` lays the bands out into a page model; `print()`
/// sends the pages to the report's device.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    PageSetup &pageSetup() { return m_pageSetup; }
    const PageSetup &pageSetup() const { return m_pageSetup; }

    /// The rows the detail band prints (not owned). Without one the report
    /// prints its page header, summary and page footer once.
    void setPipeline(DataPipeline *pipeline) { m_pipeline = pipeline; }
    DataPipeline *pipeline() const { return m_pipeline; }

    Band &pageHeader() { return m_pageHeader; }
    Band &detail() { return m_detail; }
    Band &summary() { return m_summary; }
    Band &pageFooter() { return m_pageFooter; }
    const Band &pageHeader() const { return m_pageHeader; }
    const Band &detail() const { return m_detail; }
    const Band &summary() const { return m_summary; }
    const Band &pageFooter() const { return m_pageFooter; }

    /// Adds a group inside the groups added before it.
    Group &addGroup(const QString &breakField);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    /// The component named `name` in any band (case-insensitive), or nullptr.
    Component *findComponent(const QString &name) const;
    /// The component named `name` of type T; throws talvo::Error when there is none.
    template <class T>
    T &component(const QString &name) const
    {
        auto *found = dynamic_cast<T *>(findComponent(name));
        if (!found)
            throwUnknownComponent(name);
        return *found;
    }

    /// Runs before every generation (the report's before-print event).
    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }

    /// Runs the before-print hook and lays out every page. Pipeline and
    /// field errors are thrown (talvo::Error, db::DatabaseError).
    PageModel generate();

    // Devices.
    DeviceType deviceType() const { return m_deviceType; }
    void setDeviceType(DeviceType type) { m_deviceType = type; }
    /// The PDF file the "PdfFile" device writes.
    const QString &textFileName() const { return m_textFileName; }
    void setTextFileName(const QString &fileName) { m_textFileName = fileName; }
    /// The printer device asks the print dialog first (on by default).
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    /// The print dialog offers printing to a file.
    bool allowPrintToFile() const { return m_allowPrintToFile; }
    void setAllowPrintToFile(bool allow) { m_allowPrintToFile = allow; }
    /// The viewer that the "Screen" device fills (not owned; the viewer sets it).
    void setScreenDevice(ScreenDevice *screen) { m_screen = screen; }
    ScreenDevice *screenDevice() const { return m_screen; }

    /// Prints to the current device. Returns false when the user cancelled
    /// the print dialog.
    bool print();
    /// Generates and prints on a new printer (at the printer's resolution),
    /// after the print dialog when it is on (the dialog's page range applies).
    /// Returns false when it was cancelled. Loads the print module on first use.
    /// A printer sent to a file writes it as printToPdf does: whole or not
    /// at all, a talvo::IoError naming the file and the reason on failure.
    bool printToPrinter();
    /// The same on `printer`. Defined apart, where Qt's print support is
    /// linked (programs that bring their own QPrinter: tests).
    bool printToPrinter(QPrinter &printer);
    /// Generates and writes the pages to a PDF file; talvo::IoError when the
    /// file cannot be written. The file takes the target's name only once
    /// complete; a failure leaves the target as it was.
    void printToPdf(const QString &fileName);

private:
    [[noreturn]] static void throwUnknownComponent(const QString &name);
    bool printOn(PrinterPort &printer);
    /// Whether a page shows the page count (a system value of the count).
    bool showsPageCount() const;
    /// The printer and PDF devices' generation: runs the before-print hook,
    /// counts the pages when `countFirst` or the report shows their count (a
    /// layout without the values' texts), lets `ready` see the count (it may
    /// stop the printing by answering false), then lays the pages out again
    /// and hands each to `paint` as it is laid out, holding no more than one.
    /// Returns false when `ready` stopped it.
    bool printPages(bool countFirst, const std::function<bool(int pageCount)> &ready,
                    const std::function<void(const Page &page)> &paint);

    PageSetup m_pageSetup;
    DataPipeline *m_pipeline = nullptr;
    Band m_pageHeader{BandKind::PageHeader};
    Band m_detail{BandKind::Detail};
    Band m_summary{BandKind::Summary};
    Band m_pageFooter{BandKind::PageFooter};
    std::vector<std::unique_ptr<Group>> m_groups;
    std::function<void()> m_beforePrint;
    DeviceType m_deviceType = DeviceType::Screen;
    QString m_textFileName;
    bool m_showPrintDialog = true;
    bool m_allowPrintToFile = false;
    ScreenDevice *m_screen = nullptr;
};

} // namespace report

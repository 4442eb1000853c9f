#pragma once

// What the report engine and the print module (libtalvoprint.so, which holds
// everything that needs Qt's print support) ask of each other. Only virtual
// calls cross between them, so the module needs no symbol of the library.

#include <QString>

#include <memory>

class QPageLayout;
class QPaintDevice;
class QPrinter;

namespace report {

class PrintDialogService;

/// A printer as the engine drives it: set up for a report's pages, handed
/// to the print dialog, then painted on page by page.
class PrinterPort
{
public:
    virtual ~PrinterPort() = default;
    /// The printer itself, for the print dialog.
    virtual QPrinter &printer() = 0;
    /// Paper and orientation of `layout` over the whole sheet, no page range.
    virtual void setUp(const QPageLayout &layout) = 0;
    /// The page range the print dialog chose (0 when none).
    virtual int fromPage() const = 0;
    virtual int toPage() const = 0;
    virtual QPaintDevice &device() = 0;
    virtual int resolution() const = 0;
    virtual bool newPage() = 0;
    virtual QString outputFileName() const = 0;
    /// Paper and orientation as the print dialog left them.
    virtual QPageLayout pageLayout() const = 0;
};

/// The module's entry: makes printers and shows Qt's print dialog.
class PrintingModule
{
public:
    /// A printer at the printer's resolution (reports) or the screen's.
    virtual std::unique_ptr<PrinterPort> newPrinter(bool highResolution) = 0;
    /// The print dialog service that shows Qt's print dialog.
    virtual PrintDialogService &printDialog() = 0;

protected:
    ~PrintingModule() = default;
};

/// The module's exported entry function and its file.
inline constexpr char printingModuleEntry[] = "talvo_printing_module";
inline constexpr char printingModuleFile[] = "libtalvoprint.so";
using PrintingModuleEntry = PrintingModule *(*)();

/// Qt's print support, loaded on first use: the print module (beside the
/// library, or in a program's run path). talvo::Error when it is missing.
PrintingModule &printing();

/// The printer set-up: Qt's print dialog over the default printer.
void setUpPrinter();

} // namespace report

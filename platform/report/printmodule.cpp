// The print module (libtalvoprint.so): everything of the report engine that
// needs Qt's print support. The library loads it on first use, so that the
// host does not load Qt's print support with the library.

#include "printdialogservice.h"
#include "qprinterport.h"

#include <report/printingmodule.h>

#include <QPrintDialog>
#include <QPrinterInfo>

namespace report {

namespace {

class RealPrintDialog final : public PrintDialogService
{
public:
    bool exec(QPrinter &printer, const PrintDialogRequest &request) override
    {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // Without a printer a PDF file is the only way to the paper.
        dialog.setOption(QAbstractPrintDialog::PrintToFile,
                         request.allowPrintToFile || QPrinterInfo::availablePrinters().isEmpty());
        if (request.pageCount > 0)
            dialog.setMinMax(1, request.pageCount);
        return dialog.exec() == QDialog::Accepted;
    }
};

class Module final : public PrintingModule
{
public:
    std::unique_ptr<PrinterPort> newPrinter(bool highResolution) override
    {
        return std::make_unique<QPrinterPort>(highResolution ? QPrinter::HighResolution : QPrinter::ScreenResolution);
    }

    PrintDialogService &printDialog() override { return m_dialog; }

private:
    RealPrintDialog m_dialog;
};

} // namespace

} // namespace report

extern "C" __attribute__((visibility("default"))) report::PrintingModule *talvo_printing_module()
{
    static report::Module module;
    return &module;
}

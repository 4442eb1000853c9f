#include "printdialogservice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

class RealPrintDialog : public PrintDialogService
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

} // namespace

PrintDialogService &PrintDialogService::real()
{
    static RealPrintDialog dialog;
    return dialog;
}

bool ScriptedPrintDialog::exec(QPrinter &printer, const PrintDialogRequest &request)
{
    ++m_calls;
    m_last = request;
    if (!m_accept)
        return false;
    if (!m_outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_outputFile);
    }
    if (m_from > 0)
        printer.setFromTo(m_from, m_to);
    return true;
}

} // namespace report

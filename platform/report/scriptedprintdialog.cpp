// Apart from the print dialog service: it drives QPrinter, and only programs
// that script the dialog (tests) link it.
#include "printdialogservice.h"

#include <QPrinter>

namespace report {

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

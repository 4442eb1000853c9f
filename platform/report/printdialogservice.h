#pragma once

#include <base/replaceable.h>

#include <QString>

class QPrinter;

namespace report {

/// What a report asks of the print dialog.
struct PrintDialogRequest {
    int pageCount = 0;
    bool allowPrintToFile = false;
};

/// The print dialog of every report goes through the current service: the
/// real one shows a QPrintDialog; tests install a scripted one.
class PrintDialogService : public talvo::Replaceable<PrintDialogService>
{
public:
    virtual ~PrintDialogService() = default;
    /// Lets the user set up `printer` (page range included); false on cancel.
    virtual bool exec(QPrinter &printer, const PrintDialogRequest &request) = 0;

    static PrintDialogService &real();
};

/// Answers the print dialog from a script: accept or cancel, send the printer
/// to a PDF file (no real printer here), and an optional page range. Records
/// every request. Installs itself for its lifetime.
class ScriptedPrintDialog : public PrintDialogService
{
public:
    void setAccept(bool accept) { m_accept = accept; }
    void setOutputFile(const QString &fileName) { m_outputFile = fileName; }
    void setPageRange(int from, int to)
    {
        m_from = from;
        m_to = to;
    }

    int calls() const { return m_calls; }
    const PrintDialogRequest &lastRequest() const { return m_last; }

    bool exec(QPrinter &printer, const PrintDialogRequest &request) override;

private:
    bool m_accept = true;
    QString m_outputFile;
    int m_from = 0;
    int m_to = 0;
    int m_calls = 0;
    PrintDialogRequest m_last;
    talvo::Replacement<PrintDialogService> m_replacement{this};
};

} // namespace report

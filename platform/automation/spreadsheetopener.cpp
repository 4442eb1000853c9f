/*
 * Hands a document to a desktop program or, in the recording variant, only notes the request and
 * returns a preset result. The real opener is one shared object created on first use.
 */
#include "spreadsheetopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace automation {

namespace {

class DesktopOpener : public SpreadsheetOpener
{
public:
    bool openInSpreadsheetProgram(const QString &fileName) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    }

    bool openInOfficeSuite(const QString &url) override
    {
        for (const QString &program : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
            const QString path = QStandardPaths::findExecutable(program);
            // True means the process started, not that it opened the document; when soffice is
            // missing or fails to start, libreoffice is tried.
            if (!path.isEmpty() && QProcess::startDetached(path, {QStringLiteral("--calc"), url}))
                return true;
        }
        return false;
    }
};

} // namespace

SpreadsheetOpener &SpreadsheetOpener::real()
{
    static DesktopOpener desktop;
    return desktop;
}

bool RecordingOpener::openInSpreadsheetProgram(const QString &fileName)
{
    m_calls << QStringLiteral("program:") + fileName;
    return m_spreadsheetResult;
}

bool RecordingOpener::openInOfficeSuite(const QString &url)
{
    m_calls << QStringLiteral("suite:") + url;
    return m_officeResult;
}

} // namespace automation

#pragma once

#include <base/replaceable.h>

#include <QString>
#include <QStringList>

namespace automation {

/// Opens an exported workbook for the user: in the desktop's default program
/// for it, or in an office suite found on the PATH. Tests install a
/// recording opener so that no program starts.
class SpreadsheetOpener : public talvo::Replaceable<SpreadsheetOpener>
{
public:
    virtual ~SpreadsheetOpener() = default;
    /// The spreadsheet program's way; false when it cannot open the file.
    virtual bool openInSpreadsheetProgram(const QString &fileName) = 0;
    /// The office suite's way, given the document's URL; false when no suite
    /// could be started.
    virtual bool openInOfficeSuite(const QString &url) = 0;

    static SpreadsheetOpener &real();
};

/// Records the calls and answers with the configured results. Installs
/// itself for its lifetime.
class RecordingOpener : public SpreadsheetOpener
{
public:
    void setResults(bool spreadsheetProgram, bool officeSuite)
    {
        m_spreadsheetResult = spreadsheetProgram;
        m_officeResult = officeSuite;
    }
    /// "program:<file>" and "suite:<url>", in the order of the calls.
    const QStringList &calls() const { return m_calls; }

    bool openInSpreadsheetProgram(const QString &fileName) override;
    bool openInOfficeSuite(const QString &url) override;

private:
    bool m_spreadsheetResult = true;
    bool m_officeResult = true;
    QStringList m_calls;
    talvo::Replacement<SpreadsheetOpener> m_replacement{this};
};

} // namespace automation

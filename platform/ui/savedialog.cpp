#include "savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

class RealFileDialog : public FileDialogService
{
public:
    QString askSaveFileName(const SaveDialog &saveDialog) override
    {
        QFileDialog dialog(nullptr, QString(), QString(), QString());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
        // A folder of another system ("C:\") is no folder here.
        if (!saveDialog.initialDir().isEmpty() && QDir(saveDialog.initialDir()).exists())
            dialog.setDirectory(saveDialog.initialDir());
        if (!saveDialog.filter().isEmpty())
            dialog.setNameFilters(SaveDialog::qtFilters(saveDialog.filter()));
        dialog.setDefaultSuffix(saveDialog.defaultExt());
        dialog.selectFile(saveDialog.fileName());
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }
};

} // namespace

FileDialogService &FileDialogService::real()
{
    static RealFileDialog dialog;
    return dialog;
}

bool SaveDialog::Execute()
{
    QString chosen = FileDialogService::current().askSaveFileName(*this);
    if (chosen.isEmpty())
        return false;
    if (QFileInfo(chosen).suffix().isEmpty() && !m_defaultExt.isEmpty())
        chosen += u'.' + m_defaultExt;
    m_fileName = chosen;
    return true;
}

QStringList SaveDialog::qtFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (const QString &pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            if (!patterns.contains(pattern.toLower()))
                patterns << pattern.toLower();
        }
        result << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

QString ScriptedFileDialog::askSaveFileName(const SaveDialog &dialog)
{
    ++m_calls;
    m_proposedName = dialog.fileName();
    m_proposedExt = dialog.defaultExt();
    m_proposedFilter = dialog.filter();
    return m_answer;
}

} // namespace ui

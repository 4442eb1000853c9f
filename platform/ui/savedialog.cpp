#include "savedialog.h"

#include <QDir>
#include <QFileDialog>

namespace ui {

namespace {

class FileDialogs : public SaveDialogService
{
public:
    std::optional<QString> run(const SaveDialog &dialog) override
    {
        QFileDialog box;
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        box.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
        if (!dialog.Title.isEmpty())
            box.setWindowTitle(dialog.Title);
        // A folder of another system ("C:\") is no folder here.
        if (!dialog.InitialDir.isEmpty() && QDir(dialog.InitialDir).exists())
            box.setDirectory(dialog.InitialDir);
        box.setNameFilters(SaveDialog::qtFilters(dialog.Filter));
        box.setDefaultSuffix(dialog.DefaultExt);
        box.selectFile(dialog.FileName);
        if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
            return std::nullopt;
        return box.selectedFiles().constFirst();
    }
};

SaveDialogService *installed = nullptr;

} // namespace

SaveDialogService &SaveDialogService::current()
{
    static FileDialogs dialogs;
    return installed ? *installed : dialogs;
}

void SaveDialogService::install(SaveDialogService *service)
{
    installed = service;
}

SaveDialog::SaveDialog(QObject *parent) : QObject(parent) {}

bool SaveDialog::Execute()
{
    const std::optional<QString> chosen = SaveDialogService::current().run(*this);
    if (!chosen)
        return false;
    FileName = *chosen;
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

ScriptedSaveDialogs::ScriptedSaveDialogs() : m_previous(installed)
{
    SaveDialogService::install(this);
}

ScriptedSaveDialogs::~ScriptedSaveDialogs()
{
    SaveDialogService::install(m_previous);
}

std::optional<QString> ScriptedSaveDialogs::run(const SaveDialog &dialog)
{
    m_shown << Shown{dialog.FileName, dialog.DefaultExt, dialog.Filter, dialog.InitialDir};
    return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
}

} // namespace ui

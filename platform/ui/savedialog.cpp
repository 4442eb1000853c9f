#include "savedialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

class RealFileDialog : public FileDialogService
{
public:
    QString askSaveFileName(const QString &proposed, const QString &defaultExt) override
    {
        QFileDialog dialog(nullptr, QString(), proposed);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultExt);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }
};

FileDialogService *installed = nullptr;

} // namespace

FileDialogService &FileDialogService::current()
{
    static RealFileDialog real;
    return installed ? *installed : real;
}

void FileDialogService::install(FileDialogService *service)
{
    installed = service;
}

bool SaveDialog::Execute()
{
    QString chosen = FileDialogService::current().askSaveFileName(m_fileName, m_defaultExt);
    if (chosen.isEmpty())
        return false;
    if (QFileInfo(chosen).suffix().isEmpty() && !m_defaultExt.isEmpty())
        chosen += u'.' + m_defaultExt;
    m_fileName = chosen;
    return true;
}

ScriptedFileDialog::ScriptedFileDialog() : m_previous(installed)
{
    install(this);
}

ScriptedFileDialog::~ScriptedFileDialog()
{
    install(m_previous);
}

QString ScriptedFileDialog::askSaveFileName(const QString &, const QString &)
{
    ++m_calls;
    return m_answer;
}

} // namespace ui

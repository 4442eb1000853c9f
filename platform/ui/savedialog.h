#pragma once

#include <QObject>
#include <QString>

namespace ui {

/// Asks the user for the file name to save under; the real service shows a
/// QFileDialog, tests install a scripted one.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    /// The name the user typed or chose, or an empty text on cancel.
    virtual QString askSaveFileName(const QString &proposed, const QString &defaultExt) = 0;

    static FileDialogService &current();
    /// Installs `service` (not owned); nullptr means the real one.
    static void install(FileDialogService *service);
};

/// A save dialog component: a name typed without an extension gets the
/// default extension.
class SaveDialog : public QObject
{
    Q_OBJECT
public:
    explicit SaveDialog(QObject *parent = nullptr) : QObject(parent) {}

    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString defaultExt() const { return m_defaultExt; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    /// True when the user confirmed; fileName() then holds the name.
    bool Execute();

private:
    QString m_defaultExt;
    QString m_fileName;
};

/// Answers the save dialog with a name as if the user typed it (or cancels
/// with an empty one). Installs itself for its lifetime.
class ScriptedFileDialog : public FileDialogService
{
public:
    ScriptedFileDialog();
    ~ScriptedFileDialog() override;
    ScriptedFileDialog(const ScriptedFileDialog &) = delete;
    ScriptedFileDialog &operator=(const ScriptedFileDialog &) = delete;

    void setAnswer(const QString &typed) { m_answer = typed; }
    int calls() const { return m_calls; }
    QString askSaveFileName(const QString &proposed, const QString &defaultExt) override;

private:
    QString m_answer;
    int m_calls = 0;
    FileDialogService *m_previous;
};

} // namespace ui

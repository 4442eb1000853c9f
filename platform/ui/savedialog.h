#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui {

class SaveDialog;

/// Every save dialog of the library goes through the current service: the
/// real one shows a QFileDialog; tests install a scripted one.
class SaveDialogService
{
public:
    virtual ~SaveDialogService() = default;
    /// The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> run(const SaveDialog &dialog) = 0;

    static SaveDialogService &current();
    /// Installs `service` (not owned); nullptr means the real one.
    static void install(SaveDialogService *service);
};

/// A file-save dialog with the host platform's properties: the proposed
/// file name, the default extension (added to a name typed without one),
/// the filter ("Description|*.EXT|Description|*.*") and the initial folder.
/// It never asks before a file is replaced.
class SaveDialog : public QObject
{
    Q_OBJECT
public:
    explicit SaveDialog(QObject *parent = nullptr);

    QString FileName;
    QString DefaultExt;
    QString Filter;
    QString InitialDir;
    QString Title;

    /// Runs the dialog; on confirmation FileName holds the chosen path.
    bool Execute();

    /// The filter in Qt's notation; each pattern also in lower case, since
    /// Linux file names are case-sensitive.
    static QStringList qtFilters(const QString &filter);
};

/// Records every dialog and answers from a queue (then with a cancel).
/// Installs itself for its lifetime.
class ScriptedSaveDialogs : public SaveDialogService
{
public:
    ScriptedSaveDialogs();
    ~ScriptedSaveDialogs() override;
    ScriptedSaveDialogs(const ScriptedSaveDialogs &) = delete;
    ScriptedSaveDialogs &operator=(const ScriptedSaveDialogs &) = delete;

    /// The next dialog answers `path`; nothing cancels it.
    void answerNext(std::optional<QString> path) { m_answers << path; }

    struct Shown {
        QString fileName;
        QString defaultExt;
        QString filter;
        QString initialDir;
    };
    const QList<Shown> &shown() const { return m_shown; }

    std::optional<QString> run(const SaveDialog &dialog) override;

private:
    QList<std::optional<QString>> m_answers;
    QList<Shown> m_shown;
    SaveDialogService *m_previous;
};

} // namespace ui

#pragma once

#include <base/replaceable.h>

#include <QObject>
#include <QString>
#include <QStringList>

namespace ui {

class SaveDialog;

/// Asks the user for the file name to save under; the real service shows a
/// QFileDialog, tests install a scripted one.
class FileDialogService : public talvo::Replaceable<FileDialogService>
{
public:
    virtual ~FileDialogService() = default;
    /// The name the user typed or chose for `dialog`, or an empty text on
    /// cancel.
    virtual QString askSaveFileName(const SaveDialog &dialog) = 0;

    static FileDialogService &real();
};

/// A save dialog component: the proposed name, the default extension (given
/// to a name typed without one), the filter in the host platform's notation
/// ("Description|*.EXT|Description|*.*") and the initial folder. It never
/// asks before a file is replaced.
class SaveDialog : public QObject
{
    Q_OBJECT
public:
    explicit SaveDialog(QObject *parent = nullptr) : QObject(parent) {}

    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString defaultExt() const { return m_defaultExt; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString filter() const { return m_filter; }
    void setInitialDir(const QString &dir) { m_initialDir = dir; }
    QString initialDir() const { return m_initialDir; }

    /// True when the user confirmed; fileName() then holds the name.
    bool Execute();

    /// The filter in Qt's notation; each pattern also in lower case, since
    /// Linux file names are case-sensitive.
    static QStringList qtFilters(const QString &filter);

private:
    QString m_defaultExt;
    QString m_fileName;
    QString m_filter;
    QString m_initialDir;
};

/// Answers the save dialog with a name as if the user typed it (or cancels
/// with an empty one) and remembers what the last dialog proposed. Installs
/// itself for its lifetime.
class ScriptedFileDialog : public FileDialogService
{
public:
    void setAnswer(const QString &typed) { m_answer = typed; }
    int calls() const { return m_calls; }
    /// The last dialog's proposed name, default extension and filter.
    QString proposedName() const { return m_proposedName; }
    QString proposedExt() const { return m_proposedExt; }
    QString proposedFilter() const { return m_proposedFilter; }
    QString askSaveFileName(const SaveDialog &dialog) override;

private:
    QString m_answer;
    int m_calls = 0;
    QString m_proposedName;
    QString m_proposedExt;
    QString m_proposedFilter;
    talvo::Replacement<FileDialogService> m_replacement{this};
};

} // namespace ui

#include "savedialog.h"

#include <base/formatsettings.h>
#include <ui/application.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace ui {

namespace {

// The dialog's file list in the host's language and the library's formats:
// Qt's list shows sizes and dates in the process locale, and the type of a
// folder or file in English whatever translations are installed.
class FileListTexts : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : sizeText(info.size());
        case 2:
            return typeText(info);
        case 3:
            return dateText(info.lastModified());
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static QString sizeText(qint64 bytes)
    {
        return talvo::formatSettings().displayLocale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }

    // A file's time is the computer's: shown in the local zone.
    static QString dateText(const QDateTime &modified)
    {
        const talvo::FormatSettings &f = talvo::formatSettings();
        return modified.toString(f.shortDateFormat + QStringLiteral(" HH:mm"));
    }

    static QString typeText(const QFileInfo &info)
    {
        const QLocale::Language language =
            Application::exists() ? Application::instance().hostLanguage() : QLocale::Portuguese;
        if (info.isDir()) {
            return language == QLocale::Spanish   ? QStringLiteral("Carpeta")
                   : language == QLocale::English ? QStringLiteral("Folder")
                                                  : QStringLiteral("Pasta");
        }
        const QString suffix = info.suffix().toUpper();
        if (language == QLocale::English)
            return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
        const QString file = language == QLocale::Spanish ? QStringLiteral("Archivo") : QStringLiteral("Arquivo");
        return suffix.isEmpty() ? file : file + u' ' + suffix;
    }
};

// Qt's widths of the size, type and date columns cut a Brazilian date: each
// gets room for its caption and its longest usual text, and the dialog grows
// until every column shows.
void widenFileListColumns(QFileDialog &dialog)
{
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!list || !list->model())
        return;
    const QString widest[] = {QStringLiteral("1.023,9 MB"), QStringLiteral("Arquivo XLSX"),
                              QStringLiteral("00/00/0000 00:00")};
    QHeaderView *header = list->header();
    const int padding = 3 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                        header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    for (int column = 1; column <= 3; ++column) {
        const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
        const int text = std::max(header->fontMetrics().horizontalAdvance(caption),
                                  list->fontMetrics().horizontalAdvance(widest[column - 1]));
        header->resizeSection(column, std::max(header->sectionSize(column), text + padding));
    }
    const int missing = header->length() - list->viewport()->width();
    if (missing > 0)
        dialog.resize(dialog.width() + missing, dialog.height());
}

class RealFileDialog : public FileDialogService
{
public:
    QString askSaveFileName(const SaveDialog &saveDialog) override
    {
        QFileDialog dialog(nullptr, QString(), QString(), QString());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's own dialog: the desktop's would follow neither the host's
        // language nor the library's formats.
        dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails |
                          QFileDialog::DontUseNativeDialog);
        dialog.setLocale(talvo::formatSettings().displayLocale);
        dialog.setProxyModel(new FileListTexts); // the dialog takes it
        // Once shown: showing restores the widths the last dialog left.
        QTimer::singleShot(0, &dialog, [&dialog] { widenFileListColumns(dialog); });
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

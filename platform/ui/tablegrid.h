#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

namespace ui {

class DataSource;

/// A column of a table grid: caption, the field it shows and its width in
/// pixels (0: it takes the room left).
struct TableGridColumn {
    QString caption;
    QString fieldName;
    int width = 0;
};

/// One choice of a lookup column: what its drop-down list shows of it (one
/// text per list column) and the key it stands for.
struct TableGridChoice {
    QStringList texts;
    QVariant key;
};

/// A footer summary: the count of the non-null values of a field, shown under
/// its column in a display format such as "Total:,0" (literal text, then the
/// number; a comma asks for thousands separators).
struct TableGridSummary {
    QString fieldName;
    QString displayFormat;
};

/// A grid with a table view over a data source: its own columns with
/// captions and widths, centred headers, and a footer with summaries.
class TableGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TableGrid(QWidget *parent = nullptr);
    ~TableGrid() override;

    /// The table view (named after the view component by the form).
    QTableView *view() const { return m_view; }

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }

    void setColumns(std::vector<TableGridColumn> columns);
    const std::vector<TableGridColumn> &columns() const { return m_columns; }
    /// Off at creation. On, every load sizes each column but those of width
    /// 0 to its heading and texts (the rows the view samples); those of width
    /// 0 share the room left, so that the texts are cut there, if anywhere.
    /// Either way a column of a width is at least as wide as its footer.
    void setColumnsFitContents(bool fit);
    void addFooterSummary(TableGridSummary summary);

    /// The footer's text under the column of `fieldName` (empty without a
    /// summary there).
    QString footerText(const QString &fieldName) const;

    /// `count` in `displayFormat`.
    static QString formatCount(const QString &displayFormat, qlonglong count);

    /// A footer sum of a numeric field (NULL counts as 0) under its column,
    /// written by `formatter`.
    void addFooterSum(const QString &fieldName, std::function<QString(double)> formatter);
    /// Shows the values of the column of `fieldName` as `formatter` writes them.
    void setColumnFormatter(const QString &fieldName, std::function<QString(const QVariant &)> formatter);

    /// Runs, through the dispatch point, when the user chose in a lookup
    /// column: `value` is the chosen key. The grid changes no value itself.
    using EditHandler = std::function<void(int row, const QString &fieldName, const QVariant &value)>;
    void setOnEdited(EditHandler handler) { m_onEdited = std::move(handler); }
    /// Makes the column of `fieldName` the user's to change, by choosing from
    /// a drop-down list of the choices `choices` gives when the list opens,
    /// one column per text under `listHeadings`; the row's `keyField` tells
    /// the choice it holds, so choices that show the same first text stay
    /// apart. A choice's key is handed to the edit handler at once. Its cells
    /// have the `background` colour and show the texts of the choice their
    /// row's key holds, joined by " - " (the cell's own value without one),
    /// also as the cell's tip; fitted to its texts, the column stays at
    /// most `width` wide.
    /// Only lookup columns can be edited.
    void setLookupColumn(const QString &fieldName, const QString &keyField,
                         std::function<std::vector<TableGridChoice>()> choices, const QColor &background,
                         const QStringList &listHeadings = {});

private:
    class ColumnModel;
    class Footer;
    class LookupDelegate;

    struct Lookup {
        QString keyField;
        std::function<std::vector<TableGridChoice>()> choices;
        QColor background;
        QStringList headings;
        /// The choices the cells show, read at each load.
        std::vector<TableGridChoice> shown;
    };
    struct Sum {
        QString fieldName;
        std::function<QString(double)> formatter;
    };
    const Lookup *lookupAt(int column) const;
    void refreshShownChoices();
    void edited(int row, int column, const QVariant &value);

    void applyWidths();
    /// Widens each sized column to its footer's text.
    void widenToFooters();

    QTableView *m_view;
    Footer *m_footer;
    ColumnModel *m_model;
    DataSource *m_source = nullptr;
    std::vector<TableGridColumn> m_columns;
    std::vector<TableGridSummary> m_summaries;
    std::vector<Sum> m_sums;
    QHash<QString, std::function<QString(const QVariant &)>> m_formatters;
    QHash<QString, Lookup> m_lookups;
    EditHandler m_onEdited;
    bool m_fitContents = false;
};

} // namespace ui

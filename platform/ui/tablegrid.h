#pragma once

#include <QString>
#include <QWidget>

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
    void addFooterSummary(TableGridSummary summary);

    /// The footer's text under the column of `fieldName` (empty without a
    /// summary there).
    QString footerText(const QString &fieldName) const;

    /// `count` in `displayFormat`.
    static QString formatCount(const QString &displayFormat, qlonglong count);

private:
    class ColumnModel;
    class Footer;

    void applyWidths();

    QTableView *m_view;
    Footer *m_footer;
    ColumnModel *m_model;
    DataSource *m_source = nullptr;
    std::vector<TableGridColumn> m_columns;
    std::vector<TableGridSummary> m_summaries;
};

} // namespace ui

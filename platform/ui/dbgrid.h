#pragma once

#include <QString>
#include <QTableView>

#include <memory>
#include <vector>

namespace ui {

class DataSource;
class DBGrid;

/// A column of a data-aware grid: the field it shows.
class DBGridColumn
{
public:
    DBGridColumn(DBGrid *grid, int index, QString fieldName)
        : m_grid(grid), m_index(index), m_fieldName(std::move(fieldName))
    {}

    DBGrid *grid() const { return m_grid; }
    int index() const { return m_index; }
    const QString &fieldName() const { return m_fieldName; }

private:
    DBGrid *m_grid;
    int m_index;
    QString m_fieldName;
};

/// The framework's data-aware grid: one row per row of its data source's
/// query, one column per field. Clicking a column title emits
/// `titleClick` (through the dispatch point); the selected column is the
/// current cell's column.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *source);

    int columnCount() const { return int(m_columns.size()); }
    DBGridColumn &column(int index) const { return *m_columns.at(std::size_t(index)); }

    /// Multiple-row selection: a click selects the clicked row alone, Ctrl
    /// with a click adds or removes a row, Shift with an arrow extends the
    /// selection, an arrow alone moves and empties it. Reopening the query
    /// empties it too. Ctrl+A selects every row of the result and Ctrl+End
    /// goes to its last row (with Shift, selecting up to it), rows not read
    /// yet included.
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    /// The selected rows in grid order.
    QList<int> selectedRows() const;

    /// The selected column, also while the grid has no rows.
    int selectedIndex() const;
    void setSelectedIndex(int column);

    /// Columns as wide as their titles and the values read, within the
    /// grid's width: when they are wider together, the widest are narrowed
    /// alike, none below its title. The grid fits them again whenever its
    /// columns are rebuilt and, until the user sizes a column, whenever its
    /// width changes. Off by default (columns sized to their contents).
    void setFitColumnsToWidth(bool on) { m_fitColumnsToWidth = on; }
    void fitColumns();

    /// Every row of the result, rows not read yet included.
    void selectAll() override;

Q_SIGNALS:
    void titleClick(ui::DBGridColumn &column);
    /// The columns were sized by fitColumns().
    void columnsFitted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    void rebuildColumns();

    int m_selectedIndex = 0;
    bool m_multiSelect = false;
    bool m_fitColumnsToWidth = false;
    bool m_fitting = false;
    bool m_userSized = false;
    DataSource *m_dataSource = nullptr;
    std::vector<std::unique_ptr<DBGridColumn>> m_columns;
};

} // namespace ui

/*
 * Keeps a table view's columns, widths, current cell and selection in step with its data source. A
 * model reset leads to rebuildColumns(), which recreates the column objects, fits the widths and
 * puts the current cell back on the remembered column. Width changes made while fitting are told
 * apart from other ones by a flag, and that decides whether a resize of the grid may fit the
 * columns again. In multiple selection, the keyboard commands that concern the whole result first
 * make the source read its remaining rows.
 */
#include "dbgrid.h"

#include <ui/application.h>
#include <ui/datasource.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>

namespace ui {

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Only sections that have a column object are reported, since column() throws on an index past
    // the end.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < columnCount())
            dispatch([this, section] { Q_EMIT titleClick(column(section)); });
    });
    // A resize outside fitColumns() counts as the user's, and resizeEvent() then leaves the widths
    // alone until the next fit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_userSized = true;
    });
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource *source)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = source;
    // The view attaches to the model before rebuildColumns() is connected: slots run in connection
    // order, so on a reset the view already knows the new columns when they are fitted.
    setModel(source);
    if (source)
        connect(source, &QAbstractItemModel::modelReset, this, &DBGrid::rebuildColumns);
    rebuildColumns();
}

void DBGrid::rebuildColumns()
{
    // References obtained from column() or titleClick end here, because the column objects are
    // destroyed.
    m_columns.clear();
    if (!m_dataSource)
        return;
    const QStringList &names = m_dataSource->fieldNames();
    for (int i = 0; i < names.size(); ++i)
        m_columns.push_back(std::make_unique<DBGridColumn>(this, i, names.at(i)));
    // Each column as wide as its title and values, so nothing is cut.
    fitColumns();
    // A remembered column that no longer exists falls back to the first one; with no columns at
    // all it is 0 too.
    if (m_selectedIndex >= columnCount())
        m_selectedIndex = 0;
    if (model() && model()->rowCount() > 0) {
        // A fresh multiple selection starts empty.
        if (m_multiSelect)
            selectionModel()->setCurrentIndex(model()->index(0, m_selectedIndex), QItemSelectionModel::NoUpdate);
        else
            setCurrentIndex(model()->index(0, m_selectedIndex));
    }
}

void DBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DBGrid::fitColumns()
{
    m_fitting = true;
    resizeColumnsToContents();
    if (m_fitColumnsToWidth) {
        QHeaderView *header = horizontalHeader();
        std::vector<int> shown;
        int total = 0;
        for (int i = 0; i < header->count(); ++i) {
            if (!isColumnHidden(i)) {
                shown.push_back(i);
                total += columnWidth(i);
            }
        }
        const int room = viewport()->width();
        if (total > room && !shown.empty()) {
            // The widest columns share what the narrower ones leave: the
            // largest cap under which everything fits.
            std::vector<int> widths;
            for (int i : shown)
                widths.push_back(columnWidth(i));
            // Going from narrow to wide, each width that fits an equal share of the remaining room
            // is kept, and the first that does not sets the cap. With widths 50, 200, 300 and room
            // 350, 50 stays and leaves 300; 200 * 2 exceeds that, so the cap is 300 / 2 = 150.
            std::sort(widths.begin(), widths.end());
            int left = room;
            int cap = widths.back();
            for (std::size_t k = 0; k < widths.size(); ++k) {
                const int others = int(widths.size() - k);
                if (widths[k] * others > left) {
                    cap = left / others;
                    break;
                }
                left -= widths[k];
            }
            for (int i : shown) {
                // The header's size hint is the floor, so with long titles the columns together
                // can still exceed the room.
                if (columnWidth(i) > cap)
                    setColumnWidth(i, std::max(cap, header->sectionSizeHint(i)));
            }
        }
    }
    m_fitting = false;
    m_userSized = false;
    Q_EMIT columnsFitted();
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_fitColumnsToWidth && !m_userSized && event->size().width() != event->oldSize().width())
        fitColumns();
}

// A row counts only when all its cells are selected. The selection model promises no order, hence
// the sort.
QList<int> DBGrid::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    if (m_multiSelect && event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Moving without Shift leaves no row selected.
        if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            return QItemSelectionModel::Clear;
        // Shift+Ctrl+Home/End select up to the first or last row.
        if ((key->modifiers() & Qt::ShiftModifier) && (key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Home || key->key() == Qt::Key_End))
            return QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows;
    }
    return QTableView::selectionCommand(index, event);
}

void DBGrid::selectAll()
{
    if (m_multiSelect && m_dataSource)
        m_dataSource->fetchAll();
    QTableView::selectAll();
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // The last row is the result's, not the last one read so far.
    if (m_multiSelect && m_dataSource && event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier))
        m_dataSource->fetchAll();
    QTableView::keyPressEvent(event);
}

int DBGrid::selectedIndex() const
{
    return m_selectedIndex;
}

void DBGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // Stored even without rows, so that rebuildColumns() can apply it once there are some.
    m_selectedIndex = column;
    if (model() && model()->rowCount() > 0) {
        const int row = currentIndex().isValid() ? currentIndex().row() : 0;
        setCurrentIndex(model()->index(row, column));
    }
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // An invalid index means there is no current cell and leaves the remembered column as it was.
    if (current.isValid())
        m_selectedIndex = current.column();
}

} // namespace ui

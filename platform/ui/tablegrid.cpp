/*
 * Shows a data source's rows in a table with columns of its own and a footer of totals below them.
 * The column model turns grid columns into source fields on each read and passes the source's
 * resets and changes on to the view. A reset of that model ends in the grid's handler, which
 * rereads the lookup choices, then sizes the columns, then repaints the footer. A user's choice
 * goes the other way, from the drop-down list through the model to the edit handler, and the grid
 * stores nothing of it. Columns, lookups and formatters live in the grid, so their setters reset
 * the model.
 */
#include "tablegrid.h"

#include <base/formatsettings.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/samekey.h>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

// The grid's own columns over the data source's fields, matched by name.
class TableGrid::ColumnModel : public QAbstractTableModel
{
public:
    explicit ColumnModel(TableGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // The swap happens inside one reset, so the view drops its old rows and the grid's reset
    // handler measures the new ones. A null source leaves the columns with no rows.
    void setSource(DataSource *source)
    {
        beginResetModel();
        // Without this, resets of the former source would still reset this model.
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        if (m_source) {
            connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
            connect(m_source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
            connect(m_source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &from, const QModelIndex &to) {
                        // The source's column numbers mean nothing here, and a lookup cell depends
                        // on a key field that may be in no column, so whole rows are reported as
                        // changed.
                        Q_EMIT dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
                    });
        }
        endResetModel();
    }

    // Called after the grid has stored its new settings. The reset makes the view read everything
    // again and sets off the grid's own reset handler.
    void columnsChanged()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: a valid parent is a cell, and cells have no children.
        return parent.isValid() || !m_source ? 0 : m_source->rowCount();
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->m_columns.size());
    }

    // The tests run from the most special answer to the plainest: lookup colour, lookup texts,
    // tip, formatter, raw value, and last whatever the source gives for the role. Rows are the
    // source's own, only columns are translated.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_source || !index.isValid())
            return {};
        const QString &fieldName = m_grid->m_columns.at(std::size_t(index.column())).fieldName;
        const int field = m_source->fieldIndex(fieldName);
        // A column whose field the source lacks stays blank.
        if (field < 0)
            return {};
        if (role == Qt::BackgroundRole) {
            if (const Lookup *lookup = m_grid->lookupAt(index.column()))
                return lookup->background;
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            if (const Lookup *lookup = m_grid->lookupAt(index.column()); lookup && !lookup->keyField.isEmpty()) {
                // The code alone would not tell apart two choices that share it.
                const QVariant key = m_source->value(index.row(), lookup->keyField);
                // A key of 7.0 finds the choice with key 7, and its texts "01" and "Cash" show as
                // "01 - Cash". A null key is kept out because it could convert to 0 or an empty
                // text and match a real choice. When nothing matches, the cell falls back to its
                // own value.
                for (const TableGridChoice &choice : lookup->shown) {
                    if (!key.isNull() && sameKey(choice.key, key))
                        return choice.texts.join(QStringLiteral(" - "));
                }
            }
            // Tips end here and never reach the formatter. A lookup cell without a matching choice
            // has none.
            if (role == Qt::ToolTipRole)
                return m_grid->lookupAt(index.column()) ? QVariant()
                                                        : m_source->data(m_source->index(index.row(), field), role);
            // Stored under the upper-case name by setColumnFormatter, so the lookup must use it
            // too.
            const auto formatter = m_grid->m_formatters.constFind(fieldName.toUpper());
            if (formatter != m_grid->m_formatters.constEnd())
                return (*formatter)(m_source->value(index.row(), fieldName));
        }
        // The unformatted value, which setEditorData searches for when the lookup has no key
        // field.
        if (role == Qt::EditRole)
            return m_source->value(index.row(), fieldName);
        return m_source->data(m_source->index(index.row(), field), role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // The view's edit triggers cover the whole table, so this flag is what keeps the other
        // columns read-only.
        if (index.isValid() && m_grid->lookupAt(index.column()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // Hands the chosen key to the grid and sends no dataChanged, since no value has changed here.
    // The cell follows when the source reports its own change.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !m_grid->lookupAt(index.column()))
            return false;
        m_grid->edited(index.row(), index.column(), value);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_grid->m_columns.at(std::size_t(section)).caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter); // an int: no type of ours in a QVariant
        return {};
    }

private:
    TableGrid *m_grid;
    // Not owned; null until a source is set.
    DataSource *m_source = nullptr;
};

// The footer strip: each summary painted under its column, following the
// header's section positions.
class TableGrid::Footer : public QWidget
{
public:
    explicit Footer(TableGrid *grid) : QWidget(grid), m_grid(grid) { setFixedHeight(fontMetrics().height() + 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QHeaderView *header = m_grid->m_view->horizontalHeader();
        const int offset = m_grid->m_view->viewport()->x() + m_grid->m_view->frameWidth();
        for (int i = 0; i < int(m_grid->m_columns.size()); ++i) {
            const QString text = m_grid->footerText(m_grid->m_columns.at(std::size_t(i)).fieldName);
            if (text.isEmpty())
                continue;
            // The header's viewport position already takes horizontal scrolling into account,
            // which is why the grid repaints the footer when the scroll bar moves.
            const QRect cell(offset + header->sectionViewportPosition(i), 0, header->sectionSize(i), height());
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    TableGrid *m_grid;
};

// The drop-down list of a lookup column; a choice is committed at once.
class TableGrid::LookupDelegate : public QStyledItemDelegate
{
public:
    explicit LookupDelegate(TableGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Asks for the choices anew each time the list opens, while the cells keep showing those read
    // at the last load.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const Lookup *lookup = m_grid->lookupAt(index.column());
        if (!lookup)
            return nullptr;
        auto *list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("LookupList"));
        const std::vector<TableGridChoice> choices =
            lookup->choices ? lookup->choices() : std::vector<TableGridChoice>{};
        int columns = 1;
        for (const TableGridChoice &choice : choices)
            columns = std::max(columns, int(choice.texts.size()));
        // The widest choice or the headings decide, whichever is more: choices of two texts under
        // three headings give three columns.
        columns = std::max(columns, int(lookup->headings.size()));
        auto *items = new QStandardItemModel(0, columns, list);
        for (const TableGridChoice &choice : choices) {
            QList<QStandardItem *> row;
            // value() gives an empty text past the end, so a choice with fewer texts still fills
            // its row.
            for (int column = 0; column < columns; ++column)
                row << new QStandardItem(choice.texts.value(column));
            // The key sits on the row's first item, because the combo box reads item data from its
            // first column.
            row.front()->setData(choice.key, keyRole);
            items->appendRow(row);
        }
        list->setModel(items);
        if (!lookup->headings.isEmpty() || columns > 1) {
            // The list drops down as a table under its headings, each column
            // as wide as its texts.
            auto *table = new QTableView(list);
            table->verticalHeader()->hide();
            table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
            table->horizontalHeader()->setStretchLastSection(true);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            items->setHorizontalHeaderLabels(lookup->headings);
            list->setView(table);
            // Only possible after setView, which gives the table the combo box's model to measure.
            table->resizeColumnsToContents();
            // The horizontal scroll bar is off, so the popup must hold all columns. Columns of 40
            // and 120 with a frame of 1 and a scroll bar of 16 need 2 + 16 + 160 = 178 pixels.
            int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            for (int column = 0; column < columns; ++column)
                width += table->columnWidth(column);
            table->setMinimumWidth(width);
        }
        // activated comes only from the user, so the selection made by setEditorData commits
        // nothing. The commit goes first because it reads the editor that closing gives up. The
        // cast is needed as this method is const and the signals are not.
        connect(list, &QComboBox::activated, this, [this, list] {
            auto *self = const_cast<LookupDelegate *>(this);
            Q_EMIT self->commitData(list);
            Q_EMIT self->closeEditor(list);
        });
        return list;
    }

    // The current cell framed: the row selection would hide which column a
    // key (F2 in a lookup column) acts on.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (!view || view->currentIndex() != index)
            return;
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(
            QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }

    // The choice the row holds, told by its key field (by its text without one).
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *list = static_cast<QComboBox *>(editor);
        const Lookup *lookup = m_grid->lookupAt(index.column());
        if (!lookup || lookup->keyField.isEmpty() || !m_grid->m_source) {
            list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        const QVariant key = m_grid->m_source->value(index.row(), lookup->keyField);
        // Stays -1 for a null or unknown key, which leaves the list without a selection instead of
        // suggesting its first choice.
        int found = -1;
        for (int i = 0; i < list->count() && found < 0 && !key.isNull(); ++i) {
            if (sameKey(list->itemData(i, keyRole), key))
                found = i;
        }
        list->setCurrentIndex(found);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *list = static_cast<QComboBox *>(editor);
        // Without a selection nothing is committed, so the edit handler does not run.
        if (list->currentIndex() >= 0)
            model->setData(index, list->itemData(list->currentIndex(), keyRole), Qt::EditRole);
    }

private:
    static constexpr int keyRole = Qt::UserRole + 1;

    TableGrid *m_grid;
};

TableGrid::TableGrid(QWidget *parent)
    : QWidget(parent), m_view(new QTableView(this)), m_footer(new Footer(this)), m_model(new ColumnModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    m_view->setModel(m_model);
    m_view->setItemDelegate(new LookupDelegate(this));
    // Nothing can be edited until setLookupColumn turns the triggers on.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setFocusProxy(m_view);

    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    // Connected after the view got the model: slots run in the order of connection, so the header
    // has rebuilt its sections before they are sized. The choices come first, since the fitted
    // widths measure the texts they supply.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        refreshShownChoices();
        applyWidths();
        m_footer->update();
    });
    // A change of values can lengthen a total, so only the footer's needs are checked. Choices and
    // fitted widths wait for the next reset.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        widenToFooters();
        m_footer->update();
    });
}

TableGrid::~TableGrid()
{
    // QWidget's destructor may still hide the view, which asks the model for
    // headers after the grid's own members are gone.
    m_view->setModel(nullptr);
}

void TableGrid::setDataSource(DataSource *source)
{
    // Set before the model's reset, whose handler already computes the footers from this pointer.
    m_source = source;
    m_model->setSource(source);
}

void TableGrid::setColumns(std::vector<TableGridColumn> columns)
{
    m_columns = std::move(columns);
    m_model->columnsChanged();
}

void TableGrid::addFooterSummary(TableGridSummary summary)
{
    m_summaries.push_back(std::move(summary));
    // Only repaints; the column is widened for its footer at the next reset, data change or
    // applyWidths call.
    m_footer->update();
}

void TableGrid::setColumnsFitContents(bool fit)
{
    m_fitContents = fit;
    applyWidths();
}

void TableGrid::applyWidths()
{
    QHeaderView *header = m_view->horizontalHeader();
    // The table view's own measure of a column's texts (public through its
    // base), with the font and style it paints with, also before it shows.
    m_view->ensurePolished();
    const QAbstractItemView *texts = m_view;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const int width = m_columns.at(std::size_t(i)).width;
        if (width > 0) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            int fitted = texts->sizeHintForColumn(i);
            // A lookup cell's description may be long: its column keeps its
            // width at the most, the full text in the cell's tip.
            if (lookupAt(i))
                fitted = std::min(fitted, width);
            // With fitting on, a width of 80, a heading needing 60 and texts needing 95, a plain
            // column gets 95 and a lookup column 80. A heading needing 100 gives 100 in both, as
            // the cap holds for the texts alone. With fitting off, or for a hidden column, it is
            // 80.
            header->resizeSection(
                i, m_fitContents && !m_view->isColumnHidden(i) ? std::max(header->sectionSizeHint(i), fitted) : width);
        } else {
            // Stretched sections share the remaining room and take no size from resizeSection.
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
    // Must come last, as the sizing above would undo the widening.
    widenToFooters();
}

void TableGrid::widenToFooters()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns.at(std::size_t(i)).width <= 0 || m_view->isColumnHidden(i))
            continue;
        const QString text = footerText(m_columns.at(std::size_t(i)).fieldName);
        if (text.isEmpty())
            continue;
        // The footer's frame and margins (see Footer::paintEvent), and a
        // pixel for rounding.
        const int needed = m_footer->fontMetrics().horizontalAdvance(text) + 9;
        // Only ever widens, so a total that gets shorter does not make the column jump back. A
        // text of 60 pixels needs 69: 4 on each side and 1 over.
        if (header->sectionSize(i) < needed)
            header->resizeSection(i, needed);
    }
}

void TableGrid::addFooterSum(const QString &fieldName, std::function<QString(double)> formatter)
{
    m_sums.push_back({fieldName, std::move(formatter)});
    m_footer->update();
}

void TableGrid::setColumnFormatter(const QString &fieldName, std::function<QString(const QVariant &)> formatter)
{
    m_formatters.insert(fieldName.toUpper(), std::move(formatter));
    m_model->columnsChanged();
}

void TableGrid::setLookupColumn(const QString &fieldName, const QString &keyField,
                                std::function<std::vector<TableGridChoice>()> choices, const QColor &background,
                                const QStringList &listHeadings)
{
    // Replaces an earlier lookup of the same field. The shown choices start empty and are filled
    // by the reset that columnsChanged sets off below.
    m_lookups.insert(fieldName.toUpper(), Lookup{keyField, std::move(choices), background, listHeadings, {}});
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_model->columnsChanged();
}

// Keeps a copy of the choices, so that painting a cell does not call the function again. A lookup
// without a function gets an empty list.
void TableGrid::refreshShownChoices()
{
    for (Lookup &lookup : m_lookups)
        lookup.shown = lookup.choices ? lookup.choices() : std::vector<TableGridChoice>{};
}

// Null for a plain column or one out of range. The pointer leads into the hash and may dangle once
// a lookup is added, so use it at once and do not keep it.
const TableGrid::Lookup *TableGrid::lookupAt(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return nullptr;
    const auto found = m_lookups.constFind(m_columns.at(std::size_t(column)).fieldName.toUpper());
    return found == m_lookups.constEnd() ? nullptr : &*found;
}

void TableGrid::edited(int row, int column, const QVariant &value)
{
    if (!m_onEdited)
        return;
    // A copy, because a handler that sets new columns would destroy the original while it is still
    // in use.
    const QString fieldName = m_columns.at(std::size_t(column)).fieldName;
    dispatch([&] { m_onEdited(row, fieldName, value); });
}

// Computed afresh over all rows on each call, and called for every column on each footer paint. A
// sum wins over a count on the same field, and the first entry for a field wins over later ones.
// Without a source both start from 0.
QString TableGrid::footerText(const QString &fieldName) const
{
    for (const Sum &sum : m_sums) {
        if (sum.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        double total = 0;
        if (m_source) {
            for (int row = 0; row < m_source->rowCount(); ++row)
                total += m_source->value(row, sum.fieldName).toDouble();
        }
        // Without a formatter, QString::number keeps six significant digits: 1234567.5 reads
        // 1.23457e+06.
        return sum.formatter ? sum.formatter(total) : QString::number(total);
    }
    for (const TableGridSummary &summary : m_summaries) {
        if (summary.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        qlonglong count = 0;
        if (m_source) {
            for (int row = 0; row < m_source->rowCount(); ++row) {
                const QVariant value = m_source->value(row, summary.fieldName);
                // Nulls are left out, but an empty text that is not null counts.
                if (value.isValid() && !value.isNull())
                    ++count;
            }
        }
        return formatCount(summary.displayFormat, count);
    }
    return {};
}

// The number takes the place of everything from the first comma, 0 or # on, so text after it is
// dropped. In "Total:,0" that is position 6, which leaves "Total:" as the literal part. A format
// without such a character is kept whole, with the number behind it.
QString TableGrid::formatCount(const QString &displayFormat, qlonglong count)
{
    qsizetype start = displayFormat.size();
    for (const QChar c : {u',', u'0', u'#'}) {
        const qsizetype at = displayFormat.indexOf(c);
        if (at >= 0 && at < start)
            start = at;
    }
    QString number = QString::number(count < 0 ? -count : count);
    if (displayFormat.mid(start).contains(u',')) {
        // Grouped by thousands with the display locale's separator.
        const QString separator = talvo::formatSettings().displayLocale.groupSeparator();
        // Works from the right, so each insertion leaves the positions still to come unchanged:
        // 1234567 becomes 1234.567 at 4, then 1.234.567 at 1, with a dot as separator. Up to three
        // digits get none.
        for (qsizetype at = number.size() - 3; at > 0; at -= 3)
            number.insert(at, separator);
    }
    // The sign is added after grouping, which would otherwise count it as a digit and turn -123
    // into -.123.
    return displayFormat.left(start) + (count < 0 ? QStringLiteral("-") : QString()) + number;
}

} // namespace ui

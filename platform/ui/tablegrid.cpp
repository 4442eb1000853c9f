#include "tablegrid.h"

#include "datasource.h"

#include <base/formatsettings.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

// The grid's own columns over the data source's fields, matched by name.
class TableGrid::ColumnModel : public QAbstractTableModel
{
public:
    explicit ColumnModel(TableGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    void setSource(DataSource *source)
    {
        beginResetModel();
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        if (m_source) {
            connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
            connect(m_source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        }
        endResetModel();
    }

    void columnsChanged()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_source ? 0 : m_source->rowCount();
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_source || !index.isValid())
            return {};
        const int field = m_source->fieldIndex(m_grid->m_columns.at(std::size_t(index.column())).fieldName);
        if (field < 0)
            return {};
        return m_source->data(m_source->index(index.row(), field), role);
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
    DataSource *m_source = nullptr;
};

// The footer strip: each summary painted under its column, following the
// header's section positions.
class TableGrid::Footer : public QWidget
{
public:
    explicit Footer(TableGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setFixedHeight(fontMetrics().height() + 8);
    }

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
            const QRect cell(offset + header->sectionViewportPosition(i), 0, header->sectionSize(i), height());
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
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
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        m_footer->update();
    });
}

TableGrid::~TableGrid() = default;

void TableGrid::setDataSource(DataSource *source)
{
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
    m_footer->update();
}

void TableGrid::applyWidths()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const int width = m_columns.at(std::size_t(i)).width;
        if (width > 0) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, width);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
}

QString TableGrid::footerText(const QString &fieldName) const
{
    for (const TableGridSummary &summary : m_summaries) {
        if (summary.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        qlonglong count = 0;
        if (m_source) {
            for (int row = 0; row < m_source->rowCount(); ++row) {
                const QVariant value = m_source->value(row, summary.fieldName);
                if (value.isValid() && !value.isNull())
                    ++count;
            }
        }
        return formatCount(summary.displayFormat, count);
    }
    return {};
}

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
        for (qsizetype at = number.size() - 3; at > 0; at -= 3)
            number.insert(at, separator);
    }
    return displayFormat.left(start) + (count < 0 ? QStringLiteral("-") : QString()) + number;
}

} // namespace ui

#pragma once

#include <db/query.h>

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace ui {

/// The link between a query and the data-aware controls that show it: a
/// table model whose rows are the query's rows, read once each time the query
/// opens and emptied when it closes. The query is not owned. Dates and
/// numbers show under the library's format settings, numbers right-aligned.
class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    db::Query *query() const { return m_query; }
    void setQuery(db::Query *query);

    /// The query's field names, in its column order (empty while closed).
    const QStringList &fieldNames() const { return m_fieldNames; }
    /// The column of `fieldName` (case-insensitive), or -1.
    int fieldIndex(const QString &fieldName) const;
    /// The value of `fieldName` in `row`; invalid for an unknown field.
    QVariant value(int row, const QString &fieldName) const;
    /// Changes the value of `fieldName` in `row` in the rows read (not in the
    /// database); unknown rows and fields are ignored.
    void setValue(int row, const QString &fieldName, const QVariant &value);
    /// The row whose change is still pending (edit mode), or -1. Reloading
    /// or closing the query drops it.
    int editRow() const { return m_editRow; }
    /// The column title of `fieldName` (case-insensitive) whenever the query
    /// has that field; without one the title is the field name.
    void setFieldTitle(const QString &fieldName, const QString &title) { m_titles.insert(fieldName.toUpper(), title); }
    void setEditRow(int row) { m_editRow = row; }
    /// The value in `row` and `column` as the query gave it; invalid outside.
    QVariant value(int row, int column) const;

    /// A query that fetches on demand shows the rows read so far; the grid
    /// asks for more as it scrolls to the end.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    /// Reads every remaining row of the query.
    void fetchAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// A value as grids show it: dates in the short date format, numbers with
    /// the display locale's decimal separator, integers and the server's exact
    /// decimals with every digit.
    static QString displayText(const QVariant &value, bool numeric);

private:
    void reload();
    void clear();
    void copyRows(int count);
    void appendFetchedRows();

    static constexpr int fetchBlock = 200;

    QPointer<db::Query> m_query;
    QStringList m_fieldNames;
    QList<bool> m_numeric;
    QList<QVariantList> m_rows;
    QHash<QString, QString> m_titles;
    int m_editRow = -1;
};

} // namespace ui

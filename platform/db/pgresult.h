#pragma once

#include <QList>
#include <QMetaType>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <memory>

struct pg_result;

namespace db::pg {

struct ClearResult {
    void operator()(pg_result *result) const;
};
/// A libpq result, cleared when it goes out of scope.
using Result = std::unique_ptr<pg_result, ClearResult>;

/// The Qt type of a column of PostgreSQL type `oid`, as the Qt driver maps it.
QMetaType metaTypeOf(unsigned oid);
/// A value in text form of PostgreSQL type `oid`, as the Qt driver gives it
/// under the high-precision policy: numeric columns as exact text, timestamps
/// as UTC.
QVariant valueOf(unsigned oid, const char *text, int length);

/// The rows of one statement's result, read as the Qt driver reads them.
class ResultRows
{
public:
    explicit ResultRows(Result result);

    int rowCount() const;
    int columnCount() const { return int(m_types.size()); }
    const QList<QMetaType> &columnTypes() const { return m_types; }
    /// The columns' names and types as the Qt driver describes them.
    QSqlRecord record() const;
    /// A null of the column's type for a NULL.
    QVariant value(int row, int column) const;

private:
    Result m_result;
    QList<QMetaType> m_types;
    QList<unsigned> m_oids;
};

} // namespace db::pg

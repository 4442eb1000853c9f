#pragma once

#include "pgpipeline.h"

#include <QList>
#include <QMetaType>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;

namespace db {

/// A server-side cursor on PostgreSQL that hands out its rows in blocks, as
/// an Oracle cursor does: a grid shows the first rows of a large result
/// without reading it all. The cursor needs a transaction block; the owning
/// Database provides one. Values and types are those the Qt driver gives.
class CursorFetch
{
public:
    /// Declares the cursor for `sql` (placeholders $1, $2, ... declared as
    /// `types`) with `values` bound as parameters, apart from the text. With
    /// `firstRows`, reads those first rows at once and closes the cursor when
    /// the result has no more. Every row comes from the one cursor, so each
    /// row of the result is read once, in the one order the server gave it
    /// (equal sort values, a scan that starts where another one is, values
    /// that change from run to run). Throws DatabaseError with the server's
    /// text.
    CursorFetch(pg_conn *connection, const QByteArray &sql, const pg::Values &values, const pg::Types &types,
                int firstRows = 0);
    ~CursorFetch();
    CursorFetch(const CursorFetch &) = delete;
    CursorFetch &operator=(const CursorFetch &) = delete;

    /// Reads up to `count` more rows; returns how many came.
    int fetch(int count);
    void fetchAll();
    bool done() const { return m_done && !m_held; }

    const QStringList &fieldNames() const { return m_fieldNames; }
    const QList<QMetaType> &fieldTypes() const { return m_fieldTypes; }
    /// The columns as the Qt driver describes them (names and types).
    QSqlRecord record() const;
    const std::vector<QVariantList> &rows() const { return m_rows; }
    /// Closes the cursor on the server (all rows read or not).
    void release();

private:
    /// Takes the row description of a result, once.
    void describe(const void *result);
    QVariantList rowValues(const void *result, int row) const;
    /// One FETCH of `count` rows from the server.
    void read(int count);

    pg_conn *m_connection;
    QString m_name;
    bool m_declared = false;
    std::optional<QVariantList> m_held; // read ahead to know that more come
    QStringList m_fieldNames;
    QList<QMetaType> m_fieldTypes;
    QList<unsigned> m_typeOids;
    std::vector<QVariantList> m_rows;
    bool m_done = false;
    bool m_released = false;
};

} // namespace db

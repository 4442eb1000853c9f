/*
 * Runs a query through a server-side cursor and collects its rows in memory block by block. The
 * constructor declares the cursor and makes the first read; fetch() and fetchAll() then append to
 * the same row list until a short block marks the end. The first result also fixes the column
 * names and types that later rows are decoded with. The cursor lives inside a transaction block
 * that the caller must have begun, and the connection must outlive this object. After release()
 * the rows already read stay available, but no more can come.
 */
#include "cursorfetch.h"

#include "pgconnection.h"

#include <db/databaseerror.h>

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlField>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace db {

namespace {

using pg::Result;

// Call it right after the statement: libpq keeps only the latest error text of a connection. A
// lost connection raises its own error, so callers can tell it from a refused statement.
void check(PGconn *connection, const Result &result, ExecStatusType wanted, const QString &statement)
{
    if (PQresultStatus(result.get()) == wanted)
        return;
    const QString text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    if (pg::connectionLost(connection))
        throw pg::lostConnection(statement, text);
    throw DatabaseError(text, statement);
}

} // namespace

CursorFetch::CursorFetch(pg_conn *connection, const QByteArray &sql, const pg::Values &values, const pg::Types &types,
                         int firstRows)
    : m_connection(connection)
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("The connection is not a PostgreSQL connection"));
    // The counter is shared by the whole process, so two cursors open on one connection do not
    // clash in name.
    static QAtomicInt counter;
    m_name = QStringLiteral("talvo_cursor_%1").arg(counter.fetchAndAddRelaxed(1) + 1);

    std::vector<const char *> pointers;
    // The pointers lead into the byte arrays of `values`, which must stay alive through the call;
    // a null pointer sends SQL NULL.
    for (const std::optional<QByteArray> &value : values)
        pointers.push_back(value ? value->constData() : nullptr);
    // Without types the server infers them. Otherwise libpq reads one for each value, so `types`
    // must be at least as long as `values`.
    const Oid *typeOids = types.empty() ? nullptr : types.data();
    const QByteArray statement = "DECLARE " + m_name.toLatin1() + " NO SCROLL CURSOR FOR " + sql;
    Result declared(PQexecParams(m_connection, statement.constData(), int(pointers.size()), typeOids, pointers.data(),
                                 nullptr, nullptr, 0));
    check(m_connection, declared, PGRES_COMMAND_OK, QString::fromUtf8(statement));
    m_declared = true;
    // The cursor still stands before its first row, so a fetch of 0 brings no rows but does bring
    // the column description.
    if (firstRows <= 0) {
        fetch(0);
        return;
    }
    // One row past the first ones tells whether there are more; without
    // more the cursor closes at once.
    read(firstRows + 1);
    // With firstRows 50 the read asked for 51. If 51 came, the last is held back and 50 show; if
    // 50 or fewer came, the result is complete.
    if (m_rows.size() > std::size_t(firstRows)) {
        m_held = std::move(m_rows.back());
        m_rows.pop_back();
    } else {
        release();
    }
}

void CursorFetch::describe(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    if (!m_fieldNames.isEmpty())
        return;
    for (int column = 0; column < PQnfields(r); ++column) {
        m_fieldNames << QString::fromUtf8(PQfname(r, column));
        m_typeOids << unsigned(PQftype(r, column));
        m_fieldTypes << pg::metaTypeOf(m_typeOids.last());
    }
}

QVariantList CursorFetch::rowValues(const void *result, int row) const
{
    const auto *r = static_cast<const PGresult *>(result);
    QVariantList values;
    values.reserve(m_fieldNames.size());
    for (int column = 0; column < m_fieldNames.size(); ++column) {
        // A NULL still carries its column's type.
        if (PQgetisnull(r, row, column))
            values << QVariant(m_fieldTypes.at(column), nullptr);
        else
            values << pg::valueOf(m_typeOids.at(column), PQgetvalue(r, row, column), PQgetlength(r, row, column));
    }
    return values;
}

CursorFetch::~CursorFetch()
{
    release();
}

int CursorFetch::fetch(int count)
{
    if (done() && count > 0)
        return 0;
    const std::size_t before = m_rows.size();
    // The held row was already taken from the server, so it must come before anything read now.
    // With count 1000 it is followed by a read of 999.
    if (m_held && count > 0) {
        m_rows.push_back(std::move(*m_held));
        m_held.reset();
        --count;
        // Stop here: to PostgreSQL a fetch of 0 means the current row again, not no rows.
        if (count == 0)
            return 1;
    }
    if (!m_done)
        read(count);
    return int(m_rows.size() - before);
}

void CursorFetch::read(int count)
{
    const QString statement = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(m_name);
    Result result(PQexec(m_connection, statement.toUtf8().constData()));
    check(m_connection, result, PGRES_TUPLES_OK, statement);
    PGresult *r = result.get();
    describe(r);
    const int rows = PQntuples(r);
    m_rows.reserve(m_rows.size() + std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        m_rows.push_back(rowValues(r, row));
    // A full block leaves the end open: a result of exactly 1000 rows read by 1000 needs a second,
    // empty read to finish.
    if (count > 0 && rows < count)
        m_done = true;
}

QSqlRecord CursorFetch::record() const
{
    QSqlRecord columns;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        columns.append(QSqlField(m_fieldNames.at(i), m_fieldTypes.at(i)));
    return columns;
}

void CursorFetch::fetchAll()
{
    while (!done())
        fetch(1000);
}

void CursorFetch::release()
{
    if (m_released)
        return;
    // Set first, so a later call, such as the destructor's, does nothing.
    m_released = true;
    m_done = true;
    m_held.reset();
    PGconn *pg = m_connection;
    // The cursor is gone already when its transaction ended.
    if (m_declared && PQtransactionStatus(pg) == PQTRANS_INTRANS) {
        // In a failed block the server would refuse CLOSE, hence the test for a healthy one. The
        // outcome is not checked, as this also runs from the destructor.
        const QString statement = QStringLiteral("CLOSE ") + m_name;
        Result closed(PQexec(pg, statement.toUtf8().constData()));
    }
}

} // namespace db

#include "cursorfetch.h"

#include "pgconnection.h"
#include "shownrows.h"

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

void check(PGconn *connection, const Result &result, ExecStatusType wanted, const QString &statement)
{
    if (PQresultStatus(result.get()) == wanted)
        return;
    const QString text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    if (pg::connectionLost(connection))
        throw pg::lostConnection(statement, text);
    throw DatabaseError(text, statement);
}

// A row as the server sent it, to know it again.
QByteArray rowKey(const PGresult *result, int row)
{
    QByteArray key;
    for (int column = 0; column < PQnfields(result); ++column)
        ShownRows::appendKey(key, PQgetisnull(result, row, column) ? nullptr : PQgetvalue(result, row, column),
                             PQgetlength(result, row, column));
    return key;
}

} // namespace

CursorFetch::CursorFetch(pg_conn *connection, const QByteArray &sql, const pg::Values &values, const pg::Types &types,
                         int firstRows)
    : m_connection(connection)
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("The connection is not a PostgreSQL connection"));
    static QAtomicInt counter;
    m_name = QStringLiteral("talvo_cursor_%1").arg(counter.fetchAndAddRelaxed(1) + 1);

    std::vector<const char *> pointers;
    for (const std::optional<QByteArray> &value : values)
        pointers.push_back(value ? value->constData() : nullptr);
    const Oid *typeOids = types.empty() ? nullptr : types.data();
    if (firstRows > 0) {
        const QByteArray first =
            "SELECT * FROM (\n" + sql + "\n) talvo_first_rows LIMIT " + QByteArray::number(firstRows + 1);
        Result head(PQexecParams(m_connection, first.constData(), int(pointers.size()), typeOids, pointers.data(),
                                 nullptr, nullptr, 0));
        check(m_connection, head, PGRES_TUPLES_OK, QString::fromUtf8(first));
        describe(head.get());
        const int rows = std::min(PQntuples(head.get()), firstRows);
        for (int row = 0; row < rows; ++row)
            m_rows.push_back(rowValues(head.get(), row));
        if (PQntuples(head.get()) <= firstRows) {
            m_done = true;
            return;
        }
        m_shown = std::make_unique<ShownRows>();
        for (int row = 0; row < rows; ++row)
            m_shown->shown(rowKey(head.get(), row));
    }
    const QByteArray statement = "DECLARE " + m_name.toLatin1() + " NO SCROLL CURSOR FOR " + sql;
    Result declared(PQexecParams(m_connection, statement.constData(), int(pointers.size()), typeOids, pointers.data(),
                                 nullptr, nullptr, 0));
    check(m_connection, declared, PGRES_COMMAND_OK, QString::fromUtf8(statement));
    m_declared = true;
    if (!m_shown)
        fetch(0);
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
    if (m_done && count > 0)
        return 0;
    PGconn *pg = m_connection;
    const std::size_t before = m_rows.size();
    const QString statement = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(m_name);
    // Rows shown already are passed over: read on until `count` new ones came.
    do {
        Result result(PQexec(pg, statement.toUtf8().constData()));
        check(pg, result, PGRES_TUPLES_OK, statement);
        PGresult *r = result.get();
        describe(r);
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row) {
            if (m_shown && m_shown->needsKeys())
                m_shown->take(rowKey(r, row), rowValues(r, row), m_rows);
            else
                m_rows.push_back(rowValues(r, row));
        }
        if (count > 0 && rows < count) {
            m_done = true;
            if (m_shown)
                m_shown->end(m_rows);
        }
    } while (count > 0 && !m_done && m_rows.size() - before < std::size_t(count));
    return int(m_rows.size() - before);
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
    while (!m_done)
        fetch(1000);
}

void CursorFetch::release()
{
    if (m_released)
        return;
    m_released = true;
    m_done = true;
    PGconn *pg = m_connection;
    // The cursor is gone already when its transaction ended.
    if (m_declared && PQtransactionStatus(pg) == PQTRANS_INTRANS) {
        const QString statement = QStringLiteral("CLOSE ") + m_name;
        Result closed(PQexec(pg, statement.toUtf8().constData()));
    }
}

} // namespace db

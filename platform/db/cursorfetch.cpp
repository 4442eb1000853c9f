#include "cursorfetch.h"

#include "databaseerror.h"
#include "pgconnection.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlField>

#include <libpq-fe.h>

#include <memory>

namespace db {

namespace {

using pg::Result;

void check(PGconn *connection, const Result &result, ExecStatusType wanted, const QString &statement)
{
    if (PQresultStatus(result.get()) != wanted)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(connection)).trimmed(), statement);
}

} // namespace

CursorFetch::CursorFetch(pg_conn *connection, const QByteArray &sql, const pg::Values &values,
                         const pg::Types &types)
    : m_connection(connection)
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("The connection is not a PostgreSQL connection"));
    static QAtomicInt counter;
    m_name = QStringLiteral("talvo_cursor_%1").arg(counter.fetchAndAddRelaxed(1) + 1);

    const QByteArray statement = "DECLARE " + m_name.toLatin1() + " NO SCROLL CURSOR FOR " + sql;
    std::vector<const char *> pointers;
    for (const std::optional<QByteArray> &value : values)
        pointers.push_back(value ? value->constData() : nullptr);
    Result declared(PQexecParams(m_connection, statement.constData(), int(pointers.size()),
                                 types.empty() ? nullptr : types.data(), pointers.data(), nullptr, nullptr, 0));
    check(m_connection, declared, PGRES_COMMAND_OK, QString::fromUtf8(statement));
    fetch(0);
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
    const QString statement = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(m_name);
    Result result(PQexec(pg, statement.toUtf8().constData()));
    check(pg, result, PGRES_TUPLES_OK, statement);
    PGresult *r = result.get();
    if (m_fieldNames.isEmpty()) {
        for (int column = 0; column < PQnfields(r); ++column) {
            m_fieldNames << QString::fromUtf8(PQfname(r, column));
            m_typeOids << unsigned(PQftype(r, column));
            m_fieldTypes << pg::metaTypeOf(m_typeOids.last());
        }
    }
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        values.reserve(m_fieldNames.size());
        for (int column = 0; column < m_fieldNames.size(); ++column) {
            if (PQgetisnull(r, row, column))
                values << QVariant(m_fieldTypes.at(column), nullptr);
            else
                values << pg::valueOf(m_typeOids.at(column), PQgetvalue(r, row, column), PQgetlength(r, row, column));
        }
        m_rows.push_back(std::move(values));
    }
    if (count > 0 && rows < count)
        m_done = true;
    return rows;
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
    if (PQtransactionStatus(pg) == PQTRANS_INTRANS) {
        const QString statement = QStringLiteral("CLOSE ") + m_name;
        Result closed(PQexec(pg, statement.toUtf8().constData()));
    }
}

} // namespace db

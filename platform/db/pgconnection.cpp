#include "pgconnection.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace db::pg {

namespace {

struct ClearResult {
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

QString failure(PGconn *conn, const PGresult *result)
{
    if (!result)
        return QString::fromUtf8(PQerrorMessage(conn)) + QStringLiteral(" QPSQL: Unable to create query");
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {};
    return QString::fromUtf8(PQresultErrorMessage(result))
           + QStringLiteral("(%1) QPSQL: Unable to create query")
                 .arg(QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
}

} // namespace

pg_conn *nativeHandle(const QSqlDatabase &connection)
{
    if (!connection.isOpen() || connection.driverName() != u"QPSQL")
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    // The driver registers the type under libpq's struct name or its typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

bool inTransactionBlock(const QSqlDatabase &connection)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

quint64 sessionKey(const QSqlDatabase &connection)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return 0;
    // The pointer alone could be reused by a later connection; the backend's
    // process id tells the sessions apart.
    return (quint64(quintptr(conn)) << 20) ^ quint64(PQbackendPID(conn));
}

QString exec(const QSqlDatabase &connection, const QString &sql)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return QStringLiteral("Not connected");
    const Result result(PQexec(conn, sql.toUtf8().constData()));
    return failure(conn, result.get());
}

QString execParams(const QSqlDatabase &connection, const QString &sql, const QStringList &values)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return QStringLiteral("Not connected");
    std::vector<QByteArray> utf8;
    std::vector<const char *> pointers;
    utf8.reserve(std::size_t(values.size()));
    for (const QString &value : values) {
        utf8.push_back(value.toUtf8());
        pointers.push_back(value.isNull() ? nullptr : utf8.back().constData());
    }
    const Result result(PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr, pointers.data(),
                                     nullptr, nullptr, 0));
    return failure(conn, result.get());
}

} // namespace db::pg

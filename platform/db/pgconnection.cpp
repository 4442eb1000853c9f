#include "pgconnection.h"

#include "pgpipeline.h"
#include "pgstatements.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace db::pg {

pg_conn *nativeHandle(const QSqlDatabase &connection)
{
    if (!connection.isOpen() || connection.driverName() != u"QPSQL")
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    // The driver registers the type under libpq's struct name or its typedef.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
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
    return sessionKey(nativeHandle(connection));
}

QString exec(const QSqlDatabase &connection, const QString &sql)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return QStringLiteral("Not connected");
    const Result result(PQexec(conn, sql.toUtf8().constData()));
    return failureText(conn, result.get());
}

} // namespace db::pg

#include "pgconnection.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace db::pg {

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

} // namespace db::pg

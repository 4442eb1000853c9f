/*
 * Reaches through a Qt connection to the libpq connection underneath and answers questions about
 * its session. The lookup comes in two strengths: one needs the connection to be open, the other
 * also works after the session has died, which the session key and the loss check depend on.
 */
#include "pgconnection.h"

#include "pgpipeline.h"
#include "pgstatements.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace db::pg {

namespace {

// The libpq connection, also one whose session is gone (the driver counts
// that one as closed).
PGconn *driverHandle(const QSqlDatabase &connection)
{
    if (!connection.isValid() || connection.driverName() != u"QPSQL")
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    // The driver registers the type under libpq's struct name or its typedef.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so its data is the address of a PGconn pointer and
    // needs one more dereference.
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

pg_conn *nativeHandle(const QSqlDatabase &connection)
{
    return connection.isOpen() ? driverHandle(connection) : nullptr;
}

bool inTransactionBlock(const QSqlDatabase &connection)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    // A command still in progress (PQTRANS_ACTIVE) is neither state and gives false.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

quint64 sessionKey(const QSqlDatabase &connection)
{
    return sessionKey(driverHandle(connection)); // also for a session found gone
}

bool connectionLost(pg_conn *connection)
{
    return connection && PQstatus(connection) == CONNECTION_BAD;
}

bool connectionLost(const QSqlDatabase &connection)
{
    return connectionLost(driverHandle(connection));
}

DatabaseError lostConnection(const QString &statement, const QString &driverText)
{
    QString details = statement;
    // The line break appears only between two texts; with an empty statement the details are the
    // driver's text alone.
    if (!driverText.trimmed().isEmpty())
        details += (details.isEmpty() ? QString() : QStringLiteral("\n")) + driverText.trimmed();
    return DatabaseError(QStringLiteral("The connection to the database was lost"), details);
}

QString exec(const QSqlDatabase &connection, const QString &sql)
{
    PGconn *conn = nativeHandle(connection);
    if (!conn)
        return QStringLiteral("Not connected");
    // PQexec returns the result of the last statement it ran, which is the failed one after an
    // error.
    const Result result(PQexec(conn, sql.toUtf8().constData()));
    return failureText(conn, result.get());
}

} // namespace db::pg

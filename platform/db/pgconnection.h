#pragma once

#include <db/databaseerror.h>

#include <QSqlDatabase>
#include <QStringList>

struct pg_conn;

namespace db::pg {

/// The libpq connection behind a Qt connection of the PostgreSQL driver;
/// nullptr for another driver or a closed connection.
pg_conn *nativeHandle(const QSqlDatabase &connection);

/// True inside a transaction block on the server, whoever opened it (the
/// host included), also when that block has already failed.
bool inTransactionBlock(const QSqlDatabase &connection);

/// Identifies the server session behind the connection: the same value for
/// as long as that session lives, a new one after a reconnect.
quint64 sessionKey(const QSqlDatabase &connection);

/// True once the server session behind a PostgreSQL connection is gone.
bool connectionLost(const QSqlDatabase &connection);
bool connectionLost(pg_conn *connection);

/// The error every path reports once the session is gone: the statement and
/// the driver's own text as details.
DatabaseError lostConnection(const QString &statement, const QString &driverText);

/// Runs SQL text of one or more statements in one round trip; they stop at
/// the first failure. Returns the failure as the Qt driver words it (the
/// server's message, then the state code), or an empty text.
QString exec(const QSqlDatabase &connection, const QString &sql);

} // namespace db::pg

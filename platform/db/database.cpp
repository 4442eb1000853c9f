/*
 * Manages a database session that is either borrowed from the host through a handle or opened here
 * from the parameter lines. Work goes through connection(), which connects on demand, while
 * liveConnection() only looks up what is there. Transactions have two possible owners: the caller,
 * marked by m_ownTransaction, and the open cursors, which are counted and share one block marked
 * by m_cursorBlockOwned. Ownership can pass between them without ending the block on the server.
 * Open queries are registered here so that they can be closed before the connection goes, or read
 * to the end before a transaction ends.
 */
#include "database.h"

#include "pgconnection.h"
#include "statementcache.h"

#include <db/databaseerror.h>
#include <db/handleregistry.h>
#include <db/query.h>

#include <QSqlDriver>
#include <QSqlError>

namespace db {

namespace {

// Holds the Database objects now alive, in order of construction; they enter and leave by
// constructor and destructor, and the list does not own them.
QList<Database *> &components()
{
    static QList<Database *> list;
    return list;
}

// "SERVER NAME" is either a plain database name or libpq-style key=value
// pairs; host, port and the rest default to the PG* environment.
void applyServerName(QSqlDatabase &connection, const QString &serverName)
{
    // For example, "host=db1 port=5433 dbname=app sslmode=require" sets host, port and database
    // name and passes "sslmode=require" on as an option. Options are joined by semicolons, the
    // form Qt expects.
    if (!serverName.contains(u'=')) {
        if (!serverName.isEmpty())
            connection.setDatabaseName(serverName);
        return;
    }
    QStringList options;
    for (const QString &pair : serverName.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = pair.left(eq).trimmed().toLower();
        const QString value = pair.mid(eq + 1).trimmed();
        if (key == u"dbname")
            connection.setDatabaseName(value);
        else if (key == u"host")
            connection.setHostName(value);
        else if (key == u"port")
            connection.setPort(value.toInt());
        else if (key == u"user")
            connection.setUserName(value);
        else
            options << pair;
    }
    connection.setConnectOptions(options.join(u';'));
}

} // namespace

Database::Database(const QString &databaseName, QObject *parent) : QObject(parent), m_databaseName(databaseName)
{
    components().append(this);
}

// The connection is closed before its name is removed, because Qt wants no open use of a
// connection at removal. A borrowed connection is only let go.
Database::~Database()
{
    close();
    components().removeAll(this);
    if (QSqlDatabase::contains(ownConnectionName()))
        QSqlDatabase::removeDatabase(ownConnectionName());
}

// When names repeat, the object constructed first wins.
Database *Database::find(const QString &name)
{
    for (Database *db : components()) {
        if (db->m_databaseName.compare(name, Qt::CaseInsensitive) == 0)
            return db;
    }
    return nullptr;
}

QString Database::param(const QString &name) const
{
    for (const QString &line : m_params) {
        // Only the first equals sign splits the line, so "SERVER NAME=host=db1 port=5433" gives
        // the whole "host=db1 port=5433".
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::attach(quint32 handle)
{
    // Resolving first keeps the earlier state when the handle is refused.
    HandleRegistry::instance().connectionFor(handle, m_sessionName);
    if (m_ownConnectionOpen)
        close();
    // The transaction and cursor state described the earlier session, so it starts afresh with the
    // new handle.
    m_handle = handle;
    m_ownTransaction = false;
    m_cursorBlocks = 0;
    m_cursorBlockOwned = false;
}

// Only forgets the handle: the host's connection stays open and any transaction on it goes on.
void Database::detach()
{
    m_handle = 0;
    m_ownTransaction = false;
    m_cursorBlocks = 0;
    m_cursorBlockOwned = false;
}

bool Database::isConnected() const
{
    return m_handle != 0 || m_ownConnectionOpen;
}

void Database::open()
{
    if (!isConnected())
        connectByItself();
}

void Database::close()
{
    // Queries close first, while the connection they run on can still be reached.
    closeDataSets();
    if (m_handle != 0) {
        detach();
        return;
    }
    if (m_ownConnectionOpen) {
        QSqlDatabase own = QSqlDatabase::database(ownConnectionName(), false);
        // The session key is taken from the open connection, so cached statements are dropped
        // before it closes.
        StatementCache::forget(pg::sessionKey(own));
        own.close();
        m_ownConnectionOpen = false;
        m_ownTransaction = false;
    }
}

void Database::closeDataSets()
{
    // Works on a copy, since a query that closes may take itself off the list through
    // removeDataSet().
    const QList<Query *> open = m_dataSets;
    for (Query *query : open)
        query->close();
    m_dataSets.clear();
}

QSqlDatabase Database::connection()
{
    if (!isConnected())
        connectByItself();
    return liveConnection();
}

QSqlDatabase Database::liveConnection() const
{
    // The false keeps Qt from opening a closed connection as a side effect of the lookup.
    if (m_handle != 0)
        return QSqlDatabase::database(HandleRegistry::instance().connectionFor(m_handle, m_sessionName), false);
    if (m_ownConnectionOpen)
        return QSqlDatabase::database(ownConnectionName(), false);
    return {};
}

// Reads the driver of the real connection, so it connects first when there is none.
bool Database::needsOracleTranslation()
{
    return connection().driverName() == u"QPSQL";
}

bool Database::inTransaction() const
{
    const QSqlDatabase c = liveConnection();
    // With a native handle the session's own state decides, so a block begun by the host or by a
    // cursor counts too. The flag serves other drivers.
    if (pg::nativeHandle(c))
        return pg::inTransactionBlock(c);
    return m_ownTransaction;
}

void Database::startTransaction()
{
    // The block the open cursors began becomes the transaction.
    if (m_cursorBlockOwned) {
        // No statement is sent: the block is already open, and clearing the cursors' mark keeps
        // endCursorBlock() from committing it when the last cursor closes.
        m_cursorBlockOwned = false;
        m_ownTransaction = true;
        return;
    }
    throwKeptFailure();
    if (inTransaction())
        throw DatabaseError(QStringLiteral("A transaction is already active"));
    QSqlDatabase c = connection();
    if (!c.transaction())
        failTransactionStatement(c.lastError().text(), QStringLiteral("start transaction"));
    m_ownTransaction = true;
}

void Database::commit()
{
    // Without a transaction of its own this does nothing, so a block that the host began is not
    // committed here.
    if (!m_ownTransaction)
        return;
    drainCursors();
    // Cleared before the statement runs, so a failed commit does not leave the object believing it
    // still has a transaction.
    m_ownTransaction = false;
    QSqlDatabase c = connection();
    if (!c.commit())
        failTransactionStatement(c.lastError().text(), QStringLiteral("commit"));
}

void Database::rollback()
{
    // Follows the same order as commit(): rows are drained while the block still exists, then the
    // flag falls, then the statement runs.
    if (!m_ownTransaction)
        return;
    drainCursors();
    m_ownTransaction = false;
    QSqlDatabase c = connection();
    if (!c.rollback())
        failTransactionStatement(c.lastError().text(), QStringLiteral("rollback"));
}

// Does not return. It looks at the live connection rather than connection(), so reporting a
// failure cannot open a new session.
void Database::failTransactionStatement(const QString &driverText, const QString &statement)
{
    if (pg::connectionLost(liveConnection()))
        throw pg::lostConnection(statement, driverText);
    throw DatabaseError(driverText, statement);
}

void Database::keepFailure(const DatabaseError &error)
{
    // The first failure wins; later ones are dropped until it has been raised.
    if (!m_keptFailure)
        m_keptFailure = error;
}

void Database::throwKeptFailure()
{
    if (!m_keptFailure)
        return;
    // Emptied before the throw, so one failure is raised once.
    const DatabaseError error = *std::exchange(m_keptFailure, std::nullopt);
    throw error;
}

// Needs an open block, as the server refuses SAVEPOINT outside one. The savepoint marks where the
// adopted transaction starts, so that giveBackCursorBlock() can undo it without losing the work or
// cursors before it.
void Database::adoptCursorBlock()
{
    if (const QString error = pg::exec(connection(), QStringLiteral("SAVEPOINT talvo_transaction")); !error.isEmpty())
        failTransactionStatement(error, QStringLiteral("SAVEPOINT talvo_transaction"));
    m_cursorBlockOwned = false;
    m_ownTransaction = true;
}

void Database::giveBackCursorBlock()
{
    if (!m_ownTransaction)
        return; // a failed commit ended it
    m_ownTransaction = false;
    // ROLLBACK TO leaves the savepoint in place, so RELEASE must follow to remove it.
    const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT talvo_transaction; RELEASE SAVEPOINT talvo_transaction");
    if (const QString error = pg::exec(connection(), undo); !error.isEmpty())
        failTransactionStatement(error, undo);
    // Cursors are still open and need the block, so it becomes theirs again and endCursorBlock()
    // commits it after the last one.
    if (m_cursorBlocks > 0) {
        m_cursorBlockOwned = true;
        return;
    }
    // What ran before the guard was no part of it: it stays.
    if (const QString error = pg::exec(connection(), QStringLiteral("COMMIT")); !error.isEmpty()) {
        try {
            failTransactionStatement(error, QStringLiteral("COMMIT"));
        } catch (const DatabaseError &failure) {
            // Kept instead of thrown, so the caller's undo completes; startTransaction() raises it
            // when it next has to begin a block.
            keepFailure(failure);
        }
    }
}

void Database::beginCursorBlock()
{
    // Only the first cursor may begin a block. With two cursors the count goes 0, 1, 2 with one
    // BEGIN, then 2, 1, 0 with one COMMIT.
    if (m_cursorBlocks++ > 0)
        return;
    QSqlDatabase c = connection();
    // A block that is there (the host's or the library's) holds the cursor.
    if (pg::inTransactionBlock(c))
        return;
    if (const QString error = pg::exec(c, QStringLiteral("BEGIN")); !error.isEmpty()) {
        // No cursor came of this call, so its count is taken back before the error goes out.
        --m_cursorBlocks;
        failTransactionStatement(error, QStringLiteral("BEGIN"));
    }
    m_cursorBlockOwned = true;
}

void Database::endCursorBlock()
{
    // The count may already be 0, since attach() and detach() reset it while cursors can still be
    // open.
    if (m_cursorBlocks > 0)
        --m_cursorBlocks;
    // Commits only a block that the cursors still own. If startTransaction() took it over, the
    // mark is gone and the transaction goes on.
    if (m_cursorBlocks > 0 || !std::exchange(m_cursorBlockOwned, false))
        return;
    if (const QString error = pg::exec(connection(), QStringLiteral("COMMIT")); !error.isEmpty())
        failTransactionStatement(error, QStringLiteral("COMMIT"));
}

// Ending the transaction closes the cursors: their rows are read first, as
// an Oracle cursor reads on across a commit.
void Database::drainCursors()
{
    const QList<Query *> open = m_dataSets;
    for (Query *query : open)
        query->drainCursor();
}

void Database::addDataSet(Query *query)
{
    if (!m_dataSets.contains(query))
        m_dataSets.append(query);
}

void Database::removeDataSet(Query *query)
{
    m_dataSets.removeAll(query);
}

QString Database::ownConnectionName() const
{
    // The object's address keeps apart two Database objects with the same database name.
    return QStringLiteral("talvo-own-%1-%2").arg(m_databaseName).arg(quintptr(this), 0, 16);
}

void Database::connectByItself()
{
    const QString name = ownConnectionName();
    // A reopened Database uses its registered connection again; adding the name a second time
    // would replace it.
    QSqlDatabase c = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    applyServerName(c, param(QStringLiteral("SERVER NAME")));
    // Applied after the server name, so USER NAME overrides a "user=" given there.
    if (const QString user = param(QStringLiteral("USER NAME")); !user.isEmpty())
        c.setUserName(user);
    c.setPassword(param(QStringLiteral("PASSWORD")));
    if (!c.open()) {
        // libpq's text names the server and the account, never the password.
        const QString text = c.lastError().text();
        c.setPassword({});
        throw DatabaseError(text, QStringLiteral("connect \"%1\"").arg(m_databaseName));
    }
    // The connection object needs the password only to open, so it is cleared after success as
    // well as after failure.
    c.setPassword({});
    // Set before the callback, which may call connection(): with the flag still down, that would
    // connect again from within.
    m_ownConnectionOpen = true;
    m_ownTransaction = false;
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect(*this);
    } catch (...) {
        // A failed callback undoes the connect, so the object is disconnected again when the error
        // reaches the caller.
        closeDataSets();
        c.close();
        m_ownConnectionOpen = false;
        throw;
    }
}

} // namespace db

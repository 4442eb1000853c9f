#include "database.h"

#include "cursorfetch.h"

#include "databaseerror.h"
#include "handleregistry.h"
#include "query.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

QList<Database *> &components()
{
    static QList<Database *> list;
    return list;
}

// "SERVER NAME" is either a plain database name or libpq-style key=value
// pairs; host, port and the rest default to the PG* environment.
void applyServerName(QSqlDatabase &connection, const QString &serverName)
{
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

Database::Database(const QString &databaseName, QObject *parent)
    : QObject(parent), m_databaseName(databaseName)
{
    components().append(this);
}

Database::~Database()
{
    close();
    components().removeAll(this);
    if (QSqlDatabase::contains(ownConnectionName()))
        QSqlDatabase::removeDatabase(ownConnectionName());
}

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
    m_handle = handle;
    m_inTransaction = false;
    m_cursorBlocks = 0;
    m_cursorBlockOwned = false;
}

void Database::detach()
{
    m_handle = 0;
    m_inTransaction = false;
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
    closeDataSets();
    if (m_handle != 0) {
        detach();
        return;
    }
    if (m_ownConnectionOpen) {
        QSqlDatabase::database(ownConnectionName(), false).close();
        m_ownConnectionOpen = false;
        m_inTransaction = false;
    }
}

void Database::closeDataSets()
{
    const QList<Query *> open = m_dataSets;
    for (Query *query : open)
        query->close();
    m_dataSets.clear();
}

QSqlDatabase Database::connection()
{
    if (m_handle != 0)
        return QSqlDatabase::database(HandleRegistry::instance().connectionFor(m_handle, m_sessionName), false);
    if (!m_ownConnectionOpen)
        connectByItself();
    return QSqlDatabase::database(ownConnectionName(), false);
}

bool Database::needsOracleTranslation()
{
    return connection().driverName() == u"QPSQL";
}

void Database::startTransaction()
{
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("A transaction is already active"));
    // The block the open cursors began becomes the transaction.
    if (m_cursorBlockOwned) {
        m_cursorBlockOwned = false;
        m_inTransaction = true;
        return;
    }
    QSqlDatabase c = connection();
    if (!c.transaction())
        throw DatabaseError(c.lastError().text(), QStringLiteral("start transaction"));
    m_inTransaction = true;
}

void Database::commit()
{
    drainCursors();
    QSqlDatabase c = connection();
    m_inTransaction = false;
    if (!c.commit())
        throw DatabaseError(c.lastError().text(), QStringLiteral("commit"));
}

void Database::rollback()
{
    drainCursors();
    QSqlDatabase c = connection();
    m_inTransaction = false;
    if (!c.rollback())
        throw DatabaseError(c.lastError().text(), QStringLiteral("rollback"));
}

void Database::beginCursorBlock()
{
    if (m_cursorBlocks++ > 0 || m_inTransaction)
        return;
    QSqlDatabase c = connection();
    // A block the host began on its connection stays the host's.
    if (db::inTransactionBlock(c))
        return;
    QSqlQuery begin(c);
    if (!begin.exec(QStringLiteral("BEGIN"))) {
        --m_cursorBlocks;
        throw DatabaseError(begin.lastError().text(), QStringLiteral("BEGIN"));
    }
    m_cursorBlockOwned = true;
}

void Database::endCursorBlock()
{
    if (m_cursorBlocks > 0)
        --m_cursorBlocks;
    if (m_cursorBlocks > 0 || !m_cursorBlockOwned)
        return;
    m_cursorBlockOwned = false;
    QSqlQuery commit(connection());
    if (!commit.exec(QStringLiteral("COMMIT")))
        throw DatabaseError(commit.lastError().text(), QStringLiteral("COMMIT"));
}

// Ending the transaction would close the cursors: their rows are read first,
// as an Oracle cursor reads on across a commit.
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
    return QStringLiteral("talvo-own-%1-%2").arg(m_databaseName).arg(quintptr(this), 0, 16);
}

void Database::connectByItself()
{
    const QString name = ownConnectionName();
    QSqlDatabase c = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    applyServerName(c, param(QStringLiteral("SERVER NAME")));
    if (const QString user = param(QStringLiteral("USER NAME")); !user.isEmpty())
        c.setUserName(user);
    c.setPassword(param(QStringLiteral("PASSWORD")));
    if (!c.open()) {
        // libpq's text names the server and the account, never the password.
        const QString text = c.lastError().text();
        c.setPassword({});
        throw DatabaseError(text, QStringLiteral("connect \"%1\"").arg(m_databaseName));
    }
    c.setPassword({});
    m_ownConnectionOpen = true;
    m_inTransaction = false;
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect(*this);
    } catch (...) {
        closeDataSets();
        c.close();
        m_ownConnectionOpen = false;
        throw;
    }
}

} // namespace db

#include "handleregistry.h"

#include "pgconnection.h"
#include "statementcache.h"

#include <db/databaseerror.h>

#include <QSqlDatabase>

namespace db {

HandleRegistry &HandleRegistry::instance()
{
    static HandleRegistry registry;
    return registry;
}

quint32 HandleRegistry::registerConnection(const QString &connectionName, const QString &sessionName)
{
    const quint32 handle = ++m_lastHandle;
    m_entries.insert(handle, Entry{connectionName, sessionName});
    return handle;
}

void HandleRegistry::unregisterConnection(quint32 handle)
{
    const auto it = m_entries.constFind(handle);
    if (it == m_entries.constEnd())
        return;
    // The host ends the session: what the library planned on it goes too.
    if (QSqlDatabase::contains(it->connectionName))
        StatementCache::forget(pg::sessionKey(QSqlDatabase::database(it->connectionName, false)));
    m_entries.erase(it);
}

QString HandleRegistry::connectionFor(quint32 handle, const QString &sessionName) const
{
    const auto it = m_entries.constFind(handle);
    if (it == m_entries.constEnd())
        throw DatabaseError(
            QStringLiteral("Invalid database handle: %1 is not a handle of an open connection").arg(handle));
    if (it->sessionName.compare(sessionName, Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("Invalid database handle: %1 belongs to session \"%2\", not \"%3\"")
                                .arg(handle)
                                .arg(it->sessionName, sessionName));
    // A connection the host removed behind a handle it left registered: Qt
    // would only say "Driver not loaded", twice.
    if (!QSqlDatabase::contains(it->connectionName))
        throw DatabaseError(QStringLiteral("The host's connection of handle %1 is no longer open").arg(handle));
    return it->connectionName;
}

} // namespace db

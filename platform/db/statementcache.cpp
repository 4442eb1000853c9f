#include "statementcache.h"

namespace db {

StatementCache &StatementCache::forSession(quint64 sessionKey)
{
    static QHash<quint64, StatementCache> caches;
    return caches[sessionKey];
}

QStringList StatementCache::add(const QString &key, const QString &name)
{
    QStringList dropped;
    if (m_names.size() >= limit) {
        dropped = m_names.values();
        m_names.clear();
    }
    m_names.insert(key, name);
    return dropped;
}

} // namespace db

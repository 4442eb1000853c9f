/*
 * Keeps a cache of statement plans for each session key in one map shared by the process. A
 * reference from forSession holds only until that map next changes.
 */
#include "statementcache.h"

namespace db {

namespace {

QHash<quint64, StatementCache> &caches()
{
    static QHash<quint64, StatementCache> bySession;
    return bySession;
}

} // namespace

StatementCache &StatementCache::forSession(quint64 sessionKey)
{
    return caches()[sessionKey];
}

void StatementCache::forget(quint64 sessionKey)
{
    caches().remove(sessionKey);
}

qsizetype StatementCache::sessionCount()
{
    return caches().size();
}

StatementPlan *StatementCache::find(const QString &key)
{
    const auto it = m_plans.find(key);
    // The pointer leads into the map itself, so it must not be kept across add or clear.
    return it == m_plans.end() ? nullptr : &*it;
}

QList<QByteArray> StatementCache::add(const QString &key, StatementPlan plan)
{
    QList<QByteArray> dropped;
    // Tested before the insert, so at most 500 plans are held; plans never prepared have no name
    // to drop.
    if (m_plans.size() >= limit) {
        for (const StatementPlan &old : std::as_const(m_plans)) {
            if (old.prepared)
                dropped << old.name;
        }
        m_plans.clear();
    }
    m_plans.insert(key, std::move(plan));
    return dropped;
}

} // namespace db

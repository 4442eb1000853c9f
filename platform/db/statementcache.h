#pragma once

#include <db/dbexport.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {

/// How a statement runs on one server session: the name it is prepared
/// under, its text and the types its parameters are declared with.
struct StatementPlan {
    QByteArray name;
    QByteArray sql;
    std::vector<unsigned> types;
    bool prepared = false; // the server holds it under `name`
};

/// The statements planned (and prepared) on one server session, by their
/// text and the kinds of their values, so that a statement that runs again
/// (a generation's statement per row) is parsed once and never dropped after
/// each run. Sessions are told apart by pg::sessionKey.
class StatementCache
{
public:
    static StatementCache &forSession(quint64 sessionKey);
    /// Frees the cache of a session that ended.
    static void forget(quint64 sessionKey);
    /// How many sessions have a cache.
    TALVO_DB_EXPORT static qsizetype sessionCount();

    /// The plan for `key`, or nullptr.
    StatementPlan *find(const QString &key);
    /// A name that no statement of the session had before.
    QByteArray newName() { return "talvo_" + QByteArray::number(++m_counter); }
    /// Records a plan. Past the limit the cache forgets every earlier plan
    /// and returns the names the caller must drop from the server.
    QList<QByteArray> add(const QString &key, StatementPlan plan);
    /// The server no longer holds the statements (dropped by the host).
    void clear() { m_plans.clear(); }

private:
    static constexpr qsizetype limit = 500;
    QHash<QString, StatementPlan> m_plans;
    quint64 m_counter = 0;
};

} // namespace db

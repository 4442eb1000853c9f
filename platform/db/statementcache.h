#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

/// The statements prepared on one server session, by their text and
/// parameter types, so that a statement that runs again (a generation's
/// statement per row) is parsed once and never dropped after each run.
/// Sessions are told apart by pg::sessionKey.
class StatementCache
{
public:
    static StatementCache &forSession(quint64 sessionKey);

    /// The name it was prepared under, or an empty text.
    QString find(const QString &key) const { return m_names.value(key); }
    /// A name that no statement of the session had before.
    QString newName() { return QStringLiteral("talvo_%1").arg(++m_counter); }
    /// Records a statement the server prepared. Past the limit, returns the
    /// names the caller must drop from the server (the cache forgets them).
    QStringList add(const QString &key, const QString &name);
    /// The server no longer holds the statements (dropped by the host).
    void clear() { m_names.clear(); }

private:
    static constexpr qsizetype limit = 500;
    QHash<QString, QString> m_names;
    quint64 m_counter = 0;
};

} // namespace db

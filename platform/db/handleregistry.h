#pragma once

#include <db/dbexport.h>

#include <QHash>
#include <QString>

namespace db {

/// The process-wide table of host connections. The host registers the Qt SQL
/// connection it opened and hands the opaque 32-bit handle it gets back to the
/// library, which attaches its database component to it. Host and library
/// share one instance because this layer is a shared library.
class TALVO_DB_EXPORT HandleRegistry
{
public:
    static HandleRegistry &instance();

    /// Registers an open connection (by its QSqlDatabase connection name) of a
    /// database session. Returns a handle that is never 0 and never reused.
    quint32 registerConnection(const QString &connectionName, const QString &sessionName = QStringLiteral("Default"));
    void unregisterConnection(quint32 handle);

    /// The connection name behind a handle. Throws DatabaseError when the
    /// handle is unknown, belongs to another session, or its connection was
    /// removed.
    QString connectionFor(quint32 handle, const QString &sessionName) const;

private:
    struct Entry {
        QString connectionName;
        QString sessionName;
    };
    QHash<quint32, Entry> m_entries;
    quint32 m_lastHandle = 0x1000;
};

} // namespace db

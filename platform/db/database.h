#pragma once

#include <db/databaseerror.h>
#include <db/dbexport.h>

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {

class Query;
class Transaction;

/// The database component: a named path ("Data_Base") by which queries reach
/// either a host connection it is attached to, or a connection it opens by
/// itself from its own parameter list. Names are looked up without regard to
/// case. Attaching never logs in; detaching never closes the host's
/// connection.
class TALVO_DB_EXPORT Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(const QString &databaseName, QObject *parent = nullptr);
    ~Database() override;

    /// The component registered under `name` (case-insensitive), or nullptr.
    static Database *find(const QString &name);

    QString databaseName() const { return m_databaseName; }
    QString sessionName() const { return m_sessionName; }
    void setSessionName(const QString &name) { m_sessionName = name; }

    /// Parameters as "NAME=value" lines. Reading one matches the name
    /// without regard to case; an absent name reads as a null string.
    QStringList params() const { return m_params; }
    void setParams(const QStringList &lines) { m_params = lines; }
    QString param(const QString &name) const;

    /// Runs after the component opened a connection of its own (never after
    /// attaching). An exception from it fails the connection.
    void setAfterConnect(std::function<void(Database &)> hook) { m_afterConnect = std::move(hook); }

    /// Binds to a host connection. Throws DatabaseError for a handle the
    /// registry does not know or one of another session; the earlier state is
    /// kept then.
    void attach(quint32 handle);
    /// Drops the handle; the host's connection stays open.
    void detach();
    bool isAttached() const { return m_handle != 0; }
    quint32 handle() const { return m_handle; }

    bool isConnected() const;
    /// Connects by itself from the parameters unless already connected or
    /// attached, then runs the after-connect hook.
    void open();
    /// Closes every dataset attached to it, then releases the handle or closes
    /// its own connection.
    void close();
    void closeDataSets();

    /// The live connection, connecting by itself first when needed.
    QSqlDatabase connection();

    /// True inside any transaction block of the connection, also one the
    /// host opened on the handle it handed over (read from the server's
    /// state, not remembered). False while not connected.
    bool inTransaction() const;
    /// Starts a transaction of the library's own; refused while any is active.
    void startTransaction();
    /// End the transaction that startTransaction started. A transaction the
    /// library did not start is the host's to end: then both do nothing (a
    /// failed statement has already undone itself).
    void commit();
    void rollback();

    /// True when queries run on PostgreSQL and need the Oracle translation.
    bool needsOracleTranslation();

private:
    friend class Query;
    friend class Transaction;
    void addDataSet(Query *query);
    // A cursor needs a transaction block; outside one, the first cursor
    // begins it and the last one to close commits it.
    void beginCursorBlock();
    void endCursorBlock();
    void drainCursors();
    void removeDataSet(Query *query);
    // A failure met where nothing may throw (a query closing from its
    // destructor): the next statement on the component reports it.
    void keepFailure(const DatabaseError &error);
    void throwKeptFailure();
    // A transaction guard inside the block the open cursors began takes the
    // block over, with a savepoint that marks where its own work starts.
    bool cursorsHoldTheBlock() const { return m_cursorBlockOwned; }
    void adoptCursorBlock();
    // Undoes the guard's work and hands the block back to the cursors still
    // open (or commits what came before the guard when none is).
    void giveBackCursorBlock();
    // The failure of a transaction statement, in the words every path uses
    // once the session is gone.
    [[noreturn]] void failTransactionStatement(const QString &driverText, const QString &statement);
    QString ownConnectionName() const;
    /// The connection while attached or connected; an invalid one otherwise.
    QSqlDatabase liveConnection() const;
    void connectByItself();

    QString m_databaseName;
    QString m_sessionName = QStringLiteral("Default");
    QStringList m_params;
    std::function<void(Database &)> m_afterConnect;
    quint32 m_handle = 0;
    bool m_ownConnectionOpen = false;
    bool m_ownTransaction = false;
    int m_cursorBlocks = 0;
    bool m_cursorBlockOwned = false;
    QList<Query *> m_dataSets;
    std::optional<DatabaseError> m_keptFailure;
};

} // namespace db

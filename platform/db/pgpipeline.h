#pragma once

#include "pgresult.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct pg_conn;

namespace db::pg {

/// Values for $1, $2, ... in text form; nullopt is NULL. They travel apart
/// from the statement's text (the extended protocol's parameters), so no
/// value is ever read as part of a statement.
using Values = std::vector<std::optional<QByteArray>>;
/// Declared parameter types (PostgreSQL type OIDs; 0 lets the server infer).
using Types = std::vector<unsigned>;

/// What one command of a pipeline gave back: its result, or its failure as
/// the Qt driver words one (the server's message, then the state code).
struct Outcome {
    Result result;
    QString error;
    QString state; // SQLSTATE of the failure
    bool ok() const { return error.isEmpty(); }
};

/// Commands sent together through libpq's pipeline mode: everything queued up
/// to a sync travels in one message and its results come back in one round
/// trip. The server runs the commands of a sync outside a transaction block as
/// one transaction; a failing command skips the rest up to the sync.
///
/// The connection is in pipeline mode from construction to destruction, so a
/// pipeline lives on the stack for one operation; destruction reads what is
/// left and gives the connection back in its ordinary mode.
class Pipeline
{
public:
    explicit Pipeline(pg_conn *connection);
    ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    /// A statement run through the unnamed statement.
    void query(const QByteArray &sql, const Values &values = {}, const Types &types = {});
    /// Prepares `sql` under `name` ("" is the unnamed statement).
    void prepare(const QByteArray &name, const QByteArray &sql, const Types &types);
    /// Asks for the parameter types the server gave a prepared statement.
    void describe(const QByteArray &name);
    /// Runs a prepared statement with its values.
    void execute(const QByteArray &name, const Values &values);

    /// Sends what was queued and reads one outcome per command, in order.
    /// When sending failed or the connection broke, every outcome from there
    /// on carries the failure.
    std::vector<Outcome> sync();

    /// True once the connection to the server is gone.
    bool connectionLost() const;

private:
    void sent(int ok);
    void readSync(std::vector<Outcome> &outcomes);

    pg_conn *m_connection;
    bool m_entered = false;
    int m_requested = 0; // commands asked for since the last sync
    int m_queued = 0;    // of those, the ones libpq took
    QString m_sendError;
};

/// The failure of a result (or of the connection, for none) as the Qt driver
/// words it; empty for a success.
QString failureText(pg_conn *connection, const pg_result *result);

} // namespace db::pg

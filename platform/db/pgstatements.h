#pragma once

#include "pgpipeline.h"
#include "pgresult.h"

#include <QString>

#include <memory>
#include <vector>

struct pg_conn;

namespace db::pg {

/// How a value was bound, which decides how its parameter is declared: a
/// number bound as floating point is a NUMBER for Oracle (numeric here, where
/// PostgreSQL would guess an integer and refuse a fraction); so is an integer,
/// unless the server takes no numeric there (a length, a position); a text
/// goes where the server wants it, converted as Oracle converts text (a
/// number with the session's decimal character); anything else lets the
/// server infer, and is text where it cannot.
enum class ValueKind : char { Untyped = 'u', Number = 'n', Text = 't', Integer = 'i' };

/// One statement as the translation gives it, with its values.
struct Statement {
    QString sql; // `?` placeholders
    /// What PREPARE takes (a query or DML); anything else runs unprepared.
    bool preparable = false;
    std::vector<ValueKind> kinds; // one per parameter
    Values values;                // one per parameter
    /// The parameter each `?` stands for, in order; empty for one each. A
    /// name that stands in many places travels once.
    std::vector<int> slots;
};

/// The text a statement runs with ($1, $2, ... for its placeholders) and
/// the declared types of its parameters.
struct RunText {
    QByteArray sql;
    Types types;
};

/// What running statements gave.
struct Run {
    /// The last statement's rows, when rows were asked for and it gave some.
    std::unique_ptr<ResultRows> rows;
    /// The first failure as the Qt driver words one; empty after a success.
    QString error;
    bool connectionLost = false;
};

/// Runs statements the way Oracle runs them: inside any transaction block
/// (the host's too) they run under a savepoint that undoes them on failure
/// and is released either way; outside one they run as one transaction.
/// Values never stand in a statement's text. Statements are prepared once
/// per server session; savepoint, new preparations, the statements and the
/// release go in one round trip (a second one the first time a statement
/// with a text value is prepared, to learn where the server wants a number).
Run runStatements(pg_conn *connection, const std::vector<Statement> &statements, bool wantRows);

/// "SET ROLE role IDENTIFIED BY password" on the stand-in: the server's
/// challenge answered with a proof of the password (roleProof), so the
/// password reaches the server in no form; under a savepoint inside a
/// transaction block, as any statement.
Run enableRole(pg_conn *connection, const QString &role, const QString &password);

/// The text and parameter types `statement` runs with on the session (for a
/// cursor, which declares it itself), inside a transaction block under the
/// savepoint of Query's statements. May cost the round trips that learn the
/// parameters' types, and give each place of a name a value of its own
/// (`statement` then holds the values to send); a failure is in `error`, the
/// connection's transaction then being in error.
RunText runText(pg_conn *connection, Statement &statement, QString &error);

/// Identifies the server session behind the connection: the same value for
/// as long as that session lives, a new one after a reconnect.
quint64 sessionKey(pg_conn *connection);

} // namespace db::pg

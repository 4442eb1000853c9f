#include "cursorfetch.h"
#include "pgconnection.h"
#include "pgresult.h"
#include "pgstatements.h"
#include "query_p.h"

#include <db/database.h>
#include <db/databaseerror.h>

#include <QHash>

#include <libpq-fe.h>

// The PostgreSQL execution path of db::Query: values as parameters of the
// extended protocol (pgstatements.*), the rows from libpq's result, a cursor
// for fetch on demand.

namespace db {

namespace {

const QString savepoint = QStringLiteral("SAVEPOINT talvo_statement");
const QString release = QStringLiteral("RELEASE SAVEPOINT talvo_statement");
const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT talvo_statement; RELEASE SAVEPOINT talvo_statement");

// The value as it goes to PostgreSQL, in text form.
std::optional<QByteArray> postgresText(const Param &p)
{
    const QVariant value = postgresValue(p);
    if (value.isNull())
        return std::nullopt;
    return p.type() == ParamType::Integer ? QByteArray::number(value.toLongLong()) : value.toString().toUtf8();
}

pg::ValueKind kindOf(const Param &p)
{
    switch (p.type()) {
    case ParamType::Float:
        return pg::ValueKind::Number;
    case ParamType::Text:
        return pg::ValueKind::Text;
    case ParamType::Integer:
        return pg::ValueKind::Integer;
    default:
        return pg::ValueKind::Untyped;
    }
}

} // namespace

// Oracle undoes only a failed statement (or a failed anonymous block as a
// whole); PostgreSQL aborts the surrounding transaction. pg::runStatements
// restores Oracle's behaviour with a savepoint inside any transaction block
// (the host's too) and runs a block's statements as one transaction outside
// one; the library never begins, commits or rolls back a transaction that is
// already there.
void Query::runOnPostgres(bool expectRows)
{
    pg_conn *native = pg::nativeHandle(database().connection());
    if (!native || PQstatus(native) == CONNECTION_BAD)
        failLostConnection(QString());
    pg::Run run;
    if (m_prepared.size() == 1 && m_prepared.front()->statement.roleCheck) {
        const TranslatedStatement::RoleCheck &role = *m_prepared.front()->statement.roleCheck;
        run = pg::enableRole(native, role.role, role.password);
    } else {
        run = pg::runStatements(native, postgresStatements(), expectRows);
    }
    if (run.connectionLost)
        failLostConnection(run.error);
    if (!run.error.isEmpty())
        fail(run.error, m_sent.join(u'\n'));
    if (expectRows && !run.rows)
        fail(QStringLiteral("The statement returned no result set"), m_sent.join(u'\n'));
    m_rows = std::move(run.rows);
}

std::vector<pg::Statement> Query::postgresStatements()
{
    std::vector<pg::Statement> statements;
    statements.reserve(m_prepared.size());
    for (const auto &prepared : m_prepared) {
        const TranslatedStatement &translatedStatement = prepared->statement;
        // libpq would end the text at a NUL, and the server would run the rest.
        if (translatedStatement.sql.contains(QChar(0)))
            throw DatabaseError(QStringLiteral("The statement holds a NUL character, which the database cannot take"));
        pg::Statement statement{translatedStatement.sql, prepared->preparable, {}, {}, {}};
        // Each name's value travels once, whatever the number of its places.
        QHash<QString, int> slotOfName;
        for (const QString &name : translatedStatement.parameters) {
            const QString key = name.toUpper();
            if (const auto known = slotOfName.constFind(key); known != slotOfName.constEnd()) {
                statement.slots.push_back(*known);
                continue;
            }
            slotOfName.insert(key, int(statement.kinds.size()));
            statement.slots.push_back(int(statement.kinds.size()));
            const Param &p = param(name);
            if (p.type() == ParamType::Text && p.value().toString().contains(QChar(0)))
                throw DatabaseError(QStringLiteral("The value of :%1 holds a NUL character, which the database "
                                                   "cannot store")
                                        .arg(p.name()),
                                    translatedStatement.sql);
            statement.kinds.push_back(kindOf(p));
            statement.values.push_back(postgresText(p));
        }
        if (statement.slots.size() == statement.kinds.size())
            statement.slots.clear();
        statements.push_back(std::move(statement));
    }
    return statements;
}

// A single SELECT on PostgreSQL, read through a cursor in blocks. The cursor
// lives in a transaction block (Database::beginCursorBlock); its declaration
// runs under a savepoint, so a failing one undoes only itself.
bool Query::openCursor()
{
    prepareStatements();
    if (!m_postgres || m_prepared.size() != 1 || !m_prepared.front()->preparable ||
        !m_prepared.front()->statement.sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
        return false;
    const Prepared &prepared = *m_prepared.front();
    pg::Statement statement = postgresStatements().front();
    m_sent = QStringList{prepared.statement.sql};

    Database &db = database();
    db.throwKeptFailure();
    db.beginCursorBlock();
    QSqlDatabase connection = db.connection();
    pg_conn *native = pg::nativeHandle(connection);
    const auto failWith = [&](const QString &error) {
        if (pg::connectionLost(connection))
            failLostConnection(error);
        fail(error, prepared.statement.sql);
    };
    try {
        if (const QString error = pg::exec(connection, savepoint); !error.isEmpty())
            failWith(error);
        try {
            QString error;
            const pg::RunText text = pg::runText(native, statement, error);
            if (!error.isEmpty())
                throw DatabaseError(error);
            m_cursor = std::make_unique<CursorFetch>(native, text.sql, statement.values, text.types, fetchBlock);
        } catch (const DatabaseError &error) {
            m_cursor.reset();
            pg::exec(connection, undo);
            failWith(error.message());
        }
        pg::exec(connection, release);
    } catch (...) {
        // The statement's own failure is the one reported; one of ending the
        // block waits for the next statement.
        try {
            db.endCursorBlock();
        } catch (const DatabaseError &error) {
            db.keepFailure(error);
        }
        throw;
    }
    m_cursorDrained = false;
    m_fieldNames = oracleFieldNames(prepared.statement.columnNames, m_cursor->record());
    return true;
}

} // namespace db

#include "pgstatements.h"

#include "pgtypes.h"
#include "roleproof.h"
#include "statementcache.h"

#include <QHash>
#include <QSet>

#include <libpq-fe.h>

#include <functional>

namespace db::pg {

namespace {

const QByteArray savepoint = QByteArrayLiteral("SAVEPOINT talvo_statement");
const QByteArray rollbackToSavepoint = QByteArrayLiteral("ROLLBACK TO SAVEPOINT talvo_statement");
const QByteArray releaseSavepoint = QByteArrayLiteral("RELEASE SAVEPOINT talvo_statement");

// The translated text with each `?` placeholder (outside literals and quoted
// names) replaced.
QString withPlaceholders(const QString &sql, const std::function<QString(int)> &placeholder)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int index = 0;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += placeholder(index++);
            continue;
        }
        out += c;
    }
    return out;
}

QString dollar(int index)
{
    return u'$' + QString::number(index + 1);
}

bool hasText(const Statement &statement)
{
    return std::find(statement.kinds.begin(), statement.kinds.end(), ValueKind::Text) != statement.kinds.end();
}

QString keyOf(const Statement &statement)
{
    QString key;
    key.reserve(statement.sql.size() + qsizetype(statement.kinds.size()) + 1);
    for (ValueKind kind : statement.kinds)
        key += QLatin1Char(char(kind));
    return key + u'|' + statement.sql;
}

// What the server infers by itself for every value but a number bound as
// floating point.
RunText plainText(const Statement &statement)
{
    RunText text{withPlaceholders(statement.sql, dollar).toUtf8(), {}};
    for (ValueKind kind : statement.kinds)
        text.types.push_back(kind == ValueKind::Number ? unsigned(NumericOid) : 0u);
    return text;
}

// The SQL name of a number type the server may want for a parameter.
const char *numberType(unsigned oid)
{
    switch (oid) {
    case NumericOid:
        return "numeric";
    case Int2Oid:
        return "smallint";
    case Int4Oid:
        return "integer";
    case Int8Oid:
        return "bigint";
    case Float4Oid:
        return "real";
    case Float8Oid:
        return "double precision";
    default:
        return nullptr;
    }
}

// Where the server wants a number for a text value, Oracle converts the text
// with the session's numeric characters: oracle.to_number does that, and its
// result goes in the type the server wanted, so nothing else of the
// statement changes.
RunText convertingText(const Statement &statement, const PGresult *described)
{
    RunText text = plainText(statement);
    bool converts = false;
    std::vector<QString> placeholders;
    for (int i = 0; i < int(statement.kinds.size()); ++i) {
        const char *type = i < PQnparams(described) ? numberType(PQparamtype(described, i)) : nullptr;
        if (statement.kinds[std::size_t(i)] != ValueKind::Text || !type) {
            placeholders.push_back(dollar(i));
            continue;
        }
        converts = true;
        text.types[std::size_t(i)] = TextOid;
        const QString converted = QStringLiteral("oracle.to_number(%1::text)").arg(dollar(i));
        placeholders.push_back(qstrcmp(type, "numeric") == 0
                                   ? converted
                                   : QStringLiteral("CAST(%1 AS %2)").arg(converted, QString::fromLatin1(type)));
    }
    if (converts)
        text.sql = withPlaceholders(statement.sql, [&](int i) { return placeholders.at(std::size_t(i)); }).toUtf8();
    return text;
}

// Inside a transaction block after a failure: back to the savepoint, which
// goes too.
void undo(Pipeline &pipeline)
{
    pipeline.query(rollbackToSavepoint);
    pipeline.query(releaseSavepoint);
    pipeline.sync();
}

bool inTransactionBlock(pg_conn *connection)
{
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

// The first failure of `outcomes`, or an empty text.
QString firstFailure(const std::vector<Outcome> &outcomes)
{
    for (const Outcome &outcome : outcomes) {
        if (!outcome.ok())
            return outcome.error;
    }
    return {};
}

// Plans the preparable statements that the session has not planned yet.
// Those with a text value are described first: that sends what the pipeline
// holds (the savepoint among it) and sets `synced`. Returns the failure, if
// any.
QString plan(Pipeline &pipeline, StatementCache &cache, const std::vector<Statement> &statements,
             const std::vector<QString> &keys, std::vector<StatementPlan> &plans, bool &synced)
{
    synced = false;
    std::vector<std::size_t> described;
    QHash<QString, std::size_t> firstWithKey; // a statement that stands twice is planned once
    std::vector<std::pair<std::size_t, std::size_t>> repeats;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (!statements[i].preparable)
            continue;
        if (const auto first = firstWithKey.constFind(keys[i]); first != firstWithKey.constEnd()) {
            repeats.emplace_back(i, *first);
            continue;
        }
        firstWithKey.insert(keys[i], i);
        if (const StatementPlan *known = cache.find(keys[i])) {
            plans[i] = *known;
        } else if (hasText(statements[i])) {
            const RunText text = plainText(statements[i]);
            pipeline.prepare(QByteArray(), text.sql, text.types);
            pipeline.describe(QByteArray());
            described.push_back(i);
        } else {
            const RunText text = plainText(statements[i]);
            plans[i] = StatementPlan{cache.newName(), text.sql, text.types, false};
        }
    }
    auto copyRepeats = [&] {
        for (const auto &[repeat, first] : repeats)
            plans[repeat] = plans[first];
    };
    if (described.empty()) {
        copyRepeats();
        return {};
    }
    synced = true;
    const std::vector<Outcome> outcomes = pipeline.sync();
    if (const QString error = firstFailure(outcomes); !error.isEmpty())
        return error;
    // Each described statement gave two outcomes, its description last.
    std::size_t next = outcomes.size() - 2 * described.size();
    for (std::size_t i : described) {
        const RunText text = convertingText(statements[i], outcomes[next + 1].result.get());
        plans[i] = StatementPlan{cache.newName(), text.sql, text.types, false};
        next += 2;
    }
    copyRepeats();
    return {};
}

// Frees on the server the plans the cache forgot. The host may have dropped
// them already (DEALLOCATE ALL), and a DEALLOCATE of a name the server lacks
// would fail the host's transaction: only the names it still holds go.
void dropPlans(Pipeline &pipeline, const QList<QByteArray> &names)
{
    if (names.isEmpty())
        return;
    const QByteArray list = '{' + names.join(',') + '}';
    pipeline.query("SELECT name FROM pg_prepared_statements WHERE name = ANY($1::text[])", {list});
    const std::vector<Outcome> held = pipeline.sync();
    const PGresult *rows = held.front().ok() ? held.front().result.get() : nullptr;
    if (!rows || PQntuples(rows) == 0)
        return;
    for (int row = 0; row < PQntuples(rows); ++row)
        pipeline.query(QByteArray("DEALLOCATE ") + PQgetvalue(rows, row, 0));
    pipeline.sync();
}

struct Attempt {
    Run run;
    QString state; // of the failure
};

Attempt attempt(pg_conn *connection, const std::vector<Statement> &statements, bool wantRows)
{
    Attempt result;
    Run &run = result.run;
    const bool inBlock = inTransactionBlock(connection);
    StatementCache &cache = StatementCache::forSession(sessionKey(connection));
    std::vector<QString> keys;
    for (const Statement &statement : statements)
        keys.push_back(statement.preparable ? keyOf(statement) : QString());

    Pipeline pipeline(connection);
    auto failed = [&](const QString &error, const QString &state) {
        run.error = error;
        result.state = state;
        run.connectionLost = pipeline.connectionLost();
        if (inBlock && !run.connectionLost)
            undo(pipeline);
    };

    if (inBlock)
        pipeline.query(savepoint);
    std::vector<StatementPlan> plans(statements.size());
    bool synced = false;
    if (const QString error = plan(pipeline, cache, statements, keys, plans, synced); !error.isEmpty()) {
        failed(error, QString());
        return result;
    }

    // The commands of this sync: the savepoint unless it went with the
    // descriptions, then each statement's new preparation and its run.
    std::size_t command = inBlock && !synced ? 1 : 0;
    std::vector<std::size_t> preparedBy(statements.size(), SIZE_MAX);
    QSet<QByteArray> queued; // names prepared by this sync
    std::size_t lastRun = SIZE_MAX;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const Statement &statement = statements[i];
        if (!statement.preparable) {
            const RunText text = plainText(statement);
            pipeline.query(text.sql, statement.values, text.types);
        } else {
            if (!plans[i].prepared && !queued.contains(plans[i].name)) {
                pipeline.prepare(plans[i].name, plans[i].sql, plans[i].types);
                queued.insert(plans[i].name);
                preparedBy[i] = command++;
            }
            pipeline.execute(plans[i].name, statement.values);
        }
        lastRun = command++;
    }
    if (inBlock)
        pipeline.query(releaseSavepoint);
    std::vector<Outcome> outcomes = pipeline.sync();

    // A preparation that succeeded holds whatever followed it.
    QList<QByteArray> dropped;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (preparedBy[i] != SIZE_MAX && outcomes[preparedBy[i]].ok()) {
            plans[i].prepared = true;
            dropped << cache.add(keys[i], plans[i]);
        }
    }
    for (const Outcome &outcome : outcomes) {
        if (!outcome.ok()) {
            failed(outcome.error, outcome.state);
            break;
        }
    }
    if (!run.connectionLost)
        dropPlans(pipeline, dropped);
    if (!run.error.isEmpty())
        return result;
    if (wantRows && lastRun != SIZE_MAX && PQresultStatus(outcomes[lastRun].result.get()) == PGRES_TUPLES_OK)
        run.rows = std::make_unique<ResultRows>(std::move(outcomes[lastRun].result));
    return result;
}

} // namespace

quint64 sessionKey(pg_conn *connection)
{
    if (!connection)
        return 0;
    // The pointer alone could be reused by a later connection; the backend's
    // process id tells the sessions apart.
    return (quint64(quintptr(connection)) << 20) ^ quint64(PQbackendPID(connection));
}

Run runStatements(pg_conn *connection, const std::vector<Statement> &statements, bool wantRows)
{
    Attempt first = attempt(connection, statements, wantRows);
    if (first.run.connectionLost)
        StatementCache::forget(sessionKey(connection));
    // The host dropped the prepared statements, or a table changed under one
    // ("cached plan must not change result type"): prepare anew, once.
    if (first.state == u"26000" || first.state == u"0A000") {
        StatementCache::forSession(sessionKey(connection)).clear();
        return attempt(connection, statements, wantRows).run;
    }
    return std::move(first.run);
}

Run enableRole(pg_conn *connection, const QString &role, const QString &password)
{
    Run run;
    const bool inBlock = inTransactionBlock(connection);
    Pipeline pipeline(connection);
    auto failed = [&](const QString &error) {
        run.error = error;
        run.connectionLost = pipeline.connectionLost();
        if (inBlock && !run.connectionLost)
            undo(pipeline);
        return std::move(run);
    };
    if (inBlock)
        pipeline.query(savepoint);
    pipeline.query("SELECT challenge, salt, iterations FROM oracle.role_challenge($1)", {role.toUtf8()});
    std::vector<Outcome> outcomes = pipeline.sync();
    if (const QString error = firstFailure(outcomes); !error.isEmpty())
        return failed(error);
    const PGresult *challenge = outcomes.back().result.get();
    const int iterations =
        PQntuples(challenge) == 1 && PQnfields(challenge) == 3 ? atoi(PQgetvalue(challenge, 0, 2)) : 0;
    if (iterations < 1 || iterations > 10000000) // a proof must not take the host for ever
        return failed(QStringLiteral("The server gave no valid role challenge"));
    const QByteArray proof = roleProof(role, password, QByteArray::fromHex(PQgetvalue(challenge, 0, 1)), iterations,
                                       PQgetvalue(challenge, 0, 0));
    pipeline.query("SELECT oracle.set_role($1, $2)", {role.toUtf8(), proof});
    if (inBlock)
        pipeline.query(releaseSavepoint);
    if (const QString error = firstFailure(pipeline.sync()); !error.isEmpty())
        return failed(error);
    return run;
}

RunText runText(pg_conn *connection, const Statement &statement, QString &error)
{
    if (!hasText(statement))
        return plainText(statement);
    StatementCache &cache = StatementCache::forSession(sessionKey(connection));
    const QString key = keyOf(statement);
    if (const StatementPlan *known = cache.find(key))
        return RunText{known->sql, known->types};
    Pipeline pipeline(connection);
    std::vector<StatementPlan> plans(1);
    Statement preparable = statement;
    preparable.preparable = true;
    bool synced = false;
    error = plan(pipeline, cache, {preparable}, {key}, plans, synced);
    if (!error.isEmpty())
        return {};
    dropPlans(pipeline, cache.add(key, plans.front()));
    return RunText{plans.front().sql, plans.front().types};
}

} // namespace db::pg

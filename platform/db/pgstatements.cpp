#include "pgstatements.h"

#include "pgtypes.h"
#include "roleproof.h"
#include "statementcache.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <libpq-fe.h>

#include <algorithm>
#include <functional>
#include <optional>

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

int slotOf(const Statement &statement, int place)
{
    return statement.slots.empty() ? place : statement.slots[std::size_t(place)];
}

// Integers, texts and values of no type of their own leave a decision to the
// server, which a description shows.
bool needsDescription(const Statement &statement)
{
    return std::any_of(statement.kinds.begin(), statement.kinds.end(),
                       [](ValueKind kind) { return kind != ValueKind::Number; });
}

// The settings under which the server reads a statement's literals (a date
// in DMY or MDY order, a backslash in a text): a statement prepared under
// others is prepared again. The server reports each change of them.
QString parsingSettings(pg_conn *connection)
{
    QString settings;
    for (const char *name : {"DateStyle", "IntervalStyle", "TimeZone", "standard_conforming_strings"}) {
        settings += QLatin1StringView(PQparameterStatus(connection, name));
        settings += u'|';
    }
    return settings;
}

QString keyOf(const Statement &statement, const QString &settings)
{
    QString key;
    key.reserve(statement.sql.size() + settings.size() + qsizetype(statement.kinds.size() + statement.slots.size()) +
                2);
    for (ValueKind kind : statement.kinds)
        key += QLatin1Char(char(kind));
    key += u'|';
    for (int slot : statement.slots)
        key += QChar(char16_t(slot));
    return key + u'|' + settings + statement.sql;
}

// The statement with a parameter for each place, for a name whose places
// want values of different types.
Statement spread(const Statement &statement)
{
    Statement out{statement.sql, statement.preparable, {}, {}, {}};
    for (int slot : statement.slots) {
        out.kinds.push_back(statement.kinds[std::size_t(slot)]);
        out.values.push_back(statement.values[std::size_t(slot)]);
    }
    return out;
}

// The protocol's limit of parameters for one statement.
constexpr std::size_t maxParameters = 65535;

bool canSpread(const Statement &statement)
{
    return !statement.slots.empty() && statement.slots.size() <= maxParameters;
}

// Failures of a statement whose places of one name the server typed alike.
bool isTypeFailure(const QString &state)
{
    return state == u"42P08" || state == u"42P18" || state == u"42883" || state == u"42804" || state == u"42725";
}

// Statements (by their key without settings) that failed with a name's
// places sharing one parameter, and so run spread from then on.
QSet<QString> &spreadStatements()
{
    static QSet<QString> keys;
    return keys;
}

// The first declaration of the parameters: numbers as numeric, anything else
// for the server to infer.
Types firstTypes(const Statement &statement)
{
    Types types;
    for (ValueKind kind : statement.kinds)
        types.push_back(kind == ValueKind::Number || kind == ValueKind::Integer ? unsigned(NumericOid) : 0u);
    return types;
}

RunText textWith(const Statement &statement, Types types)
{
    return RunText{
        withPlaceholders(statement.sql, [&](int place) { return dollar(slotOf(statement, place)); }).toUtf8(),
        std::move(types)};
}

// What the server infers by itself for every value but a number.
RunText plainText(const Statement &statement)
{
    return textWith(statement, firstTypes(statement));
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

bool isIntegerType(unsigned oid)
{
    return oid == Int2Oid || oid == Int4Oid || oid == Int8Oid;
}

// Where the server wants a number for a text value, Oracle converts the text
// with the session's numeric characters: oracle.to_number does that. Its
// result is compared and computed as a number, as Oracle does ('1,5' is no
// integer); `narrow` puts it in the type the server wanted, for the places
// that take that type only (a length, a position).
RunText convertingText(const Statement &statement, const PGresult *described, const Types &types, bool narrow)
{
    RunText text{{}, types};
    bool converts = false;
    std::vector<QString> placeholders;
    for (int i = 0; i < int(statement.kinds.size()); ++i) {
        const unsigned wanted = i < PQnparams(described) ? PQparamtype(described, i) : 0u;
        const char *type = numberType(wanted);
        if (statement.kinds[std::size_t(i)] != ValueKind::Text || !type) {
            placeholders.push_back(dollar(i));
            continue;
        }
        converts = true;
        text.types[std::size_t(i)] = TextOid;
        const QString converted = QStringLiteral("oracle.to_number(%1::text)").arg(dollar(i));
        placeholders.push_back(wanted == NumericOid || (isIntegerType(wanted) && !narrow)
                                   ? converted
                                   : QStringLiteral("CAST(%1 AS %2)").arg(converted, QString::fromLatin1(type)));
    }
    if (!converts)
        return textWith(statement, types);
    text.sql = withPlaceholders(statement.sql, [&](int place) {
                   return placeholders.at(std::size_t(slotOf(statement, place)));
               }).toUtf8();
    return text;
}

// Whether the narrow form of the conversion differs from the first.
bool convertsToInteger(const Statement &statement, const PGresult *described)
{
    for (int i = 0; i < int(statement.kinds.size()) && i < PQnparams(described); ++i) {
        if (statement.kinds[std::size_t(i)] == ValueKind::Text && isIntegerType(PQparamtype(described, i)))
            return true;
    }
    return false;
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

// A failure with its SQLSTATE.
struct Failure {
    QString error;
    QString state;
    bool failed() const { return !error.isEmpty(); }
};

// The `N` of the "$N" the server names (in any language of its messages),
// or -1.
int parameterNamed(const QString &error)
{
    static const QRegularExpression named(QStringLiteral("\\$(\\d+)"));
    const QRegularExpressionMatch match = named.match(error);
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

// A statement on its way to its plan: described with `types`, or, with
// `converted`, that text checked before it is taken.
struct Describing {
    std::size_t statement;
    Types types;
    bool integersAsNumbers = true;
    std::optional<RunText> converted;
    RunText narrow; // what goes in when the server refuses `converted`
};

// Plans the preparable statements that the session has not planned yet.
// Those with a value the server decides on are described first, as often as
// the server's refusals teach something (a value of no type where nothing
// gives one is text; an integer goes as the server wants it where it takes
// no numeric; a converted text goes in the type the server wanted); that
// sends what the pipeline holds. Returns the first failure that teaches
// nothing, and in `queued` how many commands are left queued ahead of the
// statements (the savepoint, or a return to it after a refused
// description).
Failure plan(Pipeline &pipeline, StatementCache &cache, const std::vector<Statement> &statements,
             const std::vector<QString> &keys, std::vector<StatementPlan> &plans, bool inBlock, std::size_t &queued)
{
    std::vector<Describing> pending;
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
        } else if (needsDescription(statements[i])) {
            pending.push_back(Describing{i, firstTypes(statements[i]), true, std::nullopt, {}});
        } else {
            const RunText text = plainText(statements[i]);
            plans[i] = StatementPlan{cache.newName(), text.sql, text.types, false};
        }
    }
    bool refused = false; // the last sync failed inside the transaction block
    while (!pending.empty()) {
        if (refused)
            pipeline.query(rollbackToSavepoint);
        for (const Describing &d : pending) {
            const RunText text = d.converted ? *d.converted : textWith(statements[d.statement], d.types);
            pipeline.prepare(QByteArray(), text.sql, text.types);
            pipeline.describe(QByteArray());
        }
        std::vector<Outcome> outcomes = pipeline.sync();
        queued = 0;
        bool failed = false;
        // Each described statement gave two outcomes, its description last.
        const std::size_t first = outcomes.size() - 2 * pending.size();
        for (std::size_t k = 0; k < first; ++k) {
            if (!outcomes[k].ok())
                return Failure{outcomes[k].error, outcomes[k].state};
        }
        std::vector<Describing> again;
        for (std::size_t p = 0; p < pending.size(); ++p) {
            Describing d = std::move(pending[p]);
            const Statement &statement = statements[d.statement];
            const Outcome &prepared = outcomes[first + 2 * p];
            const Outcome &described = outcomes[first + 2 * p + 1];
            if (failed) { // skipped after the refusal
                again.push_back(std::move(d));
                continue;
            }
            if (prepared.ok() && described.ok()) {
                RunText text;
                if (d.converted) {
                    text = *d.converted;
                } else if (convertsToInteger(statement, described.result.get())) {
                    d.narrow = convertingText(statement, described.result.get(), d.types, true);
                    d.converted = convertingText(statement, described.result.get(), d.types, false);
                    again.push_back(std::move(d));
                    continue;
                } else {
                    text = convertingText(statement, described.result.get(), d.types, false);
                }
                plans[d.statement] = StatementPlan{cache.newName(), text.sql, text.types, false};
                continue;
            }
            if (pipeline.connectionLost())
                return Failure{prepared.ok() ? described.error : prepared.error, QString()};
            failed = true;
            const Outcome &failure = prepared.ok() ? described : prepared;
            const int named = parameterNamed(failure.error);
            if (d.converted) {
                plans[d.statement] = StatementPlan{cache.newName(), d.narrow.sql, d.narrow.types, false};
                continue;
            } else if (failure.state == u"42P18" && named >= 0 && std::size_t(named) < d.types.size() &&
                       d.types[std::size_t(named)] == 0) {
                d.types[std::size_t(named)] = TextOid;
            } else if (d.integersAsNumbers &&
                       std::count(statement.kinds.begin(), statement.kinds.end(), ValueKind::Integer) > 0) {
                d.integersAsNumbers = false;
                for (std::size_t i = 0; i < d.types.size(); ++i) {
                    if (statement.kinds[i] == ValueKind::Integer)
                        d.types[i] = 0;
                }
            } else {
                return Failure{failure.error, failure.state};
            }
            again.push_back(std::move(d));
        }
        pending = std::move(again);
        refused = failed && inBlock;
    }
    if (refused) {
        pipeline.query(rollbackToSavepoint);
        queued = 1;
    }
    for (const auto &[repeat, first] : repeats)
        plans[repeat] = plans[first];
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
    const QString settings = parsingSettings(connection);
    std::vector<QString> keys;
    for (const Statement &statement : statements)
        keys.push_back(statement.preparable ? keyOf(statement, settings) : QString());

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
    // The commands of the next sync: what planning left queued, then each
    // statement's new preparation and its run.
    std::size_t command = inBlock ? 1 : 0;
    if (const Failure failure = plan(pipeline, cache, statements, keys, plans, inBlock, command); failure.failed()) {
        failed(failure.error, failure.state);
        return result;
    }

    std::vector<std::size_t> preparedBy(statements.size(), SIZE_MAX);
    QSet<QByteArray> queued; // names prepared by this sync
    std::size_t lastRun = SIZE_MAX;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const Statement &statement = statements[i];
        if (!statement.preparable) {
            // No description learns what the server takes there.
            Types types = firstTypes(statement);
            for (std::size_t k = 0; k < types.size(); ++k) {
                if (statement.kinds[k] == ValueKind::Integer)
                    types[k] = 0;
            }
            const RunText text = textWith(statement, std::move(types));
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
    // Statements whose names shared a parameter and failed to take one type.
    std::vector<Statement> spreadOnes;
    const std::vector<Statement> *toRun = &statements;
    auto spreadWhere = [&](auto &&pick) {
        spreadOnes = statements;
        bool any = false;
        for (Statement &statement : spreadOnes) {
            if (canSpread(statement) && pick(statement)) {
                statement = spread(statement);
                any = true;
            }
        }
        if (any)
            toRun = &spreadOnes;
        return any;
    };
    if (std::any_of(statements.begin(), statements.end(), [](const Statement &s) { return !s.slots.empty(); }))
        spreadWhere([](const Statement &s) { return spreadStatements().contains(keyOf(s, QString())); });

    Attempt first = attempt(connection, *toRun, wantRows);
    if (first.run.connectionLost)
        StatementCache::forget(sessionKey(connection));
    // The host dropped the prepared statements, or a table changed under one
    // ("cached plan must not change result type"): prepare anew, once.
    if (first.state == u"26000" || first.state == u"0A000") {
        StatementCache::forSession(sessionKey(connection)).clear();
        return attempt(connection, *toRun, wantRows).run;
    }
    // One name where the server wants values of different types (a number
    // column and a text column): a parameter for each of its places.
    if (isTypeFailure(first.state) && !first.run.connectionLost && spreadWhere([](const Statement &s) {
            spreadStatements().insert(keyOf(s, QString()));
            return true;
        })) {
        return attempt(connection, *toRun, wantRows).run;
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

RunText runText(pg_conn *connection, Statement &statement, QString &error)
{
    statement.preparable = true;
    if (canSpread(statement) && spreadStatements().contains(keyOf(statement, QString())))
        statement = spread(statement);
    if (!needsDescription(statement))
        return plainText(statement);
    StatementCache &cache = StatementCache::forSession(sessionKey(connection));
    QString key = keyOf(statement, parsingSettings(connection));
    if (const StatementPlan *known = cache.find(key))
        return RunText{known->sql, known->types};
    Pipeline pipeline(connection);
    std::vector<StatementPlan> plans(1);
    std::size_t queued = 0;
    Failure failure = plan(pipeline, cache, {statement}, {key}, plans, true, queued);
    if (failure.failed() && isTypeFailure(failure.state) && canSpread(statement) && !pipeline.connectionLost()) {
        spreadStatements().insert(keyOf(statement, QString()));
        statement = spread(statement);
        key = keyOf(statement, parsingSettings(connection));
        pipeline.query(rollbackToSavepoint);
        queued = 1;
        failure = plan(pipeline, cache, {statement}, {key}, plans, true, queued);
    }
    if (failure.failed()) {
        error = failure.error;
        return {};
    }
    dropPlans(pipeline, cache.add(key, plans.front()));
    return RunText{plans.front().sql, plans.front().types};
}

} // namespace db::pg

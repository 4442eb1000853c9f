#include "oracletranslator.h"

#include "rules.h"

namespace db {

// Oracle functions (NVL, TO_CHAR, ||, TRUNC, ...) are not rewritten: the
// stand-in schema "oracle", searched before pg_catalog, gives them Oracle's
// meaning. What a rule cannot map faithfully it leaves for the server to
// refuse by name, or refuses itself.

namespace translation {

namespace {

struct LevelRule {
    const char *name;
    void (*apply)(Level &, Context &);
    bool statementOnly; // the statement's own level, not a subquery's
};

// Every parenthesis level goes through these in this order, the innermost
// level first; a rule sees the levels inside its own already rewritten.
constexpr LevelRule levelRules[] = {
    {"DELETE without FROM", deleteFrom, true},
    {"package routines", callPackageRoutines, false},
    {"TRIM", trimToNull, false},
    {"SYSDATE", callSysdate, false},
    {"MINUS", minusToExcept, false},
    {"DECODE", decodeToCase, false},
    {"DUAL", dropDual, false},
    {"subqueries without an alias", aliasSubqueries, false},
    {"ROWNUM", limitRownum, false},
    {"order of set operations", orderSetOperations, false},
    {"LIKE without ESCAPE", escapeLike, false},
};

void rewriteLevel(Level &v, Context &context, bool statementLevel)
{
    for (Node &n : v) {
        if (n.kind == Kind::Group)
            rewriteLevel(n.children, context, false);
    }
    for (const LevelRule &rule : levelRules) {
        if (statementLevel || !rule.statementOnly)
            rule.apply(v, context);
    }
}

} // namespace

TranslatedStatement finish(const Level &tokens, Context &context)
{
    Level level = tree(tokens);
    const QStringList names = columnNames(level);
    rewriteLevel(level, context, true);
    TranslatedStatement out;
    serialize(level, out);
    out.columnNames = names;
    return out;
}

} // namespace translation

QStringList OracleTranslator::parameterNames(const QString &oracleSql)
{
    QStringList names;
    for (const translation::Node &t : translation::tokenize(oracleSql)) {
        if (t.kind == translation::Kind::Param)
            names << t.text;
    }
    return names;
}

std::vector<TranslatedStatement> OracleTranslator::translate(const QString &oracleSql)
{
    using namespace translation;
    const Level tokens = tokenize(oracleSql);
    refuseUnterminated(tokens);
    Context context;
    if (auto role = setRole(tokens))
        return *role;
    if (auto statements = anonymousBlock(tokens, context))
        return *statements;
    return {finish(tokens, context)};
}

} // namespace db

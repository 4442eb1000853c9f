/*
 * Splits a BEGIN ... END block into statements that can be sent one by one. anonymousBlock
 * recognises the block, block cuts it at semicolons, and each part is checked for PL/SQL
 * constructs, turned into a SELECT if it is a procedure call, and passed to finish for the
 * ordinary rules. The tokens are still flat here, with parentheses as punctuation, because finish
 * builds the tree.
 */
#include "oracletranslator.h"
#include "rules.h"

#include <db/databaseerror.h>

namespace db::translation {

namespace {

// A procedure call of a block, "name[(args)]", as "SELECT name(args)" of the
// stand-in's void function.
Level callStatement(const Level &tokens)
{
    // Walks a dotted name and leaves i on its last part; the dots must touch the names on both
    // sides.
    qsizetype i = nextSig(tokens, -1);
    QStringList parts;
    while (i >= 0 && tokens[i].kind == Kind::Ident) {
        parts << tokens[i].text;
        if (i + 2 < qsizetype(tokens.size()) && isPunct(tokens[i + 1], u".") && tokens[i + 2].kind == Kind::Ident)
            i += 2;
        else
            break;
    }
    // Text that does not begin with a name is no call and goes on unchanged.
    if (parts.isEmpty())
        return tokens;
    // A.B.C becomes A.B__C, the spelling callPackageRoutines also uses, while A.B keeps its dot.
    const QString name =
        parts.size() == 3 ? parts[0] + u'.' + parts[1] + QStringLiteral("__") + parts[2] : parts.join(u'.');
    // The whole name is one node, so callPackageRoutines finds no dots in it and does not rewrite
    // it again.
    Level out{raw(QStringLiteral("SELECT ")), Node{Kind::Ident, name, {}, true}};
    // PostgreSQL calls a function only with parentheses, so "PKG.RUN" becomes "SELECT PKG.RUN()".
    const qsizetype after = nextSig(tokens, i);
    if (after < 0 || !isPunct(tokens[after], u"("))
        out.push_back(raw(QStringLiteral("()")));
    out.insert(out.end(), tokens.begin() + i + 1, tokens.end());
    return out;
}

bool isSqlStatement(const Level &tokens)
{
    const qsizetype first = nextSig(tokens, -1);
    return first >= 0 && isOneOf(tokens[first], {u"SELECT", u"INSERT", u"UPDATE", u"DELETE", u"MERGE", u"WITH",
                                                 u"COMMIT", u"ROLLBACK", u"SAVEPOINT", u"LOCK"});
}

// A block here runs statements and procedure calls one by one; PL/SQL of
// its own (conditions, loops, variables, handlers) is refused before
// anything is sent, by name, since the parts split on ";" would be nonsense.
[[noreturn]] void refuseConstruct(const QString &construct)
{
    throw DatabaseError(QStringLiteral("PL/SQL %1 is not supported here: a block may only hold SQL statements "
                                       "and procedure calls")
                            .arg(construct));
}

void refusePlSql(const Level &statement)
{
    // These words are refused only at the start of a part, since several of them, such as CASE,
    // END and FOR, also occur inside plain SQL.
    const qsizetype first = nextSig(statement, -1);
    if (first >= 0 && isOneOf(statement[first], {u"DECLARE", u"BEGIN", u"IF", u"ELSIF", u"ELSE", u"END", u"LOOP",
                                                 u"WHILE", u"FOR", u"EXCEPTION", u"RAISE", u"RETURN", u"GOTO", u"EXIT",
                                                 u"CASE", u"OPEN", u"FETCH", u"CLOSE", u"EXECUTE"}))
        refuseConstruct(statement[first].text.toUpper());
    for (const Node &n : statement) {
        if (isPunct(n, u":="))
            refuseConstruct(QStringLiteral("assignment (:=)"));
        if (isWord(n, u"EXCEPTION"))
            refuseConstruct(QStringLiteral("EXCEPTION"));
    }
}

std::vector<TranslatedStatement> block(const Level &tokens, qsizetype first, qsizetype last, Context &ctx)
{
    std::vector<TranslatedStatement> statements;
    Level current;
    auto flush = [&]() {
        trimSpace(current);
        refusePlSql(current);
        const qsizetype s = nextSig(current, -1);
        // Empty parts and a lone NULL, PL/SQL's statement that does nothing, yield no statement.
        if (s >= 0 && !(isWord(current[s], u"NULL") && nextSig(current, s) < 0))
            statements.push_back(finish(isSqlStatement(current) ? current : callStatement(current), ctx));
        current.clear();
    };
    for (qsizetype i = first + 1; i < last; ++i) {
        if (isPunct(tokens[i], u";"))
            flush();
        else
            current.push_back(tokens[i]);
    }
    // The last part may lack its semicolon; if it had one, nothing is left over and this adds
    // nothing.
    flush();
    return statements;
}

} // namespace

std::optional<std::vector<TranslatedStatement>> anonymousBlock(const Level &tokens, Context &context)
{
    const qsizetype first = nextSig(tokens, -1);
    // Refused before the END test below, so even an incomplete DECLARE block gets this error.
    if (first >= 0 && isWord(tokens[first], u"DECLARE"))
        refuseConstruct(QStringLiteral("DECLARE"));
    // The semicolon after END is optional; last must land on END itself, which block leaves out.
    qsizetype last = prevSig(tokens, qsizetype(tokens.size()));
    if (last >= 0 && isPunct(tokens[last], u";"))
        last = prevSig(tokens, last);
    if (first >= 0 && last > first && isWord(tokens[first], u"BEGIN") && isWord(tokens[last], u"END"))
        return block(tokens, first, last, context);
    // No value tells translate to treat the text as a single statement.
    return std::nullopt;
}

} // namespace db::translation

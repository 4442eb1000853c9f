/*
 * Adds an empty ESCAPE to each LIKE that has none, which makes the backslash an ordinary character
 * in PostgreSQL as well.
 */
#include "rules.h"

namespace db::translation {

// Oracle's LIKE has no escape character unless ESCAPE names one;
// PostgreSQL's takes a backslash.
void escapeLike(Level &v, Context &)
{
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (!isWord(v[i], u"LIKE"))
            continue;
        qsizetype last = -1;
        qsizetype j = nextSig(v, i);
        // Looks for the pattern's last token, running across "||" and dots: in "a LIKE b || '%'
        // AND c" it stops at AND with last on '%'. Parenthesised parts are single group nodes and
        // are crossed whole.
        for (; j >= 0; j = nextSig(v, j)) {
            const Node &n = v[j];
            const bool ends =
                (n.kind == Kind::Punct && n.text != u"||" && n.text != u".") ||
                isOneOf(n, {u"AND",   u"OR",      u"THEN",    u"ELSE",  u"WHEN",      u"END",    u"ESCAPE",
                            u"ORDER", u"GROUP",   u"HAVING",  u"UNION", u"INTERSECT", u"EXCEPT", u"MINUS",
                            u"FROM",  u"WHERE",   u"CONNECT", u"START", u"LIMIT",     u"IS",     u"NOT",
                            u"IN",    u"BETWEEN", u"LIKE",    u"AS",    u"INTO",      u"FOR",    u"ON",
                            u"JOIN",  u"INNER",   u"LEFT",    u"RIGHT", u"FULL",      u"CROSS",  u"USING"});
            if (ends)
                break;
            last = j;
        }
        if (last < 0 || (j >= 0 && isWord(v[j], u"ESCAPE")))
            continue;
        v.insert(v.begin() + last + 1, raw(QStringLiteral(" ESCAPE ''")));
        // Resumes behind the inserted text, so a later LIKE on this level is handled too.
        i = last + 1;
    }
}

} // namespace db::translation

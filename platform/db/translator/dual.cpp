/*
 * Removes references to Oracle's one-row table DUAL from one level of the statement, or replaces
 * them where the FROM clause goes on.
 */
#include "rules.h"

namespace db::translation {

// "FROM DUAL" (or "FROM schema.DUAL") goes away; where more follows the table
// reference, a one-row subquery stands in for it.
void dropDual(Level &v, Context &)
{
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (!isWord(v[i], u"FROM"))
            continue;
        const qsizetype first = nextSig(v, i);
        if (first < 0 || v[first].kind != Kind::Ident)
            continue;
        qsizetype last = first;
        if (first + 2 < qsizetype(v.size()) && isPunct(v[first + 1], u".") && isWord(v[first + 2], u"DUAL"))
            last = first + 2;
        // A dot after DUAL makes it a qualifier, as in "FROM dual.t", and not the table.
        if (!isWord(v[last], u"DUAL") || (last + 1 < qsizetype(v.size()) && isPunct(v[last + 1], u".")))
            continue;
        const qsizetype after = nextSig(v, last);
        if (after < 0 || endsFromClause(v[after]) || isPunct(v[after], u";")) {
            // PostgreSQL allows a SELECT without FROM, so the keyword goes too.
            v.erase(v.begin() + i, v.begin() + last + 1);
        } else {
            // "FROM DUAL d" keeps d as the subquery's alias; without one the subquery is called
            // dual, so that the name can still be referred to.
            const bool aliased = isAlias(v[after]);
            v.erase(v.begin() + first, v.begin() + last + 1);
            v.insert(v.begin() + first, raw(aliased ? QStringLiteral("(SELECT 'X' AS dummy)")
                                                    : QStringLiteral("(SELECT 'X' AS dummy) dual")));
        }
    }
}

} // namespace db::translation

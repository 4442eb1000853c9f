/*
 * Adds a generated alias to subqueries used as tables without one, counting in the Context so that
 * the names differ across the levels that share it.
 */
#include "rules.h"

namespace db::translation {

void aliasSubqueries(Level &v, Context &context)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        const Node &t = v[i];
        if (isWord(t, u"FROM")) {
            inFrom = true;
            continue;
        }
        if (endsFromClause(t)) {
            inFrom = false;
            continue;
        }
        if (!isSubquery(t))
            continue;
        const qsizetype before = prevSig(v, i);
        if (before < 0)
            continue;
        // A comma counts just inside the FROM clause; in "SELECT a, (SELECT ...)" the subquery is
        // a value.
        const bool tablePosition =
            isWord(v[before], u"FROM") || isWord(v[before], u"JOIN") || (inFrom && isPunct(v[before], u","));
        const qsizetype after = nextSig(v, i);
        if (tablePosition && !(after >= 0 && isAlias(v[after])))
            v.insert(v.begin() + i + 1, raw(QStringLiteral(" subq_%1").arg(++context.aliasCount)));
    }
}

} // namespace db::translation

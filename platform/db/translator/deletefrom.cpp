/*
 * Gives a leading DELETE the FROM that PostgreSQL requires: "DELETE t" becomes "DELETE FROM t",
 * and a bare DELETE stays.
 */
#include "rules.h"

namespace db::translation {

void deleteFrom(Level &v, Context &)
{
    const qsizetype first = nextSig(v, -1);
    if (first < 0 || !isWord(v[first], u"DELETE"))
        return;
    const qsizetype target = nextSig(v, first);
    if (target >= 0 && !isWord(v[target], u"FROM"))
        v.insert(v.begin() + first + 1, raw(QStringLiteral(" FROM")));
}

} // namespace db::translation

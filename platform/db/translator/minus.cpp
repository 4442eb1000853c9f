/*
 * Turns the set operator MINUS into EXCEPT, as a name node that later rules can still test for.
 */
#include "rules.h"

namespace db::translation {

void minusToExcept(Level &v, Context &)
{
    rewriteNames(v, [](const Level &level, qsizetype i, Level &out) -> qsizetype {
        if (!isWord(level[i], u"MINUS"))
            return -1;
        out.push_back(Node{Kind::Ident, QStringLiteral("EXCEPT"), {}, true});
        return i;
    });
}

} // namespace db::translation

/*
 * Replaces the bare name SYSDATE with a function call, through rewriteNames, which leaves names
 * after a dot alone.
 */
#include "rules.h"

namespace db::translation {

void callSysdate(Level &v, Context &)
{
    rewriteNames(v, [](const Level &level, qsizetype i, Level &out) -> qsizetype {
        if (!isWord(level[i], u"SYSDATE"))
            return -1;
        out.push_back(raw(QStringLiteral("sysdate()")));
        return i;
    });
}

} // namespace db::translation

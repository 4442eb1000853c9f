#include "rules.h"

namespace db::translation {

// TRIM is syntax PostgreSQL binds to its own functions, so the stand-in's
// TRIM cannot take its place as the other text functions do.
void trimToNull(Level &v, Context &)
{
    rewriteNames(v, [](const Level &level, qsizetype i, Level &out) -> qsizetype {
        const qsizetype g = nextSig(level, i);
        if (!isWord(level[i], u"TRIM") || g < 0 || level[g].kind != Kind::Group)
            return -1;
        out.push_back(raw(QStringLiteral("NULLIF(TRIM")));
        out.push_back(level[g]);
        out.push_back(raw(QStringLiteral(", '')")));
        return g;
    });
}

} // namespace db::translation

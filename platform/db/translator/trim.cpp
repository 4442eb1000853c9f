#include "rules.h"

namespace db::translation {

// TRIM is syntax PostgreSQL binds to its own functions, so the stand-in's
// TRIM cannot take its place as the other text functions do.
void trimToNull(Level &v, Context &)
{
    Level out;
    out.reserve(v.size());
    const qsizetype n = qsizetype(v.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Node &t = v[i];
        const bool afterDot = i > 0 && isPunct(v[i - 1], u".");
        const qsizetype g = nextSig(v, i);
        if (!afterDot && isWord(t, u"TRIM") && g >= 0 && v[g].kind == Kind::Group) {
            out.push_back(raw(QStringLiteral("NULLIF(TRIM")));
            out.push_back(v[g]);
            out.push_back(raw(QStringLiteral(", '')")));
            i = g;
        } else {
            out.push_back(t);
        }
    }
    v = std::move(out);
}

} // namespace db::translation

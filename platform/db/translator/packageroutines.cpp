/*
 * Rewrites three-part routine names, schema.package.routine, into the two-part form PostgreSQL can
 * call: "s.p.f" becomes "s.p__f()".
 */
#include "rules.h"

namespace db::translation {

void callPackageRoutines(Level &v, Context &)
{
    rewriteNames(v, [](const Level &level, qsizetype i, Level &out) -> qsizetype {
        const qsizetype n = qsizetype(level.size());
        // Needs exactly three names with dots directly between them; a further dot leaves the name
        // alone.
        const bool routine = i + 4 < n && isPunct(level[i + 1], u".") && level[i + 2].kind == Kind::Ident &&
                             isPunct(level[i + 3], u".") && level[i + 4].kind == Kind::Ident &&
                             !(i + 5 < n && isPunct(level[i + 5], u"."));
        if (!routine)
            return -1;
        const QString name = level[i].text + u'.' + level[i + 2].text + QStringLiteral("__") + level[i + 4].text;
        out.push_back(Node{Kind::Ident, name, {}, true});
        const qsizetype after = nextSig(level, i + 4);
        // An argument list already there is kept, even after a blank, since only the nodes up to i
        // + 4 are replaced.
        if (after < 0 || level[after].kind != Kind::Group)
            out.push_back(raw(QStringLiteral("()")));
        return i + 4;
    });
}

} // namespace db::translation

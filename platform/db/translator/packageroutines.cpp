#include "rules.h"

namespace db::translation {

void callPackageRoutines(Level &v, Context &)
{
    Level out;
    out.reserve(v.size());
    const qsizetype n = qsizetype(v.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Node &t = v[i];
        const bool afterDot = i > 0 && isPunct(v[i - 1], u".");
        if (t.kind == Kind::Ident && !afterDot && i + 4 < n && isPunct(v[i + 1], u".") && v[i + 2].kind == Kind::Ident
            && isPunct(v[i + 3], u".") && v[i + 4].kind == Kind::Ident && !(i + 5 < n && isPunct(v[i + 5], u"."))) {
            const QString name = t.text + u'.' + v[i + 2].text + QStringLiteral("__") + v[i + 4].text;
            out.push_back(Node{Kind::Ident, name, {}, true});
            const qsizetype after = nextSig(v, i + 4);
            if (after < 0 || v[after].kind != Kind::Group)
                out.push_back(raw(QStringLiteral("()")));
            i += 4;
        } else {
            out.push_back(t);
        }
    }
    v = std::move(out);
}

} // namespace db::translation

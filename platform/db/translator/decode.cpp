#include "rules.h"

namespace db::translation {

namespace {

// DECODE(e, s1, r1, ..., default) as a CASE in which NULL matches NULL.
void appendDecode(Level &out, const std::vector<Level> &args)
{
    auto wrapped = [](const Level &expr) { return Node{Kind::Group, {}, expr, true}; };
    out.push_back(raw(QStringLiteral("CASE")));
    size_t k = 1;
    for (; k + 1 < args.size(); k += 2) {
        out.push_back(raw(QStringLiteral(" WHEN ")));
        out.push_back(wrapped(args[0]));
        out.push_back(raw(QStringLiteral(" IS NOT DISTINCT FROM ")));
        out.push_back(wrapped(args[k]));
        out.push_back(raw(QStringLiteral(" THEN ")));
        out.insert(out.end(), args[k + 1].begin(), args[k + 1].end());
    }
    if (k < args.size()) {
        out.push_back(raw(QStringLiteral(" ELSE ")));
        out.insert(out.end(), args[k].begin(), args[k].end());
    }
    out.push_back(raw(QStringLiteral(" END")));
}

} // namespace

void decodeToCase(Level &v, Context &)
{
    Level out;
    out.reserve(v.size());
    const qsizetype n = qsizetype(v.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Node &t = v[i];
        const bool afterDot = i > 0 && isPunct(v[i - 1], u".");
        if (afterDot || !isWord(t, u"DECODE")) {
            out.push_back(t);
            continue;
        }
        const qsizetype g = nextSig(v, i);
        std::vector<Level> args;
        if (g >= 0 && v[g].kind == Kind::Group && v[g].closed)
            args = splitArguments(v[g].children);
        if (args.size() < 3) {
            out.push_back(t);
            continue;
        }
        appendDecode(out, args);
        i = g;
    }
    v = std::move(out);
}

} // namespace db::translation

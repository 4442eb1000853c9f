/*
 * Replaces DECODE calls with CASE expressions, working on the arguments that splitArguments cuts
 * from the call's group. The callback returns the index of the last node it replaced, or -1 to
 * leave the name alone.
 */
#include "rules.h"

namespace db::translation {

namespace {

// DECODE(e, s1, r1, ..., default) as a CASE in which NULL matches NULL.
void appendDecode(Level &out, const std::vector<Level> &args)
{
    // The parentheses keep an argument with operators of its own whole beside IS NOT DISTINCT
    // FROM.
    auto wrapped = [](const Level &expr) { return Node{Kind::Group, {}, expr, true}; };
    out.push_back(raw(QStringLiteral("CASE")));
    size_t k = 1;
    // With six arguments k takes 1 and 3 for the pairs and stops at 5, the default. With five
    // nothing is left, and a CASE without ELSE gives NULL, as DECODE does.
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
    rewriteNames(v, [](const Level &level, qsizetype i, Level &out) -> qsizetype {
        if (!isWord(level[i], u"DECODE"))
            return -1;
        const qsizetype g = nextSig(level, i);
        std::vector<Level> args;
        if (g >= 0 && level[g].kind == Kind::Group && level[g].closed)
            args = splitArguments(level[g].children);
        // A call too short for one pair, or with an unclosed parenthesis, stays as written.
        if (args.size() < 3)
            return -1;
        appendDecode(out, args);
        return g;
    });
}

} // namespace db::translation

#include "rules.h"

namespace db::translation {

// Oracle evaluates UNION, INTERSECT and MINUS from left to right; PostgreSQL
// binds INTERSECT tighter. What stands before an INTERSECT that follows
// another operator goes in parentheses.
void orderSetOperations(Level &v, Context &)
{
    const qsizetype first = nextSig(v, -1);
    if (first < 0 || isWord(v[first], u"WITH"))
        return;
    qsizetype start = -1;
    for (qsizetype i = 0; i < qsizetype(v.size()) && start < 0; ++i) {
        if (isWord(v[i], u"SELECT") || isSubquery(v[i]))
            start = i;
    }
    if (start < 0)
        return;
    bool otherBefore = false;
    for (qsizetype i = start; i < qsizetype(v.size()); ++i) {
        if (isOneOf(v[i], {u"UNION", u"EXCEPT"})) {
            otherBefore = true;
        } else if (isWord(v[i], u"INTERSECT") && otherBefore) {
            qsizetype end = i;
            while (end > start && !significant(v[end - 1]))
                --end;
            Node g{Kind::Group, {}, Level(v.begin() + start, v.begin() + end), true};
            v.erase(v.begin() + start, v.begin() + end);
            v.insert(v.begin() + start, std::move(g));
            i = start;
            otherBefore = false;
        }
    }
}

} // namespace db::translation

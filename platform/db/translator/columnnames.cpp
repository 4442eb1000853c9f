/*
 * Derives the result's column names from the select list. finish calls columnNames before the
 * rules run, so the names follow the Oracle text and not its rewritten form. The list is cut at
 * top-level commas and itemName names each piece by its alias, else by its column, else by its
 * compacted text. One item without a name empties the whole list, so names never shift against the
 * columns.
 */
#include "rules.h"

namespace db::translation {

namespace {

// An expression's column name: its text without blanks, in upper case but
// for quoted names.
QString compactText(const Level &v)
{
    QString out;
    for (const Node &n : v) {
        switch (n.kind) {
        case Kind::Space:
        case Kind::Comment:
            break;
        case Kind::QuotedIdent:
            out += n.text;
            break;
        case Kind::Param:
            out += u':' + n.text.toUpper();
            break;
        case Kind::Group:
            // A group that was never closed gets no closing parenthesis here either.
            out += u'(' + compactText(n.children) + (n.closed ? QStringLiteral(")") : QString());
            break;
        default:
            out += n.text.toUpper();
            break;
        }
    }
    return out;
}

// Tells whether a token can end an expression, which makes a name right after it an alias: in "a
// b" the b is one, in "DISTINCT b" or "a + b" it is not.
bool endsValue(const Node &n)
{
    switch (n.kind) {
    case Kind::QuotedIdent:
    case Kind::Number:
    case Kind::String:
    case Kind::Param:
    case Kind::Group:
        return true;
    case Kind::Ident:
        return !isOneOf(n, {u"SELECT", u"DISTINCT", u"UNIQUE", u"ALL", u"PRIOR", u"NOT", u"AND", u"OR"});
    default:
        return false;
    }
}

// The column name of one item of a select list; a null text for a star.
QString itemName(const Level &item)
{
    std::vector<qsizetype> sig;
    for (qsizetype i = 0; i < qsizetype(item.size()); ++i) {
        if (significant(item[i]))
            sig.push_back(i);
    }
    // Covers "*" and "t.*" as well as an empty item.
    if (sig.empty() || isPunct(item[sig.back()], u"*"))
        return {};
    const Node &last = item[sig.back()];
    const auto nameOf = [](const Node &n) { return n.kind == Kind::QuotedIdent ? unquote(n.text) : n.text.toUpper(); };
    // END closes a CASE and NULL is a value, so neither is taken for an alias or a column.
    const bool nameToken =
        last.kind == Kind::QuotedIdent || (last.kind == Kind::Ident && !isOneOf(last, {u"END", u"NULL"}));
    if (nameToken && sig.size() >= 2) {
        const Node &before = item[sig[sig.size() - 2]];
        if (isWord(before, u"AS") || (!isPunct(before, u".") && endsValue(before)))
            return nameOf(last); // an alias
    }
    // A column, possibly qualified: its own name.
    bool column = nameToken;
    // Names must stand at even places and dots at odd ones: "s.t.c" passes and is named C, "a+b"
    // fails at the plus.
    for (size_t k = 0; column && k < sig.size(); ++k) {
        const Node &n = item[sig[k]];
        column = k % 2 == 0 ? (n.kind == Kind::Ident || n.kind == Kind::QuotedIdent) : isPunct(n, u".");
    }
    if (column && sig.size() % 2 == 1)
        return nameOf(last);
    // For example, "nvl( a, 1 )" is named "NVL(A,1)".
    return compactText(Level(item.begin() + sig.front(), item.begin() + sig.back() + 1));
}

} // namespace

QStringList columnNames(const Level &v)
{
    qsizetype i = nextSig(v, -1);
    // A query that opens with a parenthesis takes its names from inside it, as the first operand
    // of a set operation names the columns.
    if (i >= 0 && v[i].kind == Kind::Group)
        return columnNames(v[i].children);
    // Passes over a WITH clause; the SELECTs in its parentheses are children of group nodes and
    // are not met on this level.
    while (i >= 0 && !isWord(v[i], u"SELECT"))
        i = nextSig(v, i);
    if (i < 0)
        return {};
    const qsizetype after = nextSig(v, i);
    if (after >= 0 && isOneOf(v[after], {u"DISTINCT", u"UNIQUE", u"ALL"}))
        i = after;
    QStringList names;
    Level item;
    // Runs one step past the last node so that a list without FROM still closes its last item; the
    // size is tested before v[i] is read. Commas between function arguments lie inside groups and
    // do not split.
    for (++i; i <= qsizetype(v.size()); ++i) {
        const bool end = i == qsizetype(v.size()) ||
                         isOneOf(v[i], {u"FROM", u"INTO", u"UNION", u"INTERSECT", u"MINUS", u"EXCEPT", u"ORDER"}) ||
                         isPunct(v[i], u";");
        if (end || isPunct(v[i], u",")) {
            const QString name = itemName(item);
            if (name.isNull())
                return {};
            names << name;
            item.clear();
            if (end)
                break;
        } else {
            item.push_back(v[i]);
        }
    }
    return names;
}

} // namespace db::translation

#include "rules.h"

#include <QRegularExpression>

namespace db::translation {

namespace {

bool endsWhereClause(const Node &n)
{
    return isOneOf(n, {u"GROUP", u"ORDER", u"HAVING", u"CONNECT", u"START", u"FOR", u"LIMIT", u"OFFSET", u"FETCH",
                       u"WINDOW", u"RETURNING"});
}

// A number literal (digits, a fraction, an exponent) as its whole part and
// whether a fraction is left; no whole part past 18 digits, which no count of
// rows reaches.
struct WholePart {
    std::optional<qint64> whole; // nullopt: too large for any count of rows
    bool fraction = false;
};

WholePart wholePart(const QString &literal)
{
    QString digits;
    qsizetype exponent = 0; // of the last digit
    qsizetype i = 0;
    for (; i < literal.size() && literal.at(i).isDigit(); ++i)
        digits += literal.at(i);
    if (i < literal.size() && literal.at(i) == u'.') {
        for (++i; i < literal.size() && literal.at(i).isDigit(); ++i) {
            digits += literal.at(i);
            --exponent;
        }
    }
    if (i < literal.size()) { // an exponent: huge ones only need their sign
        QStringView power = QStringView(literal).mid(i + 1);
        const bool negative = power.startsWith(u'-');
        if (negative || power.startsWith(u'+'))
            power = power.mid(1);
        while (power.startsWith(u'0')) // leading zeros make no exponent larger
            power = power.mid(1);
        const qlonglong value = power.isEmpty() ? 0 : power.size() <= 9 ? power.toLongLong() : 1000000000;
        exponent += negative ? -value : value;
    }
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return {0, false};
    const qsizetype wholeDigits = digits.size() + exponent;
    if (wholeDigits > 18)
        return {std::nullopt, false};
    if (wholeDigits <= 0)
        return {0, true};
    const QString whole = exponent >= 0 ? digits + QString(exponent, u'0') : digits.left(wholeDigits);
    const QString fraction = exponent >= 0 ? QString() : digits.mid(wholeDigits);
    return {whole.toLongLong(), fraction.contains(QRegularExpression(QStringLiteral("[1-9]")))};
}

// The LIMIT of "ROWNUM op literal" compared as Oracle compares numbers, for
// any number: nullopt for no limit.
std::optional<qint64> rownumBound(const QString &literal, const QString &op, bool negative)
{
    const WholePart n = wholePart(literal);
    const bool zero = n.whole == 0 && !n.fraction;
    if (negative && !zero)
        return 0; // ROWNUM starts at 1
    if (op == u"=")
        return n.whole == 1 && !n.fraction ? 1 : 0; // ROWNUM is never any other single value
    if (!n.whole)
        return std::nullopt;
    if (op == u"<=")
        return *n.whole;
    return n.fraction ? *n.whole : std::max<qint64>(0, *n.whole - 1);
}

// "ROWNUM = 1", "ROWNUM <= n", "ROWNUM < n" as the value of a LIMIT.
std::optional<Level> rownumLimit(const Level &v, qsizetype from, qsizetype to)
{
    std::vector<qsizetype> sig;
    for (qsizetype i = from; i < to; ++i) {
        if (significant(v[i]))
            sig.push_back(i);
    }
    // A sign may stand before a number.
    const bool signedNumber =
        sig.size() == 4 && (isPunct(v[sig[2]], u"-") || isPunct(v[sig[2]], u"+")) && v[sig[3]].kind == Kind::Number;
    if ((sig.size() != 3 && !signedNumber) || !isWord(v[sig[0]], u"ROWNUM"))
        return std::nullopt;
    const Node &op = v[sig[1]];
    const Node &value = v[sig.back()];
    const bool negative = signedNumber && isPunct(v[sig[2]], u"-");
    if (op.kind != Kind::Punct || (op.text != u"=" && op.text != u"<=" && op.text != u"<"))
        return std::nullopt;
    if (value.kind == Kind::Number) {
        const std::optional<qint64> limit = rownumBound(value.text, op.text, negative);
        return Level{raw(limit ? QString::number(*limit) : QStringLiteral("ALL"))};
    }
    if (value.kind == Kind::Param) {
        // A bound limit of zero or less gives no rows, as ROWNUM does.
        // A LIMIT takes at most the largest bigint, which no count of rows reaches.
        if (op.text == u"<=")
            return Level{raw(QStringLiteral("LEAST(GREATEST(0, FLOOR(CAST(")), value,
                         raw(QStringLiteral(" AS numeric))), 9223372036854775807)"))};
        if (op.text == u"<")
            return Level{raw(QStringLiteral("LEAST(GREATEST(0, CEIL(CAST(")), value,
                         raw(QStringLiteral(" AS numeric)) - 1), 9223372036854775807)"))};
        return Level{raw(QStringLiteral("(CASE WHEN ")), value, raw(QStringLiteral(" = 1 THEN 1 ELSE 0 END)"))};
    }
    return std::nullopt;
}

bool isAggregate(const Node &n)
{
    return isOneOf(n, {u"COUNT", u"SUM", u"AVG", u"MIN", u"MAX", u"LISTAGG", u"STDDEV", u"VARIANCE", u"MEDIAN",
                       u"WM_CONCAT", u"XMLAGG"});
}

// ROWNUM numbers the rows before grouping, aggregates and DISTINCT; a LIMIT
// would cut after them.
bool limitMeansRownum(const Level &v, qsizetype s, qsizetype e)
{
    const qsizetype afterSelect = nextSig(v, s);
    if (afterSelect >= 0 && afterSelect < e && isOneOf(v[afterSelect], {u"DISTINCT", u"UNIQUE"}))
        return false;
    for (qsizetype i = s; i < e; ++i) {
        if (isOneOf(v[i], {u"GROUP", u"HAVING"}))
            return false;
        const qsizetype next = nextSig(v, i);
        if (isAggregate(v[i]) && next >= 0 && v[next].kind == Kind::Group)
            return false;
    }
    return true;
}

// Turns a ROWNUM condition of the WHERE clause of the SELECT at [s, e) into a
// LIMIT of that SELECT (in parentheses when it is one of a set operation).
void limitSegment(Level &v, qsizetype s, qsizetype e, bool wrap)
{
    if (!limitMeansRownum(v, s, e))
        return; // the server refuses ROWNUM then, by name
    qsizetype where = -1;
    for (qsizetype i = s; i < e && where < 0; ++i) {
        if (isWord(v[i], u"WHERE"))
            where = i;
    }
    if (where < 0)
        return;
    qsizetype whereEnd = e;
    for (qsizetype i = where + 1; i < e; ++i) {
        if (endsWhereClause(v[i])) {
            whereEnd = i;
            break;
        }
    }
    // Conjuncts split by AND (the AND of a BETWEEN excepted); an OR at this
    // level leaves the clause alone.
    std::vector<std::pair<qsizetype, qsizetype>> conjuncts;
    std::vector<qsizetype> ands;
    qsizetype start = where + 1;
    int pendingBetween = 0;
    for (qsizetype i = where + 1; i < whereEnd; ++i) {
        if (isWord(v[i], u"OR"))
            return;
        if (isWord(v[i], u"BETWEEN")) {
            ++pendingBetween;
        } else if (isWord(v[i], u"AND")) {
            if (pendingBetween > 0) {
                --pendingBetween;
                continue;
            }
            conjuncts.emplace_back(start, i);
            ands.push_back(i);
            start = i + 1;
        }
    }
    conjuncts.emplace_back(start, whereEnd);

    for (size_t c = 0; c < conjuncts.size(); ++c) {
        const std::optional<Level> limit = rownumLimit(v, conjuncts[c].first, conjuncts[c].second);
        if (!limit)
            continue;
        qsizetype from = conjuncts[c].first;
        qsizetype to = ands.empty() ? conjuncts[c].second : ands[0] + 1;
        if (conjuncts.size() == 1) {
            from = where;
            to = whereEnd;
        } else if (c > 0) {
            from = ands[c - 1];
            to = conjuncts[c].second;
        }
        v.erase(v.begin() + from, v.begin() + to);
        v.insert(v.begin() + from, Node{Kind::Space, QStringLiteral(" "), {}, true});
        e -= to - from - 1;

        qsizetype insertAt = e;
        while (insertAt > s && !significant(v[insertAt - 1]))
            --insertAt;
        v.insert(v.begin() + insertAt, raw(QStringLiteral(" LIMIT ")));
        v.insert(v.begin() + insertAt + 1, limit->begin(), limit->end());
        if (wrap) {
            const qsizetype end = insertAt + 1 + qsizetype(limit->size());
            Node g{Kind::Group, {}, Level(v.begin() + s, v.begin() + end), true};
            v.erase(v.begin() + s, v.begin() + end);
            v.insert(v.begin() + s, std::move(g));
        }
        return;
    }
}

} // namespace

void limitRownum(Level &v, Context &)
{
    // The SELECTs of the level, split at set operators.
    std::vector<std::pair<qsizetype, qsizetype>> segments;
    qsizetype start = 0;
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (!isOneOf(v[i], {u"UNION", u"INTERSECT", u"EXCEPT"}))
            continue;
        segments.emplace_back(start, i);
        const qsizetype next = nextSig(v, i);
        if (next >= 0 && isOneOf(v[next], {u"ALL", u"DISTINCT"}))
            i = next;
        start = i + 1;
    }
    qsizetype end = qsizetype(v.size());
    if (!segments.empty()) { // a final ORDER BY sorts the whole set operation
        for (qsizetype i = start; i < end; ++i) {
            if (isWord(v[i], u"ORDER")) {
                end = i;
                break;
            }
        }
    }
    segments.emplace_back(start, end);
    const bool wrap = segments.size() > 1;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        qsizetype s = it->first;
        while (s < it->second && !significant(v[s]))
            ++s;
        if (s < it->second && isWord(v[s], u"SELECT"))
            limitSegment(v, s, it->second, wrap);
    }
}

} // namespace db::translation

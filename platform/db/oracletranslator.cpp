#include "oracletranslator.h"

#include "databaseerror.h"

#include <QRegularExpression>

#include <optional>

namespace db {

// The translation works on tokens, never on raw text, so nothing inside
// string literals, quoted identifiers or comments is rewritten. The tokens of
// a statement are grouped by parentheses into a tree; each parenthesis level
// (the statement, a subquery, an argument list) is rewritten on its own.
//
// Rules:
// - ":name" -> "?", the name recorded in placeholder order.
// - A comment goes to the server as one blank (Qt's driver would take a "?"
//   in it for a placeholder); '' -> NULL (Oracle's empty text is NULL);
//   q'[...]' -> an ordinary literal; an all-capital quoted name -> lower case
//   (Oracle's "NAME" is PostgreSQL's "name"); mixed case stays exact.
// - schema.package.routine -> schema.package__routine, with "()" when no
//   argument list follows (a parameterless call). Any three-part name counts
//   as a routine: a column written schema.table.column is not supported.
// - SYSDATE -> sysdate(); MINUS -> EXCEPT; DECODE(e, s1, r1, ..., d) -> CASE
//   with IS NOT DISTINCT FROM, so NULL matches NULL.
// - FROM DUAL / FROM schema.DUAL disappears; where a join, a comma or an
//   alias follows, a one-row subquery stands in.
// - DELETE table -> DELETE FROM table.
// - ROWNUM = 1 / <= n / < n as a conjunct of a level's WHERE (no OR beside
//   it) -> LIMIT at the end of that SELECT, which is wrapped in parentheses
//   when it is a branch of UNION/INTERSECT/EXCEPT (a final ORDER BY stays
//   with the whole). A LIMIT comes after the level's ORDER BY, where Oracle
//   numbers the rows before sorting (any rows are Oracle's answer there).
//   Beside GROUP BY, HAVING, aggregates or DISTINCT, LIMIT would cut after
//   them: ROWNUM stays, for the server to refuse by name. A bound limit of
//   zero or less gives no rows.
// - TRIM(...) -> NULLIF(TRIM(...), ''); LIKE gets ESCAPE '' (Oracle has no
//   default escape character); INTERSECT after UNION or MINUS gets the
//   parentheses that make PostgreSQL evaluate left to right, as Oracle does.
// - A subquery in FROM, after a comma of the FROM list or after JOIN without
//   an alias gets one (subq_1, subq_2, ...).
// - BEGIN stmt; ...; END; -> one statement each: DML as it stands, a
//   procedure call "name[(args)]" as SELECT name(args) of a void function,
//   NULL; dropped. DECLARE, conditions, loops, assignments and exception
//   handlers are refused by name before anything is sent.
// - SET ROLE r IDENTIFIED BY pw -> the stand-in's role function with the
//   role and password as values apart from the text (below).
// - The result's column names as Oracle gives them (columnNames).
// Oracle functions (NVL, TO_CHAR, ||, TRUNC, ...) are not rewritten: the
// stand-in schema "oracle", searched before pg_catalog, gives them Oracle's
// meaning.

namespace {

enum class Kind { Space, Comment, String, QuotedIdent, Ident, Number, Param, Punct, Raw, Group };

struct Node {
    Kind kind = Kind::Raw;
    QString text;               // token text (Param: the name without colon)
    std::vector<Node> children; // Group: what stands between the parentheses
    bool closed = true;         // Group: its closing parenthesis was there
};

using Level = std::vector<Node>;

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

Node raw(const QString &text) { return Node{Kind::Raw, text, {}, true}; }

// ---- Tokenizer -------------------------------------------------------------

QString standardLiteral(const QString &content)
{
    QString out = QStringLiteral("'");
    for (QChar c : content) {
        out += c;
        if (c == u'\'')
            out += c;
    }
    return out + u'\'';
}

QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '[': return u']';
    case '{': return u'}';
    case '(': return u')';
    case '<': return u'>';
    default: return open;
    }
}

// An all-capital quoted name is what Oracle makes of an unquoted one;
// PostgreSQL's counterpart is the lower-case name. Mixed case stays exact.
QString foldQuotedIdentifier(const QString &token)
{
    bool hasLetter = false;
    for (QChar c : token) {
        if (c.isLower())
            return token;
        hasLetter = hasLetter || c.isLetter();
    }
    return hasLetter ? token.toLower() : token;
}

std::vector<Node> tokenize(const QString &sql)
{
    std::vector<Node> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](Kind kind, qsizetype end) {
        tokens.push_back(Node{kind, sql.mid(i, end - i), {}, true});
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j).isSpace())
                ++j;
            push(Kind::Space, j);
        } else if (c == u'-' && next == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            push(Kind::Comment, j < 0 ? n : j);
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            push(Kind::Comment, end < 0 ? n : end + 2);
            tokens.back().closed = end >= 0;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            push(c == u'\'' ? Kind::String : Kind::QuotedIdent, std::min(j, n));
        } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < n) {
            // Oracle's alternative quoting q'[...]' becomes an ordinary literal.
            const QChar close = closingDelimiter(sql.at(i + 2));
            const qsizetype end = sql.indexOf(QString(close) + u'\'', i + 3);
            const qsizetype stop = end < 0 ? n : end;
            tokens.push_back(Node{Kind::String, standardLiteral(sql.mid(i + 3, stop - i - 3)), {}, end >= 0});
            i = end < 0 ? n : end + 2;
        } else if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            push(Kind::Ident, j);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            qsizetype j = i;
            while (j < n && sql.at(j).isDigit())
                ++j;
            if (j < n && sql.at(j) == u'.' && !(j + 1 < n && sql.at(j + 1) == u'.')) {
                ++j;
                while (j < n && sql.at(j).isDigit())
                    ++j;
            }
            if (j < n && (sql.at(j) == u'e' || sql.at(j) == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (sql.at(k) == u'+' || sql.at(k) == u'-'))
                    ++k;
                if (k < n && sql.at(k).isDigit()) {
                    while (k < n && sql.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            push(Kind::Number, j);
        } else if (c == u':' && (isIdentStart(next) || next.isDigit()) && !(i > 0 && sql.at(i - 1) == u':')) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            tokens.push_back(Node{Kind::Param, sql.mid(i + 1, j - i - 1), {}, true});
            i = j;
        } else {
            static const char16_t *const pairs[] = {u"<=", u">=", u"<>", u"!=", u"^=", u"||", u":=", u"=>"};
            qsizetype len = 1;
            for (const char16_t *p : pairs) {
                if (QStringView(sql).mid(i, 2) == QStringView(p))
                    len = 2;
            }
            push(Kind::Punct, i + len);
        }
    }
    return tokens;
}

// ---- Tree ------------------------------------------------------------------

// Every step below walks the tree by recursion, one call per level: deeper
// than any real statement, a statement is refused before the stack runs out.
constexpr int nestingLimit = 1000;

// Reads up to the ")" that closes the current level; `closed` tells whether
// it was found.
Level group(const std::vector<Node> &tokens, size_t &pos, bool &closed, int depth)
{
    Level level;
    closed = false;
    while (pos < tokens.size()) {
        const Node &t = tokens[pos++];
        if (t.kind == Kind::Punct && t.text == u"(") {
            if (depth >= nestingLimit)
                throw DatabaseError(QStringLiteral("The statement nests parentheses more than %1 levels deep")
                                        .arg(nestingLimit));
            Node g{Kind::Group, {}, {}, false};
            g.children = group(tokens, pos, g.closed, depth + 1);
            level.push_back(std::move(g));
        } else if (t.kind == Kind::Punct && t.text == u")") {
            closed = true;
            return level;
        } else {
            level.push_back(t);
        }
    }
    return level;
}

Level tree(const std::vector<Node> &tokens)
{
    Level level;
    size_t pos = 0;
    while (pos < tokens.size()) {
        bool closed = false;
        Level part = group(tokens, pos, closed, 0);
        level.insert(level.end(), part.begin(), part.end());
        if (closed) // a stray ")" stays for the server to refuse
            level.push_back(Node{Kind::Punct, QStringLiteral(")"), {}, true});
    }
    return level;
}

void serialize(const Level &level, TranslatedStatement &out)
{
    for (const Node &node : level) {
        switch (node.kind) {
        case Kind::Param:
            out.sql += u'?';
            out.parameters << node.text;
            break;
        case Kind::QuotedIdent:
            out.sql += foldQuotedIdentifier(node.text);
            break;
        case Kind::Comment:
            // Qt's driver would count a "?" in a comment as a placeholder.
            out.sql += u' ';
            break;
        case Kind::String: // Oracle's empty text is NULL
            out.sql += node.text == u"''" ? QStringLiteral("NULL") : node.text;
            break;
        case Kind::Group:
            out.sql += u'(';
            serialize(node.children, out);
            if (node.closed)
                out.sql += u')';
            break;
        default:
            out.sql += node.text;
            break;
        }
    }
}

// ---- Level helpers ---------------------------------------------------------

bool significant(const Node &n) { return n.kind != Kind::Space && n.kind != Kind::Comment; }

bool isWord(const Node &n, QStringView word)
{
    return n.kind == Kind::Ident && n.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isPunct(const Node &n, QStringView text) { return n.kind == Kind::Punct && n.text == text; }

qsizetype nextSig(const Level &v, qsizetype i)
{
    for (++i; i < qsizetype(v.size()); ++i) {
        if (significant(v[i]))
            return i;
    }
    return -1;
}

qsizetype prevSig(const Level &v, qsizetype i)
{
    for (--i; i >= 0; --i) {
        if (significant(v[i]))
            return i;
    }
    return -1;
}

bool isOneOf(const Node &n, std::initializer_list<QStringView> words)
{
    if (n.kind != Kind::Ident)
        return false;
    for (QStringView w : words) {
        if (n.text.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Words that may follow a table reference and are not its alias.
bool endsTableReference(const Node &n)
{
    return isOneOf(n, {u"WHERE", u"GROUP", u"ORDER", u"HAVING", u"UNION", u"INTERSECT", u"MINUS", u"EXCEPT",
                       u"CONNECT", u"START", u"JOIN", u"INNER", u"LEFT", u"RIGHT", u"FULL", u"CROSS", u"NATURAL",
                       u"ON", u"USING", u"FOR", u"LIMIT", u"OFFSET", u"FETCH", u"WINDOW", u"RETURNING", u"SET"});
}

bool endsFromClause(const Node &n)
{
    return isOneOf(n, {u"WHERE", u"GROUP", u"ORDER", u"HAVING", u"UNION", u"INTERSECT", u"MINUS", u"EXCEPT",
                       u"CONNECT", u"START", u"SELECT", u"SET", u"VALUES", u"LIMIT", u"FOR"});
}

bool isAlias(const Node &n)
{
    return n.kind == Kind::QuotedIdent || (n.kind == Kind::Ident && !endsTableReference(n));
}

void trimSpace(Level &v)
{
    while (!v.empty() && v.front().kind == Kind::Space)
        v.erase(v.begin());
    while (!v.empty() && v.back().kind == Kind::Space)
        v.pop_back();
}

// The top-level comma-separated pieces of an argument list.
std::vector<Level> splitArguments(const Level &v)
{
    std::vector<Level> args(1);
    for (const Node &n : v) {
        if (isPunct(n, u","))
            args.emplace_back();
        else
            args.back().push_back(n);
    }
    for (Level &a : args)
        trimSpace(a);
    return args;
}

struct Context {
    int aliasCount = 0;
};

// ---- Names: package routines, SYSDATE, MINUS, DECODE -------------------------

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

Level rewriteNames(const Level &v)
{
    Level out;
    out.reserve(v.size());
    const qsizetype n = qsizetype(v.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Node &t = v[i];
        const bool afterDot = i > 0 && isPunct(v[i - 1], u".");
        if (t.kind != Kind::Ident || afterDot) {
            out.push_back(t);
            continue;
        }
        if (i + 4 < n && isPunct(v[i + 1], u".") && v[i + 2].kind == Kind::Ident && isPunct(v[i + 3], u".")
            && v[i + 4].kind == Kind::Ident && !(i + 5 < n && isPunct(v[i + 5], u"."))) {
            // schema.package.routine -> schema.package__routine, called with
            // "()" when it stands without an argument list.
            const QString name = t.text + u'.' + v[i + 2].text + QStringLiteral("__") + v[i + 4].text;
            out.push_back(Node{Kind::Ident, name, {}, true});
            const qsizetype after = nextSig(v, i + 4);
            if (after < 0 || v[after].kind != Kind::Group)
                out.push_back(raw(QStringLiteral("()")));
            i += 4;
        } else if (isWord(t, u"TRIM") && nextSig(v, i) >= 0 && v[nextSig(v, i)].kind == Kind::Group) {
            // TRIM is syntax PostgreSQL binds to its own functions; Oracle's
            // empty result is NULL.
            const qsizetype g = nextSig(v, i);
            out.push_back(raw(QStringLiteral("NULLIF(TRIM")));
            out.push_back(v[g]);
            out.push_back(raw(QStringLiteral(", '')")));
            i = g;
        } else if (isWord(t, u"SYSDATE")) {
            out.push_back(raw(QStringLiteral("sysdate()")));
        } else if (isWord(t, u"MINUS")) {
            out.push_back(Node{Kind::Ident, QStringLiteral("EXCEPT"), {}, true});
        } else if (isWord(t, u"DECODE")) {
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
        } else {
            out.push_back(t);
        }
    }
    return out;
}

// ---- DUAL ------------------------------------------------------------------

// "FROM DUAL" (or "FROM schema.DUAL") goes away; where more follows the table
// reference, a one-row subquery stands in for it.
void rewriteDual(Level &v)
{
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (!isWord(v[i], u"FROM"))
            continue;
        const qsizetype first = nextSig(v, i);
        if (first < 0 || v[first].kind != Kind::Ident)
            continue;
        qsizetype last = first;
        if (first + 2 < qsizetype(v.size()) && isPunct(v[first + 1], u".") && isWord(v[first + 2], u"DUAL"))
            last = first + 2;
        if (!isWord(v[last], u"DUAL") || (last + 1 < qsizetype(v.size()) && isPunct(v[last + 1], u".")))
            continue;
        const qsizetype after = nextSig(v, last);
        if (after < 0 || endsFromClause(v[after]) || isPunct(v[after], u";")) {
            v.erase(v.begin() + i, v.begin() + last + 1);
        } else {
            const bool aliased = isAlias(v[after]);
            v.erase(v.begin() + first, v.begin() + last + 1);
            v.insert(v.begin() + first, raw(aliased ? QStringLiteral("(SELECT 'X' AS dummy)")
                                                    : QStringLiteral("(SELECT 'X' AS dummy) dual")));
        }
    }
}

// ---- Subqueries in FROM without an alias -------------------------------------

bool isSubquery(const Node &n)
{
    if (n.kind != Kind::Group)
        return false;
    const qsizetype first = nextSig(n.children, -1);
    return first >= 0 && (isOneOf(n.children[first], {u"SELECT", u"WITH"}) || isSubquery(n.children[first]));
}

void aliasSubqueries(Level &v, Context &ctx)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        const Node &t = v[i];
        if (isWord(t, u"FROM")) {
            inFrom = true;
            continue;
        }
        if (endsFromClause(t)) {
            inFrom = false;
            continue;
        }
        if (!isSubquery(t))
            continue;
        const qsizetype before = prevSig(v, i);
        if (before < 0)
            continue;
        const bool tablePosition = isWord(v[before], u"FROM") || isWord(v[before], u"JOIN")
                                   || (inFrom && isPunct(v[before], u","));
        const qsizetype after = nextSig(v, i);
        if (tablePosition && !(after >= 0 && isAlias(v[after])))
            v.insert(v.begin() + i + 1, raw(QStringLiteral(" subq_%1").arg(++ctx.aliasCount)));
    }
}

// ---- ROWNUM limits ---------------------------------------------------------

bool endsWhereClause(const Node &n)
{
    return isOneOf(n, {u"GROUP", u"ORDER", u"HAVING", u"CONNECT", u"START", u"FOR", u"LIMIT", u"OFFSET",
                       u"FETCH", u"WINDOW", u"RETURNING"});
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
        const QString power = literal.mid(i + 1);
        bool ok = false;
        const qlonglong value = power.size() <= 9 ? power.toLongLong(&ok) : 0;
        exponent += ok ? value : (power.startsWith(u'-') ? -1000000000 : 1000000000);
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
    const bool signedNumber = sig.size() == 4 && (isPunct(v[sig[2]], u"-") || isPunct(v[sig[2]], u"+"))
                              && v[sig[3]].kind == Kind::Number;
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

// Turns a ROWNUM condition of the WHERE clause of the SELECT at [s, e) into a
// LIMIT of that SELECT (in parentheses when it is one of a set operation).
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

void limitRownum(Level &v)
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

// ---- Statements ------------------------------------------------------------

void deleteFrom(Level &v)
{
    const qsizetype first = nextSig(v, -1);
    if (first < 0 || !isWord(v[first], u"DELETE"))
        return;
    const qsizetype target = nextSig(v, first);
    if (target >= 0 && !isWord(v[target], u"FROM"))
        v.insert(v.begin() + first + 1, raw(QStringLiteral(" FROM")));
}

// ---- Set operations, LIKE ---------------------------------------------------

// Oracle evaluates UNION, INTERSECT and MINUS from left to right; PostgreSQL
// binds INTERSECT tighter. What stands before an INTERSECT that follows
// another operator goes in parentheses.
void orderSetOperations(Level &v)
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

// Oracle's LIKE has no escape character unless ESCAPE names one;
// PostgreSQL's takes a backslash.
void escapeLike(Level &v)
{
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (!isWord(v[i], u"LIKE"))
            continue;
        qsizetype last = -1;
        qsizetype j = nextSig(v, i);
        for (; j >= 0; j = nextSig(v, j)) {
            const Node &n = v[j];
            const bool ends = (n.kind == Kind::Punct && n.text != u"||" && n.text != u".")
                              || isOneOf(n, {u"AND", u"OR", u"THEN", u"ELSE", u"WHEN", u"END", u"ESCAPE", u"ORDER",
                                             u"GROUP", u"HAVING", u"UNION", u"INTERSECT", u"EXCEPT", u"MINUS",
                                             u"FROM", u"WHERE", u"CONNECT", u"START", u"LIMIT", u"IS", u"NOT",
                                             u"IN", u"BETWEEN", u"LIKE", u"AS", u"INTO", u"FOR", u"ON", u"JOIN",
                                             u"INNER", u"LEFT", u"RIGHT", u"FULL", u"CROSS", u"USING"});
            if (ends)
                break;
            last = j;
        }
        if (last < 0 || (j >= 0 && isWord(v[j], u"ESCAPE")))
            continue;
        v.insert(v.begin() + last + 1, raw(QStringLiteral(" ESCAPE ''")));
        i = last + 1;
    }
}

void rewriteLevel(Level &v, Context &ctx)
{
    for (Node &n : v) {
        if (n.kind == Kind::Group)
            rewriteLevel(n.children, ctx);
    }
    v = rewriteNames(v);
    rewriteDual(v);
    aliasSubqueries(v, ctx);
    limitRownum(v);
    orderSetOperations(v);
    escapeLike(v);
}

// ---- Column names as Oracle gives them --------------------------------------

QString unquote(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("\"\""), QString(u'"'));
}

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
            out += u'(' + compactText(n.children) + (n.closed ? QStringLiteral(")") : QString());
            break;
        default:
            out += n.text.toUpper();
            break;
        }
    }
    return out;
}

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
    if (sig.empty() || isPunct(item[sig.back()], u"*"))
        return {};
    const Node &last = item[sig.back()];
    const auto nameOf = [](const Node &n) { return n.kind == Kind::QuotedIdent ? unquote(n.text) : n.text.toUpper(); };
    const bool nameToken = last.kind == Kind::QuotedIdent
                           || (last.kind == Kind::Ident && !isOneOf(last, {u"END", u"NULL"}));
    if (nameToken && sig.size() >= 2) {
        const Node &before = item[sig[sig.size() - 2]];
        if (isWord(before, u"AS") || (!isPunct(before, u".") && endsValue(before)))
            return nameOf(last); // an alias
    }
    // A column, possibly qualified: its own name.
    bool column = nameToken;
    for (size_t k = 0; column && k < sig.size(); ++k) {
        const Node &n = item[sig[k]];
        column = k % 2 == 0 ? (n.kind == Kind::Ident || n.kind == Kind::QuotedIdent) : isPunct(n, u".");
    }
    if (column && sig.size() % 2 == 1)
        return nameOf(last);
    return compactText(Level(item.begin() + sig.front(), item.begin() + sig.back() + 1));
}

QStringList columnNames(const Level &v)
{
    qsizetype i = nextSig(v, -1);
    if (i >= 0 && v[i].kind == Kind::Group)
        return columnNames(v[i].children);
    while (i >= 0 && !isWord(v[i], u"SELECT"))
        i = nextSig(v, i);
    if (i < 0)
        return {};
    const qsizetype after = nextSig(v, i);
    if (after >= 0 && isOneOf(v[after], {u"DISTINCT", u"UNIQUE", u"ALL"}))
        i = after;
    QStringList names;
    Level item;
    for (++i; i <= qsizetype(v.size()); ++i) {
        const bool end = i == qsizetype(v.size())
                         || isOneOf(v[i], {u"FROM", u"INTO", u"UNION", u"INTERSECT", u"MINUS", u"EXCEPT", u"ORDER"})
                         || isPunct(v[i], u";");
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

TranslatedStatement finish(const Level &tokens, Context &ctx)
{
    Level level = tree(tokens);
    const QStringList names = columnNames(level);
    deleteFrom(level);
    rewriteLevel(level, ctx);
    TranslatedStatement out;
    serialize(level, out);
    out.columnNames = names;
    return out;
}

// A procedure call of a block, "name[(args)]", as "SELECT name(args)" of the
// stand-in's void function.
Level callStatement(const Level &tokens)
{
    qsizetype i = nextSig(tokens, -1);
    QStringList parts;
    while (i >= 0 && tokens[i].kind == Kind::Ident) {
        parts << tokens[i].text;
        if (i + 2 < qsizetype(tokens.size()) && isPunct(tokens[i + 1], u".") && tokens[i + 2].kind == Kind::Ident)
            i += 2;
        else
            break;
    }
    if (parts.isEmpty())
        return tokens;
    const QString name = parts.size() == 3 ? parts[0] + u'.' + parts[1] + QStringLiteral("__") + parts[2]
                                           : parts.join(u'.');
    Level out{raw(QStringLiteral("SELECT ")), Node{Kind::Ident, name, {}, true}};
    const qsizetype after = nextSig(tokens, i);
    if (after < 0 || !isPunct(tokens[after], u"("))
        out.push_back(raw(QStringLiteral("()")));
    out.insert(out.end(), tokens.begin() + i + 1, tokens.end());
    return out;
}

bool isSqlStatement(const Level &tokens)
{
    const qsizetype first = nextSig(tokens, -1);
    return first >= 0
           && isOneOf(tokens[first], {u"SELECT", u"INSERT", u"UPDATE", u"DELETE", u"MERGE", u"WITH", u"COMMIT",
                                      u"ROLLBACK", u"SAVEPOINT", u"LOCK"});
}

// "SET ROLE r IDENTIFIED BY pw": the database layer enables the role through
// the stand-in's challenge and response, so the password stands in no
// statement text, log or error.
std::optional<std::vector<TranslatedStatement>> setRole(const Level &tokens)
{
    std::vector<qsizetype> sig;
    for (qsizetype i = 0; i < qsizetype(tokens.size()); ++i) {
        if (significant(tokens[i]))
            sig.push_back(i);
    }
    if (sig.size() < 3 || !isWord(tokens[sig[0]], u"SET") || !isWord(tokens[sig[1]], u"ROLE"))
        return std::nullopt;
    auto name = [](const Node &n) { return n.kind == Kind::QuotedIdent ? unquote(n.text) : n.text; };
    const Node &roleToken = tokens[sig[2]];
    const QString role = roleToken.kind == Kind::QuotedIdent ? name(roleToken) : roleToken.text.toUpper();
    QString password;
    if (sig.size() >= 6 && isWord(tokens[sig[3]], u"IDENTIFIED") && isWord(tokens[sig[4]], u"BY"))
        password = name(tokens[sig[5]]);
    return std::vector<TranslatedStatement>{
        {QStringLiteral("SELECT oracle.set_role($1, $2)"), {}, {}, TranslatedStatement::RoleCheck{role, password}}};
}

// A block here runs statements and procedure calls one by one; PL/SQL of
// its own (conditions, loops, variables, handlers) is refused before
// anything is sent, by name, since the parts split on ";" would be nonsense.
[[noreturn]] void refuseConstruct(const QString &construct)
{
    throw DatabaseError(QStringLiteral("PL/SQL %1 is not supported here: a block may only hold SQL statements "
                                       "and procedure calls")
                            .arg(construct));
}

void refusePlSql(const Level &statement)
{
    const qsizetype first = nextSig(statement, -1);
    if (first >= 0 && isOneOf(statement[first], {u"DECLARE", u"BEGIN", u"IF", u"ELSIF", u"ELSE", u"END", u"LOOP",
                                                 u"WHILE", u"FOR", u"EXCEPTION", u"RAISE", u"RETURN", u"GOTO",
                                                 u"EXIT", u"CASE", u"OPEN", u"FETCH", u"CLOSE", u"EXECUTE"}))
        refuseConstruct(statement[first].text.toUpper());
    for (const Node &n : statement) {
        if (isPunct(n, u":="))
            refuseConstruct(QStringLiteral("assignment (:=)"));
        if (isWord(n, u"EXCEPTION"))
            refuseConstruct(QStringLiteral("EXCEPTION"));
    }
}

std::vector<TranslatedStatement> block(const Level &tokens, qsizetype first, qsizetype last, Context &ctx)
{
    std::vector<TranslatedStatement> statements;
    Level current;
    auto flush = [&]() {
        trimSpace(current);
        refusePlSql(current);
        const qsizetype s = nextSig(current, -1);
        if (s >= 0 && !(isWord(current[s], u"NULL") && nextSig(current, s) < 0))
            statements.push_back(finish(isSqlStatement(current) ? current : callStatement(current), ctx));
        current.clear();
    };
    for (qsizetype i = first + 1; i < last; ++i) {
        if (isPunct(tokens[i], u";"))
            flush();
        else
            current.push_back(tokens[i]);
    }
    flush();
    return statements;
}

// The server refuses a comment or a q'[...]' text that does not end; the
// tokenizer completes them, so that what is sent would run without the rest.
void refuseUnterminated(const Level &tokens)
{
    for (const Node &t : tokens) {
        if (t.closed)
            continue;
        if (t.kind == Kind::Comment)
            throw DatabaseError(QStringLiteral("unterminated /* comment in the statement"));
        if (t.kind == Kind::String)
            throw DatabaseError(QStringLiteral("unterminated q' quoted string in the statement"));
    }
}

} // namespace

QStringList OracleTranslator::parameterNames(const QString &oracleSql)
{
    QStringList names;
    for (const Node &t : tokenize(oracleSql)) {
        if (t.kind == Kind::Param)
            names << t.text;
    }
    return names;
}

std::vector<TranslatedStatement> OracleTranslator::translate(const QString &oracleSql)
{
    const Level tokens = tokenize(oracleSql);
    refuseUnterminated(tokens);
    Context ctx;

    if (auto role = setRole(tokens))
        return *role;

    // An anonymous block "BEGIN stmt; ... END;" runs as one statement each.
    const qsizetype first = nextSig(tokens, -1);
    if (first >= 0 && isWord(tokens[first], u"DECLARE"))
        refuseConstruct(QStringLiteral("DECLARE"));
    qsizetype last = prevSig(tokens, qsizetype(tokens.size()));
    if (last >= 0 && isPunct(tokens[last], u";"))
        last = prevSig(tokens, last);
    if (first >= 0 && last > first && isWord(tokens[first], u"BEGIN") && isWord(tokens[last], u"END"))
        return block(tokens, first, last, ctx);

    return {finish(tokens, ctx)};
}

} // namespace db

/*
 * Turns Oracle SQL text into tokens, nests them by parentheses and writes the result back as
 * PostgreSQL text. tokenize makes a flat list, tree folds it into Group nodes, and serialize walks
 * those recursively, adding to the SQL and the parameter list together. refuseUnterminated does
 * not descend into groups, so it needs the flat list, before tree. The helpers let the rules read
 * and rebuild a level by token kind, so quoted text matches no keyword.
 */
#include "tokentree.h"

#include <db/databaseerror.h>
#include <db/translator/oracletranslator.h>

namespace db::translation {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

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
    case '[':
        return u']';
    case '{':
        return u'}';
    case '(':
        return u')';
    case '<':
        return u'>';
    // Any other delimiter closes itself, as in q'!text!'.
    default:
        return open;
    }
}

// An all-capital quoted name is what Oracle makes of an unquoted one;
// PostgreSQL's counterpart is the lower-case name. Mixed case stays exact.
QString foldQuotedIdentifier(const QString &token)
{
    bool hasLetter = false;
    for (QChar c : token) {
        // One lower-case letter is enough to keep the name: "Ab" stays, while "A1" becomes "a1".
        if (c.isLower())
            return token;
        hasLetter = hasLetter || c.isLetter();
    }
    return hasLetter ? token.toLower() : token;
}

// Reads up to the ")" that closes the current level; `closed` tells whether
// it was found.
Level group(const Level &tokens, size_t &pos, bool &closed, int depth)
{
    Level level;
    closed = false;
    while (pos < tokens.size()) {
        // pos is shared with the recursive calls, so after a nested group the loop goes on behind
        // the ")" that the inner call consumed.
        const Node &t = tokens[pos++];
        if (t.kind == Kind::Punct && t.text == u"(") {
            // The outermost call has depth 0, so 1000 nested groups pass and the 1001st "(" throws
            // before the recursion goes deeper.
            if (depth >= nestingLimit)
                throw DatabaseError(
                    QStringLiteral("The statement nests parentheses more than %1 levels deep").arg(nestingLimit));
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

} // namespace

// A Raw node is neither Ident nor Punct, so isWord, isPunct and isOneOf do not match text that a
// rule has inserted.
Node raw(const QString &text)
{
    return Node{Kind::Raw, text, {}, true};
}

Level tokenize(const QString &sql)
{
    Level tokens;
    tokens.reserve(std::size_t(sql.size() / 2 + 1));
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
            // The line break stays outside the comment and begins the next blank token.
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
            // The text begins at i + 3, behind the q, the quote and the delimiter, and ends at the
            // first closing delimiter with a quote right after it: q'[it's]' yields it's, written
            // as 'it''s'. This branch has to come before the one for names, which would otherwise
            // take the q.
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
            // In 1..10 the first dot belongs to the range, so the number ends at 1.
            if (j < n && sql.at(j) == u'.' && !(j + 1 < n && sql.at(j + 1) == u'.')) {
                ++j;
                while (j < n && sql.at(j).isDigit())
                    ++j;
            }
            // An e counts as an exponent only with a digit after it or its sign: 2e-3 is one
            // number, 2em a number and a name. wholePart depends on this, as it reads whatever
            // follows the fraction as an exponent.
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
            // In x::int neither colon starts a parameter: the first has no name after it, the
            // second has a colon before it.
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            tokens.push_back(Node{Kind::Param, sql.mid(i + 1, j - i - 1), {}, true});
            i = j;
        } else {
            // These pairs have to stay whole, since rownumLimit compares an operator's text with
            // "<=" as one token. Other punctuation is split into single characters.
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

void refuseUnterminated(const Level &tokens)
{
    for (const Node &t : tokens) {
        if (t.closed)
            continue;
        if (t.kind == Kind::Comment)
            throw DatabaseError(QStringLiteral("unterminated /* comment in the statement"));
        // Only q' texts arrive here: standardLiteral has given them a closing quote, whereas an
        // ordinary literal cut short keeps closed true and goes out without its end.
        if (t.kind == Kind::String)
            throw DatabaseError(QStringLiteral("unterminated q' quoted string in the statement"));
    }
}

Level tree(const Level &tokens)
{
    Level level;
    size_t pos = 0;
    // group returns at the end or at a ")" that nothing opened, so "a) b" takes two rounds: a and
    // the stray ")", then b.
    while (pos < tokens.size()) {
        bool closed = false;
        Level part = group(tokens, pos, closed, 0);
        level.insert(level.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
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
            // A name used twice adds two placeholders and two entries, so the SQL and the list
            // grow in step.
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
            // Just String tokens are compared: q'[]' becomes NULL as well, but the '' that
            // trimToNull inserts is Raw and stays an empty text.
            out.sql += node.text == u"''" ? QStringLiteral("NULL") : node.text;
            break;
        case Kind::Group:
            out.sql += u'(';
            serialize(node.children, out);
            // A group that was not closed goes out without the ")", so the server sees the same
            // imbalance.
            if (node.closed)
                out.sql += u')';
            break;
        default:
            out.sql += node.text;
            break;
        }
    }
}

bool significant(const Node &n)
{
    return n.kind != Kind::Space && n.kind != Kind::Comment;
}

bool isWord(const Node &n, QStringView word)
{
    return n.kind == Kind::Ident && n.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isPunct(const Node &n, QStringView text)
{
    return n.kind == Kind::Punct && n.text == text;
}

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

// A group kept moves to the new level: a copy would copy every level inside
// it, at every level of the tree. A moved group keeps its kind, all that the
// look back at the token before a name reads.
void rewriteNames(Level &v, const std::function<qsizetype(const Level &v, qsizetype i, Level &out)> &rewrite)
{
    Level out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (v[i].kind == Kind::Ident && !(i > 0 && isPunct(v[i - 1], u"."))) {
            // A callback that answers -1 must have added nothing to out, because the name itself
            // is then appended. It can still read the groups behind i, as a group is moved out
            // only when the loop passes it.
            if (const qsizetype last = rewrite(v, i, out); last >= 0) {
                i = last;
                continue;
            }
        }
        out.push_back(v[i].kind == Kind::Group ? std::move(v[i]) : v[i]);
    }
    v = std::move(out);
}

bool endsTableReference(const Node &n)
{
    return isOneOf(n, {u"WHERE",  u"GROUP",   u"ORDER",   u"HAVING",    u"UNION", u"INTERSECT", u"MINUS",
                       u"EXCEPT", u"CONNECT", u"START",   u"JOIN",      u"INNER", u"LEFT",      u"RIGHT",
                       u"FULL",   u"CROSS",   u"NATURAL", u"ON",        u"USING", u"FOR",       u"LIMIT",
                       u"OFFSET", u"FETCH",   u"WINDOW",  u"RETURNING", u"SET"});
}

// Unlike endsTableReference, this leaves out JOIN, ON and USING, since the FROM list goes on after
// a join: in "a JOIN b ON x, (SELECT ...)" the comma still separates tables.
bool endsFromClause(const Node &n)
{
    return isOneOf(n, {u"WHERE", u"GROUP", u"ORDER", u"HAVING", u"UNION", u"INTERSECT", u"MINUS", u"EXCEPT", u"CONNECT",
                       u"START", u"SELECT", u"SET", u"VALUES", u"LIMIT", u"FOR"});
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

std::vector<Level> splitArguments(const Level &v)
{
    // There is at least one piece: an empty list gives one empty argument. Commas in nested
    // parentheses sit inside Group nodes, so "a, (b, c)" gives two.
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

bool isSubquery(const Node &n)
{
    if (n.kind != Kind::Group)
        return false;
    const qsizetype first = nextSig(n.children, -1);
    // Extra parentheses are looked through, so ((SELECT ...)) is a subquery too.
    return first >= 0 && (isOneOf(n.children[first], {u"SELECT", u"WITH"}) || isSubquery(n.children[first]));
}

QString unquote(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("\"\""), QString(u'"'));
}

} // namespace db::translation

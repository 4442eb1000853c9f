#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <vector>

namespace db {
struct TranslatedStatement;
}

/// The translation's tokens and the tree the parentheses make of them. The
/// translation works on tokens, never on raw text, so nothing inside string
/// literals, quoted identifiers or comments is rewritten; each parenthesis
/// level (the statement, a subquery, an argument list) is rewritten on its
/// own.
namespace db::translation {

enum class Kind { Space, Comment, String, QuotedIdent, Ident, Number, Param, Punct, Raw, Group };

struct Node {
    Kind kind = Kind::Raw;
    QString text;               // token text (Param: the name without colon)
    std::vector<Node> children; // Group: what stands between the parentheses
    bool closed = true;         // Group: its closing parenthesis was there; a
                                // comment or q'[...]' text: its end was there
};

using Level = std::vector<Node>;

/// Text that goes to the server as it stands.
Node raw(const QString &text);

/// The tokens of Oracle SQL: blanks, comments, literals (q'[...]' made an
/// ordinary one), quoted names, names, numbers, parameters, punctuation.
Level tokenize(const QString &sql);
/// Refuses a comment or a q'[...]' text that does not end, as the server
/// would: the tokenizer completes them, and what is sent would run without
/// the rest.
void refuseUnterminated(const Level &tokens);

/// Every step walks the tree by recursion, one call per level: deeper than
/// any real statement, a statement is refused before the stack runs out.
constexpr int nestingLimit = 1000;
/// The tokens grouped by parentheses. Throws DatabaseError past nestingLimit.
Level tree(const Level &tokens);

/// Appends the level as PostgreSQL text: ":name" -> "?" with the name
/// recorded in placeholder order; a comment -> one blank (Qt's driver would
/// take a "?" in it for a placeholder); '' -> NULL (Oracle's empty text is
/// NULL); an all-capital quoted name -> lower case (Oracle's "NAME" is
/// PostgreSQL's "name"), mixed case exact.
void serialize(const Level &level, TranslatedStatement &out);

// ---- Reading a level --------------------------------------------------------

bool significant(const Node &n);
bool isWord(const Node &n, QStringView word);
bool isPunct(const Node &n, QStringView text);
bool isOneOf(const Node &n, std::initializer_list<QStringView> words);
/// The next (previous) token that is no blank or comment, or -1.
qsizetype nextSig(const Level &v, qsizetype i);
qsizetype prevSig(const Level &v, qsizetype i);
void trimSpace(Level &v);
/// The top-level comma-separated pieces of an argument list.
std::vector<Level> splitArguments(const Level &v);

/// Rebuilds the level, offering each name that follows no dot to `rewrite`:
/// it appends what stands for the name to `out` and answers the index of the
/// last token it took, or -1 to keep the name as it stands.
void rewriteNames(Level &v, const std::function<qsizetype(const Level &v, qsizetype i, Level &out)> &rewrite);

/// Words that may follow a table reference and are not its alias.
bool endsTableReference(const Node &n);
bool endsFromClause(const Node &n);
bool isAlias(const Node &n);
/// A group holding a query.
bool isSubquery(const Node &n);
/// A quoted name without its quotes.
QString unquote(const QString &quoted);

} // namespace db::translation

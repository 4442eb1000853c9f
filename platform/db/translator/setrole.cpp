#include "oracletranslator.h"
#include "rules.h"

namespace db::translation {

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

} // namespace db::translation

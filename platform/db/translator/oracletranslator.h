#pragma once

#include <db/dbexport.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {

/// One statement ready for the PostgreSQL driver: `?` placeholders, and the
/// Oracle parameter name behind each of them, in order (a name can repeat).
struct TranslatedStatement {
    QString sql;
    QStringList parameters;
    /// The names Oracle gives the result's columns (unquoted names in upper
    /// case, quoted ones as written, an expression as its text); empty when
    /// the text does not tell them (a star in the select list, no query).
    QStringList columnNames;
    /// "SET ROLE role IDENTIFIED BY password": the role to enable with its
    /// password, which stands in no statement's text and in no error.
    struct RoleCheck {
        QString role;
        QString password;
        bool operator==(const RoleCheck &) const = default;
    };
    std::optional<RoleCheck> roleCheck;
    bool operator==(const TranslatedStatement &) const = default;
};

/// Rewrites Oracle SQL into what PostgreSQL with the stand-in schema answers
/// the same way: DUAL, SYSDATE, package-qualified routines, parameterless
/// calls, anonymous blocks (one statement each), DELETE without FROM, ROWNUM
/// limits, unaliased subqueries in FROM. String literals, quoted identifiers
/// and comments pass unchanged. The rules, one file each, are listed in
/// translator/rules.h; translate walks them in a table's order.
class TALVO_DB_EXPORT OracleTranslator
{
public:
    static std::vector<TranslatedStatement> translate(const QString &oracleSql);

    /// The parameter names of a statement in order of occurrence, without
    /// translating it (for drivers that speak Oracle).
    static QStringList parameterNames(const QString &oracleSql);
};

} // namespace db

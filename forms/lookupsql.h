#pragma once

#include <QString>
#include <QStringList>

namespace forms {

/// The SQL of the lookup dialogs, without widgets: the frame around the
/// caller's SELECT, the search condition and the operator rules.
namespace lookupsql {

inline const QString whereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString orderByMarker = QStringLiteral("/* Clausula ORDER BY */");
/// The name of the parameter that carries the search value.
inline const QString searchParam = QStringLiteral("PESQUISA");

enum class CaseMode { Upper, Lower, Identical };

/// A comparison and the value bound to its parameter.
struct Predicate {
    QString comparison;
    QString value;
};

/// `name` as a quoted identifier: in double quotes, inner quotes doubled.
QString quoted(const QString &name);
/// `text` without the blanks and control characters (every code up to
/// U+0020) at either end; other white space, such as a no-break space, stays.
QString trimmed(const QString &text);

/// "SELECT * FROM (", the caller's SQL as one item, ")", the two markers and,
/// when `orderField` is not empty, "ORDER BY" with the trimmed name quoted.
QStringList frame(const QString &sql, const QString &orderField = {});

/// The comparison and bound value for an operator text of the lists:
/// "Contendo", "Iniciado", "Finalizado" become LIKE with "%" around the
/// trimmed value; the six comparison operators stand for themselves. An
/// unknown operator gives an empty comparison.
Predicate predicate(const QString &operatorText, const QString &value);

/// The column expression and the value as the case mode turns them. The
/// whole text changes case, accented letters included, as the database's
/// UPPER and LOWER change the column.
std::pair<QString, QString> caseApplied(CaseMode mode, const QString &column, const QString &text);

/// `sql` with the condition of a search: the WHERE marker and an earlier
/// condition line (everything from the last WHERE marker up to the last
/// ORDER BY marker) are replaced by the marker and
/// "WHERE <expression> <comparison> :PESQUISA".
QStringList withCondition(QStringList sql, const QString &expression, const QString &comparison);

} // namespace lookupsql

} // namespace forms

/*
 * Builds the lookup's SQL as a list of text items, using functions that keep no state. The frame
 * leaves marker items behind, and a search later finds them again to swap its condition in place,
 * so repeated searches do not pile up conditions. Column names enter the SQL quoted, while the
 * search text is handed back apart from it, to be bound as a parameter.
 */
#include "lookupsql.h"

namespace forms {

namespace lookupsql {

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // On all-blank text this loop reaches `end`, the second one does not run, and the result is
    // empty.
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

QStringList frame(const QString &sql, const QString &orderField)
{
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), whereMarker, orderByMarker};
    if (!orderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quoted(trimmed(orderField));
    return lines;
}

Predicate predicate(const QString &operatorText, const QString &value)
{
    const QString v = trimmed(value);
    // An empty value gives "%%", which matches any text that is not NULL.
    if (operatorText == u"Contendo")
        return {QStringLiteral("LIKE"), u'%' + v + u'%'};
    if (operatorText == u"Iniciado")
        return {QStringLiteral("LIKE"), v + u'%'};
    if (operatorText == u"Finalizado")
        return {QStringLiteral("LIKE"), u'%' + v};
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    if (comparisons.contains(operatorText))
        return {operatorText, v};
    return {QString(), v};
}

namespace {

qsizetype lastLineContaining(const QStringList &sql, const QString &marker)
{
    // Searching from the end finds the frame's own marker even if the caller's SELECT, which comes
    // before it, contains the same text.
    for (qsizetype i = sql.size() - 1; i >= 0; --i) {
        if (sql.at(i).contains(marker))
            return i;
    }
    return -1;
}

} // namespace

std::pair<QString, QString> caseApplied(CaseMode mode, const QString &column, const QString &text)
{
    const QString name = quoted(column);
    switch (mode) {
    case CaseMode::Upper:
        return {QStringLiteral("Upper(") + name + u')', text.toUpper()};
    case CaseMode::Lower:
        return {QStringLiteral("Lower(") + name + u')', text.toLower()};
    case CaseMode::Identical:
        break;
    }
    return {name, text};
}

QStringList withCondition(QStringList sql, const QString &expression, const QString &comparison)
{
    qsizetype w = lastLineContaining(sql, whereMarker);
    const qsizetype o = lastLineContaining(sql, orderByMarker);
    // With markers at 3 and 5 after an earlier search, items 3 and 4 go; the ORDER BY part stays.
    if (w >= 0 && o > w)
        sql.erase(sql.begin() + w, sql.begin() + o);
    if (w < 0)
        w = o >= 0 ? o : sql.size();
    sql.insert(w, whereMarker);
    // The three-argument `arg` substitutes in one pass, so a "%2" inside a column name stays as it
    // is.
    sql.insert(w + 1, QStringLiteral("WHERE %1 %2 :%3").arg(expression, comparison, searchParam));
    return sql;
}

} // namespace lookupsql

} // namespace forms

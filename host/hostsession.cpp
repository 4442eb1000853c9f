/*
 * Prepares a database session for the library and checks the company codes given as arguments.
 * Database errors and bad arguments both end as a Failure, so the caller has one type to catch.
 */
#include "hostsession.h"

#include <QSqlError>
#include <QSqlQuery>

namespace host {

void writeSessionRows(QSqlDatabase &connection, const QList<std::pair<QString, QString>> &parameters)
{
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral("insert into talvo.talvo_session (name, n_value, c_value) values (?, ?, ?)"));
    int order = 0;
    for (const auto &[name, value] : parameters) {
        insert.addBindValue(QStringLiteral("*BDE*") + name);
        // The order is raised before it is bound, so the first parameter gets 1.
        insert.addBindValue(++order);
        insert.addBindValue(value);
        if (!insert.exec())
            throw Failure(QStringLiteral("cannot write the session rows: ") + insert.lastError().text());
    }
}

void makeCurrentCompany(QSqlDatabase &connection, qlonglong company)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("select talvo.pkg_talvo__set_empresa(?)"));
    query.addBindValue(company);
    if (!query.exec())
        throw Failure(QStringLiteral("cannot set the current company: ") + query.lastError().text());
}

qlonglong companyCode(const QString &text, const QString &option)
{
    bool ok = false;
    // Spaces around the number are accepted: " 12 " gives 12, while "1a", "-1" and an empty text
    // are refused.
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok || number < 0)
        throw Failure(QStringLiteral("invalid company code in %1: %2").arg(option, text));
    return number;
}

QList<double> companyList(const QString &text)
{
    QList<double> codes;
    // Empty parts are skipped, so "1,,2" gives 1 and 2. A part of spaces only is not empty and is
    // refused as a code.
    for (const QString &code : text.split(u',', Qt::SkipEmptyParts))
        codes << double(companyCode(code, QStringLiteral("--companies")));
    if (codes.isEmpty())
        throw Failure(QStringLiteral("no company in --companies: the head company comes first, then its branches"));
    return codes;
}

} // namespace host

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <stdexcept>
#include <utility>

// What the stand-in host does on its own connection before it hands the
// session over, as the real host does once the user has logged in.

namespace host {

/// A refused argument or a failed session step, with the text to print.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

/// One session row per parameter: the marker, the parameter's name, its value
/// and its order. The password never goes there.
void writeSessionRows(QSqlDatabase &connection, const QList<std::pair<QString, QString>> &parameters);

/// Makes `company` the session's current company, which the library reads
/// (TALVO.PKG_TALVO.GET_EMPRESA) when it proposes the declaring company.
void makeCurrentCompany(QSqlDatabase &connection, qlonglong company);

/// A company code of `option`: a whole number, 0 or more.
qlonglong companyCode(const QString &text, const QString &option);

/// The codes of a comma-separated list (`--companies`): the head company,
/// then its branches. A list without a code, or an element that is no code,
/// is refused.
QList<double> companyList(const QString &text);

} // namespace host

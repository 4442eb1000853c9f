#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

namespace talvo::test {

/// A database date or timestamp that a local clock may not hold as it is:
/// the days whose midnight Brazil's summer time skipped, the hours it
/// repeated, year and leap-day boundaries.
struct WallDate {
    QDate date;
    QTime time;    ///< midnight for a date alone
    QString text;  ///< as the library writes it ("dd/MM/yyyy[ HH:mm:ss]")
    double serial; ///< the spreadsheet's serial number
    QDateTime wall() const;
    /// "YYYY-MM-DD HH:MI:SS", as the server reads it.
    QString sql() const;
};

const std::vector<WallDate> &wallDates();

/// The zones a machine in Brazil runs in, and UTC.
const std::vector<QByteArray> &brazilianZones();

/// The process's local zone is `zone` while this lives (TZ set, then put
/// back as it was).
class LocalZone
{
public:
    explicit LocalZone(const QByteArray &zone);
    ~LocalZone();
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace talvo::test

/*
 * Supplies dates and times that local clocks skip or repeat, the zones to try them in, and a guard
 * that switches the process to such a zone for a scope.
 */
#include "walldates.h"

#include <ctime>

namespace talvo::test {

// UTC has no clock changes, so 2018-11-04 00:00 stays as written even where the local clock
// skipped it.
QDateTime WallDate::wall() const
{
    return QDateTime(date, time, Qt::UTC);
}

// Writes the time even at midnight, unlike the texts in the table.
QString WallDate::sql() const
{
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
}

const std::vector<WallDate> &wallDates()
{
    // The last number counts days, with the time as a fraction: 2026-01-01 is 46023, and 23:30
    // adds 23.5 / 24.
    static const std::vector<WallDate> dates = {
        // São Paulo's summer time began at midnight: those days have no 00:00.
        {QDate(2014, 10, 19), QTime(0, 0), QStringLiteral("19/10/2014"), 41931},
        {QDate(2015, 10, 18), QTime(0, 0), QStringLiteral("18/10/2015"), 42295},
        {QDate(2016, 10, 16), QTime(0, 0), QStringLiteral("16/10/2016"), 42659},
        {QDate(2017, 10, 15), QTime(0, 0), QStringLiteral("15/10/2017"), 43023},
        {QDate(2018, 11, 4), QTime(0, 0), QStringLiteral("04/11/2018"), 43408},
        {QDate(2018, 11, 4), QTime(0, 30), QStringLiteral("04/11/2018 00:30:00"), 43408 + 0.5 / 24},
        // Its summer time ended at midnight: 23:00 to 23:59 came twice.
        {QDate(2018, 2, 17), QTime(23, 30), QStringLiteral("17/02/2018 23:30:00"), 43148 + 23.5 / 24},
        {QDate(2019, 2, 16), QTime(23, 30), QStringLiteral("16/02/2019 23:30:00"), 43512 + 23.5 / 24},
        {QDate(2018, 12, 1), QTime(0, 0), QStringLiteral("01/12/2018"), 43435},
        // Rio Branco moved its clock at midnight.
        {QDate(2008, 6, 24), QTime(0, 0), QStringLiteral("24/06/2008"), 39623},
        {QDate(2025, 12, 31), QTime(23, 59, 59), QStringLiteral("31/12/2025 23:59:59"), 46022 + 86399.0 / 86400},
        {QDate(2026, 1, 1), QTime(0, 0), QStringLiteral("01/01/2026"), 46023},
        {QDate(2024, 2, 29), QTime(23, 59, 59), QStringLiteral("29/02/2024 23:59:59"), 45351 + 86399.0 / 86400},
    };
    return dates;
}

const std::vector<QByteArray> &brazilianZones()
{
    static const std::vector<QByteArray> zones = {
        "UTC", "America/Sao_Paulo", "America/Manaus", "America/Recife", "America/Noronha", "America/Rio_Branco"};
    return zones;
}

// The flag is kept apart because qgetenv returns an empty array for an unset TZ and an empty one
// alike.
LocalZone::LocalZone(const QByteArray &zone) : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    // Makes the C library take up the changed TZ.
    tzset();
}

LocalZone::~LocalZone()
{
    if (m_hadPrevious)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace talvo::test

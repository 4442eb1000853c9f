#pragma once

#include <QDateTime>
#include <QVariant>

namespace talvo {

/// A database date or timestamp is a wall-clock value with no zone. It is
/// carried as a QDateTime in UTC used only for its fields: a local QDateTime
/// cannot hold the times the local zone skips (Brazil's summer time began at
/// midnight), and nothing converts it between zones.
inline QDateTime wallTime(const QDate &date, const QTime &time = QTime(0, 0))
{
    if (!date.isValid())
        return {};
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

/// The wall time `value` holds: a date at midnight, a date and time with the
/// fields it shows, else an invalid QDateTime.
inline QDateTime wallTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return wallTime(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.isValid() ? wallTime(moment.date(), moment.time()) : QDateTime();
    }
    default:
        return {};
    }
}

} // namespace talvo

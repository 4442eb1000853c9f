#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

/// A number under a display format in the host platform's notation: "0" and
/// "#" digit places, "," anywhere in the integer part for thousands
/// separators, "." for the decimal separator, quoted or other text kept, and
/// up to three sections "positive;negative;zero" ("#,0.00;-#,0.00"). The
/// separators are those of the process's locale. An empty format gives the
/// general form (up to 15 significant digits).
QString formatFloat(const QString &format, double value);

/// A date-time under a format in the host platform's notation: d, dd, m, mm
/// (minutes right after h or hh), mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss,
/// zzz, quoted text ("dd/mm/yyyy h:nn").
QString formatDateTime(const QString &format, const QDateTime &value);

/// A field value as a data field shows it: under `format` when one is given
/// and the value is a number, a numeric text or a date, otherwise its default text (dates as
/// "dd/mm/yyyy", with the time when it is not midnight).
QString formatValue(const QVariant &value, const QString &format = {});

} // namespace report

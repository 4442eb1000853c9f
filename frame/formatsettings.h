#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

/// The library's own date and number format settings, apart from the host's:
/// the decimal separator of the process's locale, and the short date format
/// "dd/mm/yyyy" set at load. Every date or number the library turns into
/// text or reads from text goes through them.
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    QChar decimalSeparator = u'.';
};

FormatSettings &libraryFormat();
/// Back to the process locale's settings (the state before load).
void resetLibraryFormat();

/// A date as its short date, followed by the time when it is not midnight.
QString DateTimeToStr(const QDateTime &value);
/// Shortest exact text, with the library's decimal separator.
QString FloatToStr(double value);
/// The number in `text` (the library's decimal separator), or `fallback`.
double StrToFloatDef(const QString &text, double fallback);
/// A date (and optional time) in the short date format, or an invalid value.
QDateTime StrToDateTime(const QString &text);

#pragma once

#include <base/formatsettings.h>

#include <QDateTime>
#include <QString>

namespace frame {

/// The library's format settings (the short date format "dd/mm/yyyy" is set
/// at load).
using FormatSettings = talvo::FormatSettings;

inline FormatSettings &libraryFormat()
{
    return talvo::formatSettings();
}
/// Back to the settings of the process locale (the state before load).
void resetLibraryFormat();

/// A date as its short date, followed by the time when it is not midnight.
QString dateTimeText(const QDateTime &value);
/// Shortest exact text, with the library's decimal separator.
QString numberText(double value);
/// The number in `text` (the library's decimal separator), or `fallback`.
double numberOrDefault(const QString &text, double fallback);
/// A date (and optional time) in the short date format, or an invalid value.
QDateTime parseDateTime(const QString &text);

} // namespace frame

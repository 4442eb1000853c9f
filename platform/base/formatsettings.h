#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace talvo {

/// The library's own date and number format settings, apart from the host's
/// and from the process locale. Every date or number the library turns into
/// text or reads from text goes through them; grids and reports show dates in
/// the short date format and numbers and month names as Brazilian users read
/// them, whatever locale the host process runs under.
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    /// The separator of the numbers the library hands to the database as
    /// text (the database reads them under the process's conventions).
    QChar decimalSeparator = QLocale::system().decimalPoint().at(0);
    /// Separators and month names of what grids and reports show.
    QLocale displayLocale{QLocale::Portuguese, QLocale::Brazil};

    /// A date as its short date, followed by the time when it is not midnight.
    QString dateTimeText(const QDate &date, const QTime &time = {}) const
    {
        QString text = date.toString(shortDateFormat);
        if (time.isValid() && time != QTime(0, 0))
            text += u' ' + time.toString(longTimeFormat);
        return text;
    }
};

/// The one instance of the loaded library.
inline FormatSettings &formatSettings()
{
    static FormatSettings settings;
    return settings;
}

} // namespace talvo

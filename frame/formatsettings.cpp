/*
 * Converts dates and numbers to and from text by one shared, changeable FormatSettings. Each
 * conversion reads it when called, so a change affects later calls only.
 */
#include "formatsettings.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Takes only the decimal separator from the system; the date and time formats keep the struct's
// defaults.
FormatSettings fromProcessLocale()
{
    FormatSettings settings;
    settings.decimalSeparator = QLocale::system().decimalPoint().at(0);
    return settings;
}

} // namespace

FormatSettings &libraryFormat()
{
    static FormatSettings settings = fromProcessLocale();
    return settings;
}

void resetLibraryFormat()
{
    // Assigns into the existing object, so references obtained earlier stay valid and see the
    // reset values.
    libraryFormat() = fromProcessLocale();
}

QString DateTimeToStr(const QDateTime &value)
{
    const FormatSettings &f = libraryFormat();
    QString text = value.date().toString(f.shortDateFormat);
    if (value.time() != QTime(0, 0))
        text += u' ' + value.time().toString(f.longTimeFormat);
    return text;
}

QString FloatToStr(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // For 0.00001 the short form is "1e-05"; fixed notation gives "0.000010000000000" and the
    // pattern trims it to "0.00001".
    if (text.contains(u'e')) // plain notation, as the host's conversion gives for ordinary amounts
        text = QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    text.replace(u'.', libraryFormat().decimalSeparator);
    return text;
}

double StrToFloatDef(const QString &text, double fallback)
{
    QString normalized = text.trimmed();
    // With a comma as separator "1,5" gives 1.5, but "1.234,5" becomes "1.234.5", which is no
    // number, and returns the fallback.
    normalized.replace(libraryFormat().decimalSeparator, u'.');
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    return ok ? value : fallback;
}

QDateTime StrToDateTime(const QString &text)
{
    const FormatSettings &f = libraryFormat();
    const QString trimmed = text.trimmed();
    // Date with time is tried first, then the date alone, taken at the start of the day. If both
    // fail the result is invalid.
    QDateTime value = QDateTime::fromString(trimmed, f.shortDateFormat + u' ' + f.longTimeFormat);
    if (!value.isValid())
        value = QDate::fromString(trimmed, f.shortDateFormat).startOfDay();
    return value;
}

#include "libraryformat.h"

#include <QLocale>
#include <QRegularExpression>

namespace frame {

void resetLibraryFormat()
{
    libraryFormat() = FormatSettings();
}

QString DateTimeToStr(const QDateTime &value)
{
    return libraryFormat().dateTimeText(value.date(), value.time());
}

QString FloatToStr(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(u'e')) // plain notation, as the host's conversion gives for ordinary amounts
        text = QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    text.replace(u'.', libraryFormat().decimalSeparator);
    return text;
}

double StrToFloatDef(const QString &text, double fallback)
{
    QString normalized = text.trimmed();
    normalized.replace(libraryFormat().decimalSeparator, u'.');
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    return ok ? value : fallback;
}

QDateTime StrToDateTime(const QString &text)
{
    const FormatSettings &f = libraryFormat();
    const QString trimmed = text.trimmed();
    QDateTime value = QDateTime::fromString(trimmed, f.shortDateFormat + u' ' + f.longTimeFormat);
    if (!value.isValid())
        value = QDate::fromString(trimmed, f.shortDateFormat).startOfDay();
    return value;
}

} // namespace frame

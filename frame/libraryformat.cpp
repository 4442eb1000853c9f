#include "libraryformat.h"

#include <base/walltime.h>

#include <QLocale>
#include <QRegularExpression>

namespace frame {

void resetLibraryFormat()
{
    libraryFormat() = FormatSettings();
}

QString dateTimeText(const QDateTime &value)
{
    return libraryFormat().dateTimeText(value.date(), value.time());
}

QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(u'e')) // plain notation, as the host's conversion gives for ordinary amounts
        text = QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    text.replace(u'.', libraryFormat().decimalSeparator);
    return text;
}

double numberOrDefault(const QString &text, double fallback)
{
    QString normalized = text.trimmed();
    normalized.replace(libraryFormat().decimalSeparator, u'.');
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    return ok ? value : fallback;
}

QDateTime parseDateTime(const QString &text)
{
    // The date and the time read apart: together they would be read in the
    // local zone, which has no 00:30 on the day its summer time begins.
    const FormatSettings &f = libraryFormat();
    const QStringList words = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    const qsizetype dateWords = f.shortDateFormat.count(u' ') + 1;
    const QDate date = QDate::fromString(words.mid(0, dateWords).join(u' '), f.shortDateFormat);
    if (words.size() == dateWords)
        return talvo::wallTime(date);
    const QTime time = QTime::fromString(words.mid(dateWords).join(u' '), f.longTimeFormat);
    return time.isValid() ? talvo::wallTime(date, time) : QDateTime();
}

} // namespace frame

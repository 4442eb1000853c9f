/*
 * Turns numbers, dates and field values into the text a report shows. formatValue() picks the path
 * by the variant's type: dates go to formatDateTime(), which walks the format letter run by letter
 * run, and numbers go to formatFloat(). There the format is split into sections at its semicolons,
 * each section is parsed into a NumberPattern, and applyPattern() builds the text from the pattern
 * that suits the sign. The parsed form of the last number format is kept in static state, so
 * repeated calls with the same format skip the parsing.
 */
#include "displayformat.h"

#include <base/formatsettings.h>
#include <base/walltime.h>

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <optional>

namespace report {

namespace {

// Reports show numbers and month names under the library's display locale,
// whatever the process locale.
const QLocale &displayLocale()
{
    return talvo::formatSettings().displayLocale;
}
QChar decimalSeparator()
{
    return displayLocale().decimalPoint().at(0);
}
QChar thousandSeparator()
{
    return displayLocale().groupSeparator().at(0);
}

// Splits a format into its sections at the semicolons outside quotes.
QStringList sections(const QString &format)
{
    // Quotes stay in the section text, since parsePattern() needs them to tell literals from
    // placeholders. The last section is appended even when empty, so the list has at least one
    // entry and parts[0] is valid.
    QStringList result;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            result << current;
            current.clear();
            continue;
        }
        current += c;
    }
    result << current;
    return result;
}

// One section of a number format, ready to apply: the literal text around the digits, the digit
// places that are forced, and the most decimals shown.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    // Literal text goes to the prefix until a digit place or point is seen, and to the suffix
    // afterwards. For "R$ #,0.0#" the result is prefix "R$ ", thousands on, minInteger 1,
    // minDecimals 1 and maxDecimals 2.
    bool inDigits = false, seenDigits = false, afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigits ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#';
        // A comma or point belongs to the pattern before or within the digits; once other text has
        // ended the digits, it is literal suffix text.
        if (placeholder || ((c == u',' || c == u'.') && (inDigits || !seenDigits))) {
            if (placeholder) {
                inDigits = seenDigits = true;
                if (afterPoint) {
                    ++p.maxDecimals;
                    // A "0" also forces the "#" places before it, so "0.#0" needs two decimals.
                    if (c == u'0')
                        p.minDecimals = p.maxDecimals;
                } else if (c == u'0') {
                    ++p.minInteger;
                }
            } else if (c == u'.') {
                afterPoint = inDigits = seenDigits = true;
            } else if (!afterPoint) {
                p.thousands = true;
            }
            continue;
        }
        inDigits = false;
        (seenDigits ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString groupThousands(const QString &digits, QChar separator)
{
    QString result;
    const int n = int(digits.size());
    result.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        // A separator goes wherever a multiple of three digits remains: "1234567" is split before
        // the digits at 1 and 4, into groups of 1, 3 and 3.
        if (i > 0 && (n - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

// Formats |value| by one section; `sign` goes in front of the digits.
QString applyPattern(const NumberPattern &p, double magnitude, const QString &sign)
{
    // Halves round away from zero, as the host platform's formatting does.
    const double factor = std::pow(10.0, p.maxDecimals);
    // With two decimals, 0.125 becomes 12.5, rounds to 13 and gives 0.13. From 1e15 on, the scaled
    // value is close to the limit of a double's whole-number precision, so the value is left as it
    // is.
    if (magnitude * factor < 1e15)
        magnitude = std::round(magnitude * factor) / factor;
    const QString fixed = QString::number(magnitude, 'f', p.maxDecimals);
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    QString fraction = p.maxDecimals > 0 && point >= 0 ? fixed.mid(point + 1) : QString();
    // Only the decimals under "#" may be dropped: 1.50 under "0.0#" keeps one decimal, and under
    // "0.##" 2.00 loses its fraction and the separator with it.
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a "0" in the integer part a lone zero disappears, so 0.5 under "#.00" starts with
    // the decimal separator.
    if (integer == u"0" && p.minInteger == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 12 under "0,000"
    // becomes "0012" and then gets its separator after the first zero.
    while (integer.size() < p.minInteger)
        integer.prepend(u'0');
    if (p.thousands)
        integer = groupThousands(integer, thousandSeparator());
    QString number = sign + integer;
    if (!fraction.isEmpty())
        number += decimalSeparator() + fraction;
    return p.prefix + number + p.suffix;
}

bool roundsToZero(double value, int decimals)
{
    // Uses the same scaling as applyPattern(), so that a value shown as zero is also treated as
    // zero when its sign is chosen.
    return std::round(std::fabs(value) * std::pow(10.0, decimals)) == 0.0;
}

QString generalFloat(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', decimalSeparator());
    return text;
}

int runLength(const QString &format, int i)
{
    // Case is ignored, so "Mm" is one run of two. The result is at least 1, which keeps the loop
    // in formatDateTime() moving.
    int n = 1;
    while (i + n < format.size() && format[i + n].toLower() == format[i].toLower())
        ++n;
    return n;
}

// A format read into its sections' patterns. A report formats every row with
// the same few formats, so the last one read is kept (reports are laid out
// on the user-interface thread only). No thread_local here: its destructor
// would keep the plug-in loaded after dlclose.
struct ParsedFormat {
    QString format;
    NumberPattern positive;
    std::optional<NumberPattern> negative;
    std::optional<NumberPattern> zero;
};

const ParsedFormat &parsedFormat(const QString &format)
{
    static ParsedFormat last;
    static bool filled = false;
    // The returned reference points at the static entry, so the next call with another format
    // overwrites it; finish with one before asking for the next.
    if (!filled || last.format != format) {
        const QStringList parts = sections(format);
        last.format = format;
        last.positive = parsePattern(parts[0]);
        last.negative.reset();
        last.zero.reset();
        // A section that is left out or empty stays unset, and formatFloat() then uses the
        // positive one: "0.00;;0" has a zero section but no negative one.
        if (parts.size() > 1 && !parts[1].isEmpty())
            last.negative = parsePattern(parts[1]);
        if (parts.size() > 2 && !parts[2].isEmpty())
            last.zero = parsePattern(parts[2]);
        filled = true;
    }
    return last;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return generalFloat(value);
    const ParsedFormat &parsed = parsedFormat(format);
    // Only an exact zero takes the zero section; 0.001 goes through the positive one even if it
    // shows as 0.00.
    if (value == 0.0 && parsed.zero)
        return applyPattern(*parsed.zero, 0.0, {});
    // The negative section gets no automatic sign, since its own text carries it: -5 under
    // "0.00;(0.00)" is shown in parentheses. A value such as -0.001, which would round to zero
    // there, uses the positive section, so no negative zero appears.
    if (value < 0 && parsed.negative) {
        if (!roundsToZero(value, parsed.negative->maxDecimals))
            return applyPattern(*parsed.negative, -value, {});
        return applyPattern(parsed.positive, 0.0, {});
    }
    const bool minus = value < 0 && !roundsToZero(value, parsed.positive.maxDecimals);
    return applyPattern(parsed.positive, std::fabs(value), minus ? QStringLiteral("-") : QString());
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const QLocale &locale = displayLocale();
    QString out;
    // Tells minutes from months: in "dd/mm/yyyy hh:mm" the first "mm" is the month and the second,
    // after the hour, the minute.
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied without its quotes, and an unclosed quote runs to the end of
            // the format. The jump skips the afterHour update, so in "hh'h'mm" the "mm" still
            // means minutes.
            const int end = int(format.indexOf(c, i + 1));
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(format.size()) : end + 1;
            continue;
        }
        const int n = runLength(format, i);
        const auto two = [](int v) {
            const QChar digits[2] = {QChar(u'0' + v / 10 % 10), QChar(u'0' + v % 10)};
            return QString(digits, 2);
        };
        if (lower == u'd') {
            out += n >= 4   ? locale.dayName(date.dayOfWeek())
                   : n == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                   : n == 2 ? two(date.day())
                            : QString::number(date.day());
        } else if (lower == u'm') {
            // Three or more letters name a month even right after the hour.
            if (afterHour && n <= 2)
                out += n == 2 ? two(time.minute()) : QString::number(time.minute());
            else
                out += n >= 4   ? locale.monthName(date.month())
                       : n == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                       : n == 2 ? two(date.month())
                                : QString::number(date.month());
        } else if (lower == u'y') {
            out += n <= 2 ? two(date.year() % 100) : QString::number(date.year());
        } else if (lower == u'h') {
            out += n >= 2 ? two(time.hour()) : QString::number(time.hour());
        } else if (lower == u'n') {
            out += n >= 2 ? two(time.minute()) : QString::number(time.minute());
        } else if (lower == u's') {
            out += n >= 2 ? two(time.second()) : QString::number(time.second());
        } else if (lower == u'z') {
            out +=
                n >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')) : QString::number(time.msec());
        } else {
            out += format.mid(i, n);
        }
        // Colons and spaces keep the hour in effect; any other run, the minutes included, ends it.
        if (lower == u'h')
            afterHour = true;
        else if (lower != u':' && !lower.isSpace())
            afterHour = false;
        i += n;
    }
    return out;
}

QString formatValue(const QVariant &value, const QString &format)
{
    // NULL prints as an empty text, whatever the format.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = talvo::wallTime(value);
        if (!format.isEmpty())
            return formatDateTime(format, dt);
        // Without a format, a time of exactly midnight is taken as no time and only the date is
        // shown.
        return formatDateTime(
            dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(format, value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Without a format an integer keeps all its digits; the general form of formatFloat()
        // stops at 15 significant ones.
        return format.isEmpty() ? value.toString() : formatFloat(format, value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // The database layer reads NUMERIC columns at full precision, as text: a
    // number format applies to such a text too.
    if (!format.isEmpty() && value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return formatFloat(format, number);
    }
    return value.toString();
}

} // namespace report

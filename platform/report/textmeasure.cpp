/*
 * Measures and wraps text with font metrics taken from a one-pixel image at a fixed resolution.
 * The image only supplies that resolution and is never painted on; lengths are converted between
 * its pixels and millimetres on the way in and out.
 */
#include "textmeasure.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace report {

namespace {
constexpr int kDotsPerInch = TextMeasure::dotsPerInch;
constexpr double kMmPerInch = 25.4;
} // namespace

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_ARGB32)
{
    // 720 / 25.4 * 1000 is 28346.46; adding 0.5 before the cut to int rounds to the nearest,
    // 28346.
    const int dotsPerMeter = int(kDotsPerInch / kMmPerInch * 1000.0 + 0.5);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

double TextMeasure::toMm(double pixels) const
{
    return pixels * kMmPerInch / kDotsPerInch;
}
double TextMeasure::toPixels(double mm) const
{
    return mm * kDotsPerInch / kMmPerInch;
}

double TextMeasure::width(const QFont &font, const QString &text) const
{
    return toMm(QFontMetricsF(font, &m_device).horizontalAdvance(text));
}

double TextMeasure::lineHeight(const QFont &font) const
{
    return toMm(QFontMetricsF(font, &m_device).lineSpacing());
}

QStringList TextMeasure::wrap(const QFont &font, const QString &text, double widthMm) const
{
    QStringList lines;
    QString plain = text;
    // Leaves a single break for each "\r\n".
    plain.remove(u'\r');
    const double widthPx = toPixels(widthMm);
    for (const QString &paragraph : plain.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            // Trimming drops the blank at a break, and also any indentation at the start of a
            // paragraph.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace report

#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

namespace report {

/// Measures text in millimetres, independent of the device a page is later
/// painted on (a fine fixed resolution stands in for the printer).
class TextMeasure
{
public:
    /// The resolution text is measured at.
    static constexpr int dotsPerInch = 720;

    TextMeasure();

    double width(const QFont &font, const QString &text) const;
    /// Distance from one line of text to the next.
    double lineHeight(const QFont &font) const;
    /// Breaks `text` into lines no wider than `widthMm` (at word boundaries
    /// where it can); line breaks in the text are kept.
    QStringList wrap(const QFont &font, const QString &text, double widthMm) const;

private:
    double toMm(double pixels) const;
    double toPixels(double mm) const;

    QImage m_device;
};

} // namespace report

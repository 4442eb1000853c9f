#include "pagepainter.h"

#include <report/pagemodel.h>
#include <report/textmeasure.h>

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <optional>

namespace report {

namespace {

constexpr double kMmPerInch = 25.4;

QRectF fitted(const QRectF &box, const QSizeF &imageSize)
{
    const QSizeF size = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.topLeft(), size);
}

} // namespace

void PagePainter::paint(QPainter &painter, const Page &page, const QRectF &target)
{
    if (page.size.isEmpty())
        return;
    const double scale = target.width() / page.size.width(); // device pixels per millimetre
    const auto map = [&](const QRectF &r) {
        return QRectF(target.left() + r.left() * scale, target.top() + r.top() * scale, r.width() * scale,
                      r.height() * scale);
    };
    const auto mapPoint = [&](const QPointF &p) {
        return QPointF(target.left() + p.x() * scale, target.top() + p.y() * scale);
    };
    // A point is 1/72 inch; the device turns point sizes into pixels by its logical resolution.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Text is laid out at the resolution it was measured at and scaled down
    // to the device: the glyphs stand where the measure put them, at any
    // zoom (a font sized for the device would grow wider at small sizes and
    // run past its box). One scaling serves every text item of the page;
    // the painter's state changes only where the items' fonts, colours or
    // kinds change, as each change costs the device a state of its own.
    const double measured = TextMeasure::dotsPerInch / kMmPerInch; // pixels per millimetre
    const double shrink = scale / measured;
    const QTransform base = painter.worldTransform();
    const QTransform textTransform = QTransform::fromScale(shrink, shrink) * base;
    bool textScaled = false;
    const auto scaleForText = [&](bool on) {
        if (on != textScaled) {
            painter.setWorldTransform(on ? textTransform : base);
            textScaled = on;
        }
    };
    const QFont *itemFont = nullptr;
    std::optional<QColor> penColor;
    const auto usePen = [&](const QPen &pen) {
        painter.setPen(pen);
        penColor.reset();
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text: {
            scaleForText(true);
            if (!itemFont || !(*itemFont == item.font)) {
                QFont font = item.font;
                const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
                font.setPointSizeF(points * TextMeasure::dotsPerInch / deviceDpi);
                painter.setFont(font);
                itemFont = &item.font;
            }
            if (penColor != item.color) {
                painter.setPen(item.color);
                penColor = item.color;
            }
            const QRectF box = map(item.rect);
            painter.drawText(
                QRectF(box.left() / shrink, box.top() / shrink, box.width() / shrink, box.height() / shrink),
                int(item.alignment | Qt::AlignTop), item.text);
            break;
        }
        case PageItem::Kind::Line:
            scaleForText(false);
            usePen(QPen(item.color, std::max(1.0, item.lineWidth * scale)));
            painter.drawLine(mapPoint(item.line.p1()), mapPoint(item.line.p2()));
            break;
        case PageItem::Kind::Image: {
            scaleForText(false);
            const QRectF box = map(item.rect);
            painter.drawImage(item.keepAspect ? fitted(box, item.image.size()) : box, item.image);
            break;
        }
        case PageItem::Kind::CheckBox: {
            scaleForText(false);
            const QRectF box = map(item.rect);
            const double side = std::min(box.width(), box.height());
            const QRectF square(box.topLeft(), QSizeF(side, side));
            usePen(QPen(item.color, std::max(1.0, item.lineWidth * scale)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square);
            if (item.checked) {
                const QPointF a(square.left() + side * 0.2, square.top() + side * 0.55);
                const QPointF b(square.left() + side * 0.42, square.top() + side * 0.78);
                const QPointF c(square.left() + side * 0.82, square.top() + side * 0.22);
                painter.drawLine(a, b);
                painter.drawLine(b, c);
            }
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report

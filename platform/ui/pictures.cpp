#include "pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace ui {

namespace {

// A printer on a 16-unit grid: paper in the feed, the grey body with its
// output slot, and the printed sheet in front.
QPixmap printer(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    const QColor outline(60, 60, 60);
    painter.setPen(QPen(outline, 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4, 1, 8, 5));
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 5.5, 14, 6.5), 1.2, 1.2);
    painter.setBrush(QColor(150, 155, 165));
    painter.drawPath(body);
    painter.setBrush(QColor(90, 200, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(12.5, 7.5), 0.7, 0.7);
    painter.setPen(QPen(outline, 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4, 9.5, 8, 5.5));
    painter.setPen(QPen(QColor(120, 120, 120), 0.6));
    painter.drawLine(QPointF(5.5, 11.5), QPointF(10.5, 11.5));
    painter.drawLine(QPointF(5.5, 13.2), QPointF(9.5, 13.2));
    return picture;
}

} // namespace

QIcon standardPicture(const QStyle *style, QStyle::StandardPixmap which)
{
    // By the style's name: two instances of one style draw the same pictures,
    // and a name outlives any instance. Freed with the library.
    static QHash<std::pair<QString, int>, QIcon> made;
    const std::pair<QString, int> key{style->name(), int(which)};
    const auto found = made.constFind(key);
    if (found != made.cend())
        return *found;
    return *made.insert(key, style->standardIcon(which));
}

QIcon printerPicture()
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(printer(size));
    return icon;
}

} // namespace ui

#include "pictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

#include <optional>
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

// A standard picture that the style makes when it is first drawn or
// measured: the forms created at load are drawn only once shown, and many
// never are. Every call goes on to the style's own picture.
class StandardPictureEngine final : public QIconEngine
{
public:
    StandardPictureEngine(const QStyle *style, QStyle::StandardPixmap which)
        : m_style(const_cast<QStyle *>(style)), m_which(which)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return made().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    QString iconName() override { return made().name(); }
    // Asked by every tool button's size hint; the style has a picture for
    // each standard one the library shows, so this makes none.
    bool isNull() override { return m_made && m_made->isNull(); }
    QIconEngine *clone() const override { return new StandardPictureEngine(*this); }
    QString key() const override { return QStringLiteral("talvo.standardPicture"); }

private:
    const QIcon &made()
    {
        if (!m_made) {
            const QStyle *style = m_style ? m_style.data() : QApplication::style();
            m_made = style->standardIcon(m_which);
        }
        return *m_made;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_made;
};

} // namespace

QIcon standardPicture(const QStyle *style, QStyle::StandardPixmap which)
{
    // One per style name and picture, so each is made at most once: two
    // instances of one style draw the same pictures. Freed with the library.
    static QHash<std::pair<QString, int>, QIcon> pictures;
    const std::pair<QString, int> key{style->name(), int(which)};
    const auto found = pictures.constFind(key);
    if (found != pictures.cend())
        return *found;
    return *pictures.insert(key, QIcon(new StandardPictureEngine(style, which)));
}

QIcon printerPicture()
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(printer(size));
    return icon;
}

} // namespace ui

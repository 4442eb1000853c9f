/*
 * Holds what report components share: the name, the rect, the default font and the ready-made text
 * item that place() implementations fill further.
 */
#include "component.h"

namespace report {

Component::Component(QString name, const QRectF &rect) : m_name(std::move(name)), m_rect(rect) {}

QFont Component::defaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

QFont font(double points, bool bold)
{
    QFont result = Component::defaultFont();
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

PageItem Component::textItem(const QString &text, const QPointF &origin) const
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.component = m_name;
    // The rect is kept relative to the band; adding the band's origin turns it into page
    // millimetres.
    item.rect = m_rect.translated(origin);
    item.text = text;
    item.font = m_font;
    item.alignment = m_alignment;
    return item;
}

} // namespace report

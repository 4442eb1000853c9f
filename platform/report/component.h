#pragma once

#include <report/pagemodel.h>

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace report {

class RenderContext;

/// Something placed in a band. Its rect is in millimetres from the band's
/// top-left corner (the left page margin and the band's top).
class Component
{
public:
    Component(QString name, const QRectF &rect);
    virtual ~Component() = default;
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;

    const QString &name() const { return m_name; }
    const QRectF &rect() const { return m_rect; }
    void setRect(const QRectF &rect) { m_rect = rect; }
    const QFont &font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    /// Height the component needs when printed; only stretching memos grow.
    virtual double printHeight(const RenderContext &) const { return m_rect.height(); }
    /// Places the component's items with its band's top-left corner at `origin` (page millimetres).
    virtual void place(RenderContext &context, const QPointF &origin) const = 0;
    /// The fields it reads, checked against the pipeline before generation.
    virtual QStringList fieldNames() const { return {}; }

    /// The report's default font ("Arial" 10).
    static QFont defaultFont();

protected:
    /// A text item with the component's name, rect, font and alignment.
    PageItem textItem(const QString &text, const QPointF &origin) const;

private:
    QString m_name;
    QRectF m_rect;
    QFont m_font = defaultFont();
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_visible = true;
};

/// The report's default face at another size, bold or not.
QFont font(double points, bool bold = false);

} // namespace report

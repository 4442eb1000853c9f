#pragma once

#include <report/component.h>

namespace report {

/// A straight line along one edge of its rect.
class Line : public Component
{
public:
    enum class Position { Top, Bottom, Left, Right };

    Line(QString name, const QRectF &rect, Position position = Position::Top, double widthMm = 0.2)
        : Component(std::move(name), rect), m_position(position), m_width(widthMm)
    {}

    void place(RenderContext &context, const QPointF &origin) const override;

private:
    Position m_position;
    double m_width;
};

} // namespace report

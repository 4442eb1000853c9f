#pragma once

#include <report/component.h>

namespace report {

/// A fixed text; a before-print hook may change it.
class Label : public Component
{
public:
    Label(QString name, const QRectF &rect, QString text = {})
        : Component(std::move(name), rect), m_text(std::move(text))
    {}

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    void place(RenderContext &context, const QPointF &origin) const override;

private:
    QString m_text;
};

} // namespace report

#pragma once

#include <report/component.h>

namespace report {

/// A text of several lines, wrapped to the memo's width: a field of the row
/// or a fixed text. When it stretches (the default) its band grows to show
/// every line; a band taller than a page continues on the next ones.
class Memo : public Component
{
public:
    Memo(QString name, const QRectF &rect, QString field = {})
        : Component(std::move(name), rect), m_field(std::move(field))
    {}

    const QString &field() const { return m_field; }
    /// Text shown when the memo reads no field.
    void setText(const QString &text) { m_text = text; }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }

    double printHeight(const RenderContext &context) const override;
    void place(RenderContext &context, const QPointF &origin) const override;
    QStringList fieldNames() const override;

private:
    QStringList lines(const RenderContext &context) const;

    QString m_field;
    QString m_text;
    bool m_stretch = true;
};

} // namespace report

#pragma once

#include <report/component.h>

namespace report {

/// A field of the row its band prints, under a display format
/// ("#,##0.00", "dd/mm/yyyy"; see displayformat.h).
class DataField : public Component
{
public:
    DataField(QString name, const QRectF &rect, QString field, QString displayFormat = {})
        : Component(std::move(name), rect), m_field(std::move(field)), m_displayFormat(std::move(displayFormat))
    {}

    const QString &field() const { return m_field; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    void place(RenderContext &context, const QPointF &origin) const override;
    QStringList fieldNames() const override { return {m_field}; }

private:
    QString m_field;
    QString m_displayFormat;
};

} // namespace report

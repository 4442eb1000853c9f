#pragma once

#include <report/component.h>

namespace report {

/// The sum of a numeric field over the rows printed so far in its scope: in a
/// group footer the group's rows, in the summary the whole report, in the page
/// footer the page's rows. NULL counts as 0.
class SumField : public Component
{
public:
    SumField(QString name, const QRectF &rect, QString field, QString displayFormat = {})
        : Component(std::move(name), rect), m_field(std::move(field)), m_displayFormat(std::move(displayFormat))
    {}

    const QString &field() const { return m_field; }
    const QString &displayFormat() const { return m_displayFormat; }

    void place(RenderContext &context, const QPointF &origin) const override;
    QStringList fieldNames() const override { return {m_field}; }

private:
    QString m_field;
    QString m_displayFormat;
};

} // namespace report

#pragma once

#include <report/component.h>

namespace report {

/// A check box: ticked by its own state, or by a field of the row when it has
/// one (a non-zero number, True, or the texts "S", "T", "Y", "1").
class CheckBox : public Component
{
public:
    CheckBox(QString name, const QRectF &rect, QString field = {})
        : Component(std::move(name), rect), m_field(std::move(field))
    {}

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

    void place(RenderContext &context, const QPointF &origin) const override;
    QStringList fieldNames() const override;

private:
    QString m_field;
    bool m_checked = false;
};

} // namespace report

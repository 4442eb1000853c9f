#pragma once

#include <report/component.h>

#include <QDateTime>

namespace report {

/// A value of the printing itself: the date or date-time the generation
/// started (with a format), the page number, the page count, or both as
/// "Página n de m".
class SystemValue : public Component
{
public:
    enum class Kind { PrintDate, PrintDateTime, PageNumber, PageCount, PageSetDescription };

    SystemValue(QString name, const QRectF &rect, Kind kind, QString displayFormat = {})
        : Component(std::move(name), rect), m_kind(kind), m_displayFormat(std::move(displayFormat))
    {}

    Kind kind() const { return m_kind; }
    /// Default formats: "dd/mm/yyyy" for the date, "dd/mm/yyyy hh:nn:ss" for the date-time.
    QString text(int pageNumber, int pageCount, const QDateTime &printedAt) const;

    void place(RenderContext &context, const QPointF &origin) const override;

private:
    Kind m_kind;
    QString m_displayFormat;
};

} // namespace report

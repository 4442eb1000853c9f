// The placing of the simple components; each writes page items through the
// render context.
#include "checkbox.h"

#include <report/datafield.h>
#include <report/displayformat.h>
#include <report/imagebox.h>
#include <report/label.h>
#include <report/line.h>
#include <report/memo.h>
#include <report/rendercontext.h>
#include <report/sumfield.h>
#include <report/systemvalue.h>
#include <report/textmeasure.h>

namespace report {

void Label::place(RenderContext &context, const QPointF &origin) const
{
    context.addItem(textItem(m_text, origin));
}

void DataField::place(RenderContext &context, const QPointF &origin) const
{
    context.addItem(textItem(
        context.countingPages() ? QString() : formatValue(context.fieldValue(m_field), m_displayFormat), origin));
}

void SumField::place(RenderContext &context, const QPointF &origin) const
{
    context.addItem(
        textItem(context.countingPages() ? QString() : formatFloat(m_displayFormat, context.sumValue(*this)), origin));
}

QStringList Memo::lines(const RenderContext &context) const
{
    const QString text = m_field.isEmpty() ? m_text : formatValue(context.fieldValue(m_field));
    if (text.isEmpty())
        return {};
    return context.measure().wrap(font(), text, rect().width());
}

QStringList Memo::fieldNames() const
{
    return m_field.isEmpty() ? QStringList() : QStringList{m_field};
}

double Memo::printHeight(const RenderContext &context) const
{
    if (!m_stretch)
        return rect().height();
    const double needed = double(lines(context).size()) * context.measure().lineHeight(font());
    return std::max(rect().height(), needed);
}

void Memo::place(RenderContext &context, const QPointF &origin) const
{
    const double step = context.measure().lineHeight(font());
    const QStringList all = lines(context);
    const QRectF box = rect().translated(origin);
    for (int i = 0; i < all.size(); ++i) {
        const double top = box.top() + i * step;
        // A memo that does not stretch shows what fits in its rect.
        if (!m_stretch && top + step > box.bottom() + 1e-6)
            break;
        PageItem item = textItem(all[i], origin);
        item.rect = QRectF(box.left(), top, box.width(), step);
        context.addItem(std::move(item));
    }
}

void ImageBox::place(RenderContext &context, const QPointF &origin) const
{
    if (m_image.isNull())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Image;
    item.component = name();
    item.rect = rect().translated(origin);
    item.image = m_image;
    item.keepAspect = !m_stretch;
    context.addItem(std::move(item));
}

QStringList CheckBox::fieldNames() const
{
    return m_field.isEmpty() ? QStringList() : QStringList{m_field};
}

void CheckBox::place(RenderContext &context, const QPointF &origin) const
{
    bool checked = m_checked;
    if (!m_field.isEmpty()) {
        const QVariant v = context.fieldValue(m_field);
        if (v.typeId() == QMetaType::QString) {
            static const QStringList yes{QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("Y"),
                                         QStringLiteral("1")};
            checked = yes.contains(v.toString().trimmed(), Qt::CaseInsensitive);
        } else {
            checked = !v.isNull() && v.toDouble() != 0.0;
        }
    }
    PageItem item;
    item.kind = PageItem::Kind::CheckBox;
    item.component = name();
    item.rect = rect().translated(origin);
    item.checked = checked;
    context.addItem(std::move(item));
}

QString SystemValue::text(int pageNumber, int pageCount, const QDateTime &printedAt) const
{
    switch (m_kind) {
    case Kind::PrintDate:
        return formatDateTime(m_displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : m_displayFormat, printedAt);
    case Kind::PrintDateTime:
        return formatDateTime(m_displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : m_displayFormat,
                              printedAt);
    case Kind::PageNumber:
        return QString::number(pageNumber);
    case Kind::PageCount:
        return QString::number(pageCount);
    case Kind::PageSetDescription:
        return QStringLiteral("Página %1 de %2").arg(pageNumber).arg(pageCount);
    }
    return {};
}

void SystemValue::place(RenderContext &context, const QPointF &origin) const
{
    context.addSystemValue(textItem(QString(), origin), *this);
}

void Line::place(RenderContext &context, const QPointF &origin) const
{
    const QRectF box = rect().translated(origin);
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.component = name();
    item.rect = box;
    item.lineWidth = m_width;
    switch (m_position) {
    case Position::Top:
        item.line = QLineF(box.topLeft(), box.topRight());
        break;
    case Position::Bottom:
        item.line = QLineF(box.bottomLeft(), box.bottomRight());
        break;
    case Position::Left:
        item.line = QLineF(box.topLeft(), box.bottomLeft());
        break;
    case Position::Right:
        item.line = QLineF(box.topRight(), box.bottomRight());
        break;
    }
    context.addItem(std::move(item));
}

} // namespace report

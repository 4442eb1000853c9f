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

namespace {

// Whether `value` shows as a number: of a number type, or a NUMERIC
// column's text under a number format (see formatValue).
bool isNumber(const QVariant &value, const QString &format)
{
    // DataField::place() passes what counts as a number here through numberItem(); anything else
    // keeps the component's font. A text of digits counts only under a format, so a code such as
    // "00123" without one stays plain text.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::QString: {
        bool ok = false;
        value.toString().trimmed().toDouble(&ok);
        return ok && !format.isEmpty();
    }
    default:
        return false;
    }
}

// A number is never cut: one wider than its box is drawn in a font small
// enough for the box.
PageItem numberItem(PageItem item, const TextMeasure &measure)
{
    const double room = item.rect.width();
    double width = measure.width(item.font, item.text);
    // Text width does not follow the point size exactly, so each pass measures again, at most
    // eight times. In a box 20 wide, a text 25 wide at 10 points goes to 10 * 20 / 25 * 0.98 =
    // 7.84 points, the 0.98 leaving a small margin. A box or text of zero width ends the loop
    // before the division.
    for (int attempt = 0; attempt < 8 && width > room && room > 0 && width > 0; ++attempt) {
        // pointSizeF() is -1 for a font sized in pixels; the scaling then starts from 10 points.
        const double points = item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 10.0;
        item.font.setPointSizeF(points * room / width * 0.98);
        width = measure.width(item.font, item.text);
    }
    return item;
}

} // namespace

void Label::place(RenderContext &context, const QPointF &origin) const
{
    context.addItem(textItem(m_text, origin));
}

void DataField::place(RenderContext &context, const QPointF &origin) const
{
    // While pages are being counted the field is neither read nor formatted, but one item with the
    // same rect still goes to the context.
    if (context.countingPages()) {
        context.addItem(textItem(QString(), origin));
        return;
    }
    const QVariant value = context.fieldValue(m_field);
    PageItem item = textItem(formatValue(value, m_displayFormat), origin);
    context.addItem(isNumber(value, m_displayFormat) ? numberItem(std::move(item), context.measure())
                                                     : std::move(item));
}

void SumField::place(RenderContext &context, const QPointF &origin) const
{
    if (context.countingPages()) {
        context.addItem(textItem(QString(), origin));
        return;
    }
    // A sum is numeric by nature, so it goes to numberItem() without the isNumber() test that
    // DataField makes.
    context.addItem(
        numberItem(textItem(formatFloat(m_displayFormat, context.sumValue(*this)), origin), context.measure()));
}

// A field takes precedence over the fixed text. An empty text gives no lines at all, so
// printHeight() falls back to the design height and place() adds no items.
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
    // This must use the same lines and line height as place(), or the band would not match what is
    // drawn. Seven lines of 4 mm need 28 mm, so a 20 mm memo grows to 28; two lines need 8 and it
    // stays at 20.
    const double needed = double(lines(context).size()) * context.measure().lineHeight(font());
    return std::max(rect().height(), needed);
}

void Memo::place(RenderContext &context, const QPointF &origin) const
{
    const double step = context.measure().lineHeight(font());
    const QStringList all = lines(context);
    const QRectF box = rect().translated(origin);
    // Each line becomes an item of its own, one step below the last. Without stretching, a 10 mm
    // box with 3 mm lines shows three: the fourth would end at 12. The tiny tolerance keeps a last
    // line that fits exactly from being lost to floating-point error.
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
    // The two flags are opposites: a stretched picture fills the rect and gives up its
    // proportions.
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
    // With a field set, the row decides and m_checked is ignored.
    if (!m_field.isEmpty()) {
        const QVariant v = context.fieldValue(m_field);
        if (v.typeId() == QMetaType::QString) {
            static const QStringList yes{QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("Y"),
                                         QStringLiteral("1")};
            // The whole trimmed text must match, in either case: " s" ticks the box, "Sim" does
            // not.
            checked = yes.contains(v.toString().trimmed(), Qt::CaseInsensitive);
        } else {
            // NULL leaves the box unticked; True converts to 1.0 and so counts as non-zero.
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

// The page numbers and the print time come in as arguments because place() does not know them: it
// hands the context an item with blank text together with this component.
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
    // The line runs along one edge of the translated rect, in page millimetres. With
    // Position::Bottom, a rect at y 5 and 1 high in a band at y 40 gives a line at y 46.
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

/*
 * Lays a table out over two bands from one list of columns, so that headings and values share left
 * edge, width and alignment. Headings become labels and values become data fields; both take their
 * rect from span() and their name from the prefix plus the field. addValues() goes through the
 * same addValue() that a band may call for a single column.
 */
#include "columntable.h"

#include <base/error.h>
#include <report/band.h>
#include <report/datafield.h>
#include <report/label.h>

namespace report {

namespace {

QString componentName(QStringView prefix, QStringView field)
{
    return prefix.toString().append(field);
}

} // namespace

const Column &ColumnTable::column(QStringView field) const
{
    for (const Column &c : m_columns) {
        if (c.field == field)
            return c;
    }
    // The match is exact, case included, and the first column of a field wins; a miss throws
    // instead of returning a dummy.
    throw talvo::Error(QStringLiteral("The report has no column of the field %1").arg(field));
}

QRectF ColumnTable::span(const Column &column, double top, double height)
{
    return QRectF(column.left, top, column.width, height);
}

void ColumnTable::addHeadings(Band &band, QStringView prefix, double top, double height, const QFont &font) const
{
    for (const Column &c : m_columns) {
        auto &heading = band.add<Label>(componentName(prefix, c.field), span(c, top, height), c.heading.toString());
        heading.setFont(font);
        heading.setAlignment(c.alignment);
    }
}

void ColumnTable::addValues(Band &band, QStringView prefix, double top, double height, const QFont &font) const
{
    for (const Column &c : m_columns)
        addValue(band, c, prefix, top, height, font);
}

void ColumnTable::addValue(Band &band, const Column &column, QStringView prefix, double top, double height,
                           const QFont &font)
{
    auto &value = band.add<DataField>(componentName(prefix, column.field), span(column, top, height),
                                      column.field.toString(), column.format.toString());
    value.setFont(font);
    value.setAlignment(column.alignment);
}

} // namespace report

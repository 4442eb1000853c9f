#pragma once

#include <QFont>
#include <QRectF>
#include <QStringView>

#include <initializer_list>
#include <vector>

namespace report {

class Band;

/// One column of a tabular report: its heading, the field whose values it
/// shows, its left edge and width in millimetres, how heading and values are
/// aligned, and the values' display format (see displayformat.h).
struct Column {
    QStringView heading;
    QStringView field;
    double left;
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
    QStringView format = {};
};

/// A report's columns, left to right: the headings go in one band and the
/// values in another, each value under its heading. The texts are views:
/// give literals.
class ColumnTable
{
public:
    ColumnTable(std::initializer_list<Column> columns) : m_columns(columns) {}

    const std::vector<Column> &columns() const { return m_columns; }
    /// The column of `field`; throws talvo::Error when there is none.
    const Column &column(QStringView field) const;
    /// The column's span, from `top` down `height` millimetres.
    static QRectF span(const Column &column, double top, double height);

    /// A label for each column, named `prefix` and the field, with its heading.
    void addHeadings(Band &band, QStringView prefix, double top, double height, const QFont &font) const;
    /// A data field for each column, named `prefix` and the field.
    void addValues(Band &band, QStringView prefix, double top, double height, const QFont &font) const;
    /// The data field of one column, for a band that shows some column
    /// otherwise.
    static void addValue(Band &band, const Column &column, QStringView prefix, double top, double height,
                         const QFont &font);

private:
    std::vector<Column> m_columns;
};

} // namespace report

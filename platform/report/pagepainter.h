#pragma once

#include <QRectF>

class QPainter;

namespace report {

struct Page;

/// Paints a generated page on any device (widget, printer, PDF): the page's
/// paper fills `target`, in the painter's device coordinates.
class PagePainter
{
public:
    static void paint(QPainter &painter, const Page &page, const QRectF &target);
};

} // namespace report

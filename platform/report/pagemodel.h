#pragma once

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

/// One thing placed on a page. Positions are millimetres from the top-left
/// corner of the paper, so the same model paints on any device at any zoom.
struct PageItem {
    enum class Kind { Text, Line, Image, CheckBox };

    Kind kind = Kind::Text;
    /// Name of the component that placed it (empty for engine-made items).
    QString component;
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::black;
    QLineF line;             ///< Kind::Line, millimetres
    double lineWidth = 0.2;  ///< Kind::Line and the check box frame, millimetres
    QImage image;            ///< Kind::Image, drawn into `rect`
    bool keepAspect = false; ///< Kind::Image: fit inside `rect` instead of filling it
    bool checked = false;    ///< Kind::CheckBox
};

/// One generated page.
struct Page {
    int number = 0; ///< absolute page number, from 1
    QSizeF size;    ///< paper size in millimetres, in the page's orientation
    std::vector<PageItem> items;

    /// Texts of the page's text items in placing order.
    QStringList texts() const;
    /// Items placed by the component named `name` (case-insensitive).
    std::vector<const PageItem *> itemsOf(const QString &name) const;
};

/// The result of generating a report: every page with what was placed on it.
struct PageModel {
    std::vector<Page> pages;
    /// The moment the generation started; the date variables show it.
    QDateTime printedAt;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
};

} // namespace report

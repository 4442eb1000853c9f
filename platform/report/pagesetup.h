#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace report {

/// Paper, orientation and margins of a report. Margins are millimetres.
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};

    /// Paper size in millimetres, turned for landscape.
    QSizeF paperSize() const
    {
        const QSizeF portrait = QPageSize(paper).size(QPageSize::Millimeter);
        return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
    }

    QPageLayout pageLayout() const
    {
        return QPageLayout(QPageSize(paper), orientation, QMarginsF(), QPageLayout::Millimeter);
    }
};

} // namespace report

#pragma once

#include <QVariant>

namespace ui {

/// Whether two key values name the same row: as numbers when both are
/// numbers (a numeric column read as double against an integer key), else
/// as text.
inline bool sameKey(const QVariant &a, const QVariant &b)
{
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

} // namespace ui

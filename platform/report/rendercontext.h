#pragma once

#include <report/pagemodel.h>

#include <QVariant>

namespace report {

class SumField;
class SystemValue;
class TextMeasure;

/// What a component sees while the generator places it: the values of the
/// row its band prints, the running sums, text measuring, and the page
/// being filled.
class RenderContext
{
public:
    virtual ~RenderContext() = default;

    /// The named field of the row the band prints; a null variant for NULL.
    virtual QVariant fieldValue(const QString &field) const = 0;
    virtual double sumValue(const SumField &sum) const = 0;
    virtual const TextMeasure &measure() const = 0;
    /// Places an item; its rect is in page millimetres.
    virtual void addItem(PageItem item) = 0;
    /// Places a text item whose text the system value gives once every page
    /// is known (the page count is only known at the end).
    virtual void addSystemValue(PageItem item, const SystemValue &value) = 0;
    /// Only the pages are counted: the items' places matter, their texts
    /// do not (components may leave them empty).
    virtual bool countingPages() const { return false; }
};

} // namespace report

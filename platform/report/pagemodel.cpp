/*
 * Looks up what was placed on a page, in placing order.
 */
#include "pagemodel.h"

namespace report {

QStringList Page::texts() const
{
    QStringList result;
    for (const PageItem &item : items) {
        if (item.kind == PageItem::Kind::Text)
            result << item.text;
    }
    return result;
}

// The pointers lead into `items`, so they are valid only until that vector changes or the page
// goes away.
std::vector<const PageItem *> Page::itemsOf(const QString &name) const
{
    std::vector<const PageItem *> result;
    for (const PageItem &item : items) {
        if (item.component.compare(name, Qt::CaseInsensitive) == 0)
            result.push_back(&item);
    }
    return result;
}

} // namespace report

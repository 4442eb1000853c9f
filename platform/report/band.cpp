/*
 * Finds a band's components by name, ignoring case, and works out the height it needs in print.
 */
#include "band.h"

#include <algorithm>

namespace report {

Component *Band::find(const QString &name) const
{
    for (const auto &component : m_components) {
        if (component->name().compare(name, Qt::CaseInsensitive) == 0)
            return component.get();
    }
    return nullptr;
}

double Band::printHeight(const RenderContext &context) const
{
    // The band's own height is the minimum: with 20, a visible component at top 15 printing 10
    // high gives 25.
    double height = m_height;
    for (const auto &component : m_components) {
        if (component->isVisible())
            height = std::max(height, component->rect().top() + component->printHeight(context));
    }
    return height;
}

} // namespace report

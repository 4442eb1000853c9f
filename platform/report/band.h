#pragma once

#include <report/component.h>

#include <memory>
#include <vector>

namespace report {

class RenderContext;

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

/// A horizontal strip of a report that prints once per occasion of its kind
/// (each page, each group, each row, the end). Owns its components.
class Band
{
public:
    explicit Band(BandKind kind) : m_kind(kind) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return m_kind; }
    /// Design height in millimetres; stretching memos may make it taller.
    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    /// Creates a component of type T in the band: `add<Label>(name, rect, text)`.
    template <class T, class... Args>
    T &add(Args &&...args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T &ref = *component;
        m_components.push_back(std::move(component));
        return ref;
    }

    const std::vector<std::unique_ptr<Component>> &components() const { return m_components; }
    /// The component named `name` (case-insensitive), or nullptr.
    Component *find(const QString &name) const;
    /// The height the band takes when printed with the context's row.
    double printHeight(const RenderContext &context) const;

private:
    BandKind m_kind;
    double m_height = 0;
    bool m_visible = true;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace report

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace soap {

/// A dynamic array with reference semantics: copies share one buffer, so an
/// array stored into a data object stays shared with the caller. setLength(0)
/// (or clear()) drops this reference only; other holders keep the buffer.
template<typename T>
class DynArray
{
public:
    DynArray() = default;
    DynArray(std::initializer_list<T> items)
        : m_items(std::make_shared<std::vector<T>>(items))
    {}

    std::size_t length() const { return m_items ? m_items->size() : 0; }
    bool isEmpty() const { return length() == 0; }

    /// Resizes in place (new slots value-initialised); 0 releases the buffer.
    void setLength(std::size_t n)
    {
        if (n == 0) {
            m_items.reset();
            return;
        }
        if (!m_items)
            m_items = std::make_shared<std::vector<T>>();
        m_items->resize(n);
    }
    void clear() { m_items.reset(); }

    T &operator[](std::size_t i) { return (*m_items)[i]; }
    const T &operator[](std::size_t i) const { return (*m_items)[i]; }

    /// True when both refer to the same buffer (or both are empty).
    bool sharesWith(const DynArray &other) const { return m_items == other.m_items; }

private:
    std::shared_ptr<std::vector<T>> m_items;
};

} // namespace soap

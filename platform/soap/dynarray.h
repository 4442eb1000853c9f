#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace soap {

namespace detail {

/// The shared buffer of an array of trivially copyable items (object
/// pointers, numbers, ordinals): one implementation for all of them, so that
/// thousands of generated array types cost no code of their own.
class RawArray
{
public:
    std::size_t length(std::size_t itemSize) const { return m_bytes ? m_bytes->size() / itemSize : 0; }
    /// Resizes in place, new items zero (null, 0, the first ordinal); 0 releases the buffer.
    void setLength(std::size_t n, std::size_t itemSize);
    void clear() { m_bytes.reset(); }
    std::byte *data() const { return m_bytes->data(); }
    bool sharesWith(const RawArray &other) const { return m_bytes == other.m_bytes; }

private:
    std::shared_ptr<std::vector<std::byte>> m_bytes;
};

} // namespace detail

/// A dynamic array with reference semantics: copies share one buffer, so an
/// array stored into a data object stays shared with the caller. setLength(0)
/// (or clear()) drops this reference only; other holders keep the buffer.
template <typename T>
class DynArray
{
    static constexpr bool raw = std::is_trivially_copyable_v<T>;

public:
    DynArray() = default;
    DynArray(std::initializer_list<T> items)
    {
        setLength(items.size());
        std::size_t i = 0;
        for (const T &item : items)
            (*this)[i++] = item;
    }

    std::size_t length() const
    {
        if constexpr (raw)
            return m_items.length(sizeof(T));
        else
            return m_items ? m_items->size() : 0;
    }
    bool isEmpty() const { return length() == 0; }

    /// Resizes in place (new slots value-initialised); 0 releases the buffer.
    void setLength(std::size_t n)
    {
        if constexpr (raw) {
            m_items.setLength(n, sizeof(T));
        } else if (n == 0) {
            m_items.reset();
        } else {
            if (!m_items)
                m_items = std::make_shared<std::vector<T>>();
            m_items->resize(n);
        }
    }
    void clear() { setLength(0); }

    T &operator[](std::size_t i) { return at(i); }
    const T &operator[](std::size_t i) const { return at(i); }

    /// True when both refer to the same buffer (or both are empty).
    bool sharesWith(const DynArray &other) const
    {
        if constexpr (raw)
            return m_items.sharesWith(other.m_items);
        else
            return m_items == other.m_items;
    }

private:
    T &at(std::size_t i) const
    {
        if constexpr (raw)
            return std::launder(reinterpret_cast<T *>(m_items.data()))[i];
        else
            return (*m_items)[i];
    }

    std::conditional_t<raw, detail::RawArray, std::shared_ptr<std::vector<T>>> m_items;
};

} // namespace soap

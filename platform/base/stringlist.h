#pragma once

#include <base/error.h>

#include <QString>

#include <vector>

namespace talvo {

/// Root of the platform's object classes. Freeing an object may raise, as the
/// platform's destructors may; code that must go on after a failed free
/// catches it.
class TObject
{
public:
    virtual ~TObject() noexcept(false) = default;
};

/// The platform's string list: keys in insertion order, each with an object
/// the list does not own. Keys may repeat or be empty; IndexOf compares them
/// without regard to case and answers the first match.
class TStringList
{
public:
    /// Appends `key` with `object` (not owned); answers its index.
    int Add(const QString &key, TObject *object = nullptr)
    {
        m_items.push_back({key, object});
        return Count() - 1;
    }

    int Count() const { return static_cast<int>(m_items.size()); }

    const QString &Strings(int index) const { return at(index).key; }
    TObject *Objects(int index) const { return at(index).object; }

    /// Index of the first key equal to `key` ignoring case, or -1.
    int IndexOf(const QString &key) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (m_items[static_cast<std::size_t>(i)].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

private:
    struct Item {
        QString key;
        TObject *object = nullptr;
    };

    const Item &at(int index) const
    {
        if (index < 0 || index >= Count())
            throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
        return m_items[static_cast<std::size_t>(index)];
    }

    std::vector<Item> m_items;
};

} // namespace talvo

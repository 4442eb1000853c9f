#pragma once

#include <soap/dynarray.h>
#include <soap/typeinfo.h>

#include <cstddef>

namespace soap {

/// Type-erased access to an array of objects, for code that walks data
/// objects by their type information. Items travel as void *: the item
/// class's type information converts them (TypeInfo::upcast, downcast).
struct ObjectArrayOps {
    std::size_t (*length)(const void *array);
    void *(*item)(const void *array, std::size_t index);
    void (*setItem)(void *array, std::size_t index, void *item);
    void (*setLength)(void *array, std::size_t length);
};

template <typename T>
const ObjectArrayOps *objectArrayOps()
{
    static constexpr ObjectArrayOps ops{
        [](const void *a) { return static_cast<const DynArray<T *> *>(a)->length(); },
        [](const void *a, std::size_t i) -> void * { return (*static_cast<const DynArray<T *> *>(a))[i]; },
        [](void *a, std::size_t i, void *item) { (*static_cast<DynArray<T *> *>(a))[i] = static_cast<T *>(item); },
        [](void *a, std::size_t n) { static_cast<DynArray<T *> *>(a)->setLength(n); },
    };
    return &ops;
}

/// Type-erased access to an element holding one data object.
struct ObjectSlotOps {
    void *(*get)(const void *field);
    void (*set)(void *field, void *object);
};

template <typename T>
const ObjectSlotOps *objectSlotOps()
{
    static constexpr ObjectSlotOps ops{
        [](const void *f) -> void * { return *static_cast<T *const *>(f); },
        [](void *f, void *object) { *static_cast<T **>(f) = static_cast<T *>(object); },
    };
    return &ops;
}

/// One element's field in an object: the value (of the C++ type its ValueKind
/// implies), the specified flag of an optional element (null otherwise) and,
/// for an element of a data class or an array of them, how to reach the objects.
struct FieldRef {
    void *value = nullptr;
    bool *specified = nullptr;
    const ObjectArrayOps *array = nullptr;
    const ObjectSlotOps *object = nullptr;
};

/// The presence test of element `index` of class `cls` (its own elements):
/// the specified flag of an optional element, true otherwise.
bool isPresent(TRemotable &object, const TypeInfo &cls, std::size_t index);

/// Stores a value as the element's setter does: the value, then the
/// specified flag of an optional element. T must be the field's type.
template <typename T>
void writeProperty(TRemotable &object, const TypeInfo &cls, std::size_t index, T value)
{
    const FieldRef f = cls.field(object, index);
    *static_cast<T *>(f.value) = std::move(value);
    if (f.specified)
        *f.specified = true;
}

/// Stores a data object (or null) in an element of a data class, as its
/// setter does; `object` is of the element's class, as its downcast gives it.
void writeObject(TRemotable &object, const TypeInfo &cls, std::size_t index, void *value);

} // namespace soap

#pragma once

#include <soap/dynarray.h>
#include <soap/remotable.h>
#include <soap/typeinfo.h>

namespace soap {

/// Frees an object a data object owned (null is skipped). Every generated
/// destructor frees through here.
void releaseObject(TRemotable *object);

/// Called with each object releaseObject() is about to free; tests count and
/// order the frees with it. Null: no hook.
using ReleaseHook = void (*)(const TRemotable *object);
void setReleaseHook(ReleaseHook hook);

/// Takes an owned object out of its field, sets the field to null, frees it.
/// T may be incomplete: the class's type information converts the pointer.
template <typename T>
void freeObject(T *&field, TypeInfoFunction cls)
{
    void *object = field;
    field = nullptr;
    if (object)
        releaseObject(cls().upcast(object));
}

/// The same for the runtime's own value classes (decimal, date-time).
template <typename T>
void freeObject(T *&field)
{
    T *object = field;
    field = nullptr;
    releaseObject(object);
}

/// Frees every item of an owned array of objects in index order, each slot set
/// to null before its item is freed (null slots skipped), then clears the array.
template <typename T, typename... Class>
void freeObjects(DynArray<T *> &array, Class... cls)
{
    for (std::size_t i = 0; i < array.length(); ++i)
        freeObject(array[i], cls...);
    array.clear();
}

} // namespace soap

/*
 * Builds TypeInfo values from constant UTF-16 tables, one builder per kind. Fields that do not
 * apply to a kind keep their defaults.
 */
#include "typeinfo.h"

namespace soap {

TypeInfo classInfo(const char16_t *name, TypeInfoFunction base, const PropertyEntry *properties, std::size_t count,
                   const ClassFunctions &functions)
{
    TypeInfo info;
    info.name = QString::fromUtf16(name);
    info.kind = TypeInfo::Kind::Class;
    // The base function is called at once and the address of its result kept, so it must return an
    // object that lives on.
    info.base = base ? &base() : nullptr;
    info.properties.reserve(count);
    // The element's type function is copied, not called; calling it here would make types that
    // name each other recurse while being built.
    for (std::size_t i = 0; i < count; ++i)
        info.properties.push_back(
            {QString::fromUtf16(properties[i].name), properties[i].flags, properties[i].kind, properties[i].type});
    info.create = functions.create;
    info.field = functions.field;
    info.upcast = functions.upcast;
    info.downcast = functions.downcast;
    return info;
}

TypeInfo enumerationInfo(const char16_t *name, const char16_t *const *values, std::size_t count)
{
    TypeInfo info;
    info.name = QString::fromUtf16(name);
    info.kind = TypeInfo::Kind::Enumeration;
    // Table order becomes the ordinal: the first value is ordinal 0.
    for (std::size_t i = 0; i < count; ++i)
        info.values << QString::fromUtf16(values[i]);
    return info;
}

TypeInfo arrayInfo(const char16_t *name, const char16_t *itemType)
{
    TypeInfo info;
    info.name = QString::fromUtf16(name);
    info.kind = TypeInfo::Kind::Array;
    info.itemType = QString::fromUtf16(itemType);
    return info;
}

TypeInfo simpleInfo(const char16_t *name)
{
    TypeInfo info;
    info.name = QString::fromUtf16(name);
    info.kind = TypeInfo::Kind::Simple;
    return info;
}

} // namespace soap

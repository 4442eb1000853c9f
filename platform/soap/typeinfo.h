#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace soap {

class TRemotable;
struct FieldRef;
struct TypeInfo;

/// What an element holds, as far as the runtime reads, writes and frees it.
enum class ValueKind : unsigned char {
    String,
    Integer,
    Int64,
    SmallInt,
    Byte,
    Boolean,
    Double,
    Decimal,
    DateTime,
    Variant,
    XmlDocument,
    Object,      ///< a nested data object, owned
    Enumeration, ///< a one-byte ordinal
    Array,       ///< a dynamic array of scalars or enumeration ordinals
    ObjectArray, ///< a dynamic array of data objects, each item owned
    Simple,      ///< a named simple type held as text
};

using TypeInfoFunction = const TypeInfo &(*)();

/// A published element of a data class: its name and flags (the property's
/// index), in element order.
struct PropertyInfo {
    QString name;
    int flags = 0;
    ValueKind kind = ValueKind::String;
    /// Object: its class; ObjectArray and Array: the array type; Enumeration:
    /// the enumeration. A function, so that recursive types can name each other.
    TypeInfoFunction type = nullptr;
};

/// Type information of a class, enumeration, array or named simple type, as
/// the registries receive it. Bindings keep one instance per type for the
/// whole process; registries compare them by address.
struct TypeInfo {
    enum class Kind { Class, Enumeration, Array, Simple };

    QString name; ///< programming name
    Kind kind = Kind::Class;
    const TypeInfo *base = nullptr;       ///< class: its base class, if a data class
    std::vector<PropertyInfo> properties; ///< class: its own elements, in order
    QStringList values;                   ///< enumeration: the XML values, ordinal order
    QString itemType;                     ///< array: the item type's name
    /// Class: a new, empty object of the class (the caller owns it).
    TRemotable *(*create)() = nullptr;
    /// Class: the field (and specified flag) of its own element `index`.
    FieldRef (*field)(TRemotable &object, std::size_t index) = nullptr;
    /// Class: converts a pointer to an object of the class, held as void *
    /// where the class may be incomplete, to its remotable base and back.
    TRemotable *(*upcast)(void *object) = nullptr;
    void *(*downcast)(TRemotable *object) = nullptr;
};

/// How a parameter travels: to the server only, both ways, or back only.
enum class ParamKind { In, Var, Out };

struct ParamTypeInfo {
    QString name;
    QString type;
    ParamKind kind = ParamKind::In;
};

struct MethodTypeInfo {
    QString name;
    std::vector<ParamTypeInfo> params;
    QString resultType; ///< empty: the operation returns nothing
};

/// Type information of a port type: name, identifier and methods in slot order.
struct InterfaceInfo {
    QString name;
    QString guid;
    std::vector<MethodTypeInfo> methods;
};

} // namespace soap

namespace soap {

/// An element as a generated table gives it (see classInfo()).
struct PropertyEntry {
    const char16_t *name;
    int flags;
    ValueKind kind;
    TypeInfoFunction type;
};

/// Type information built from a generated class's constant tables.
/// The functions a generated class gives its type information.
struct ClassFunctions {
    TRemotable *(*create)();
    FieldRef (*field)(TRemotable &, std::size_t);
    TRemotable *(*upcast)(void *);
    void *(*downcast)(TRemotable *);
};

TypeInfo classInfo(const char16_t *name, TypeInfoFunction base, const PropertyEntry *properties, std::size_t count,
                   const ClassFunctions &functions);
TypeInfo enumerationInfo(const char16_t *name, const char16_t *const *values, std::size_t count);
TypeInfo arrayInfo(const char16_t *name, const char16_t *itemType);
TypeInfo simpleInfo(const char16_t *name);

} // namespace soap

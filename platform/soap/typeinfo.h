#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace soap {

/// A published element of a data class: its name and flags (the property's
/// index), in element order.
struct PropertyInfo {
    QString name;
    int flags = 0;
};

/// Type information of a class, enumeration, array or named simple type, as
/// the registries receive it. Bindings keep one instance per type for the
/// whole process; registries compare them by address.
struct TypeInfo {
    enum class Kind { Class, Enumeration, Array, Simple };

    QString name;              ///< programming name
    Kind kind = Kind::Class;
    const TypeInfo *base = nullptr;        ///< class: its base class, if a data class
    std::vector<PropertyInfo> properties;  ///< class: its own elements, in order
    QStringList values;                    ///< enumeration: the XML values, ordinal order
    QString itemType;                      ///< array: the item type's name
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

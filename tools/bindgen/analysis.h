#pragma once

#include <bindgen/model.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bindgen {

enum class Scalar {
    None,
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
    XmlDocument
};

struct ResolvedType;
struct Binding;

/// A resolved type reference: a scalar or a declared type (its element
/// class where the description says so).
struct FieldType {
    Scalar scalar = Scalar::None;
    const ResolvedType *type = nullptr;
    bool elementClass = false;
};

struct ResolvedElement {
    const Element *decl = nullptr;
    FieldType type;
};

/// A type the binding declares, with the programming names it was given.
struct ResolvedType {
    const TypeDecl *decl = nullptr;
    std::string name;        ///< programming name of the type class, enumeration, array or simple type
    std::string elementName; ///< programming name of the element class ("" if none)
    const ResolvedType *base = nullptr;
    bool header = false;
    std::vector<ResolvedElement> elements;
    FieldType item; ///< array items
    /// Imported: the type of the binding that declares its classes (followed
    /// through that binding's own imports). The binding keeps its own names
    /// and registrations for it.
    const ResolvedType *origin = nullptr;
    const Binding *originBinding = nullptr;

    bool isComplex() const { return decl->kind == TypeKind::Complex; }
    bool imported() const { return origin != nullptr; }
};

/// A RegisterParamInfo call the binding makes.
struct ParamRegistration {
    std::string name;
    int flags = 0;
    const Namespace *ns = nullptr; ///< namespace option, if any
    std::optional<std::string> itemName;
};

struct ResolvedOperation {
    const Operation *decl = nullptr;
    std::vector<FieldType> paramTypes;
    std::optional<FieldType> result;
    std::optional<std::string> returnName;        ///< set when method information is registered
    std::vector<ParamRegistration> registrations; ///< parameters, then the result
};

struct ResolvedHeader {
    const Header *decl = nullptr;
    const ResolvedType *type = nullptr;
    std::string name;
    const Namespace *ns = nullptr;
};

struct ResolvedPort {
    const PortType *decl = nullptr;
    const Namespace *ns = nullptr;
    std::vector<ResolvedOperation> operations;
    std::vector<ResolvedHeader> headers;
};

/// One registration of the types section, in order.
struct TypeRegistration {
    enum class Kind { Info, TypeClass, ItemName, ElementClass };
    Kind kind = Kind::Info;
    const ResolvedType *type = nullptr;
    const Element *element = nullptr; ///< ItemName: the array-valued element
};

struct ResolvedProcedure {
    const Procedure *decl = nullptr;
    std::vector<TypeRegistration> registrations;
};

/// Everything the emitter needs, checked.
struct Binding {
    const Description *description = nullptr;
    std::vector<std::unique_ptr<ResolvedType>> types; ///< in registration order
    std::vector<ResolvedPort> ports;
    std::vector<ResolvedProcedure> procedures;
    std::vector<std::shared_ptr<const Binding>> imports; ///< as the description's imports
};

/// Resolves names, assigns programming names, orders the registrations and
/// checks the description (unresolved and ambiguous names, duplicates,
/// registration order, the stated counts, imported types that are missing or
/// differ). Analyses the imported bindings too. Throws DescriptionError.
Binding analyse(const Description &description);

/// The scalar a type word names, or Scalar::None.
Scalar scalarNamed(const std::string &word);

} // namespace bindgen

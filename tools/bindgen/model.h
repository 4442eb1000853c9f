#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bindgen {

/// Where a statement came from, for messages.
struct Location {
    std::string file;
    int line = 0;
    std::string text() const { return file + ":" + std::to_string(line); }
};

/// A description error: the build stops with "file:line: message".
class DescriptionError : public std::runtime_error
{
public:
    DescriptionError(const Location &where, const std::string &message)
        : std::runtime_error(where.text() + ": " + message)
    {}
};

struct Namespace {
    enum class Kind { WcfDefault, DataContract, SerializationArrays, Message, Setting, Literal };
    std::string id; ///< how descriptions name it; the CLR namespace for DataContract
    Kind kind = Kind::Literal;
    std::string value; ///< setting key or literal URI
    std::string path;  ///< Setting: a fixed path after the setting's value
    Location where;
};

/// A type named in a description: a scalar word or a (possibly qualified)
/// reference to a declared type, optionally to its element class.
struct TypeRef {
    std::string text;
    bool elementClass = false;
};

struct Element {
    std::string name;
    TypeRef type;
    int flags = 5;
    std::optional<std::string> itemName; ///< registered item element name
    Location where;
};

enum class TypeKind { Complex, Enumeration, Array, Simple };

struct TypeDecl {
    TypeKind kind = TypeKind::Complex;
    std::string xmlName;
    std::string fixedName; ///< programming name fixed by the description ("as")
    const Namespace *ns = nullptr;
    Location where;
    // Complex:
    std::string base; ///< "-", "header" or a type reference
    std::vector<Element> elements;
    bool hasElementClass = true;
    std::string fixedElementName; ///< element class's programming name, if fixed
    std::optional<int> expectedElements;
    // Enumeration:
    std::vector<std::string> values;
    std::optional<int> expectedValues;
    // Array:
    TypeRef itemType;
    std::optional<std::string> itemName; ///< the array table's item element column
    // Simple:
    std::string simpleBase;
};

/// How a parameter or result is registered with RegisterParamInfo.
struct ParamMark {
    int flags = 0;
    bool withNamespace = false;
    std::optional<std::string> itemName;
};

struct Param {
    enum class Kind { In, Var, Out };
    std::string name;
    TypeRef type;
    Kind kind = Kind::In;
    std::optional<ParamMark> mark; ///< explicit registration
    bool markedNil = false;        ///< [nil] in the platform notation
    bool markedReq = false;        ///< [req] in the platform notation
    std::optional<std::string> itemName;
    Location where;
};

struct Operation {
    std::string name;
    std::vector<Param> params;
    std::optional<TypeRef> result;
    Location where;
};

struct MethodInfoRule {
    std::string returnName; ///< may hold %operationName%
    int flags = 0;
    std::optional<ParamMark> resultMark;
};

struct Header {
    TypeRef type;
    std::optional<std::string> name;
    std::string nsId;
    int use = 0;
    bool required = false;
    Location where;
};

struct PortType {
    std::string name;
    std::string guid;
    std::string nsId;
    std::string encoding;
    bool document = false;
    bool actionWithNamespace = false;
    std::string actionText;
    std::optional<MethodInfoRule> methodInfo;
    bool platformParamRules = false;
    std::vector<Operation> operations;
    std::vector<Header> headers;
    std::map<std::string, int> expected;
    Location where;
};

/// One entry of a registration list: the type class with its item names,
/// the element class, or both in that order.
struct RegisterEntry {
    enum class Part { All, TypeOnly, ElementOnly };
    Part part = Part::All;
    std::string nsId;
    std::string ref;
    Location where;
};

struct Procedure {
    std::string name; ///< empty: the start-up procedure itself
    std::vector<RegisterEntry> entries;
    std::map<std::string, int> expected;
    Location where;
};

struct Description;

/// Another binding whose classes this one takes for the types both register
/// (`import <file.binding> [| T, T ...]`).
struct Import {
    std::string path;               ///< the other binding's description
    std::vector<std::string> types; ///< empty: every type both register
    std::shared_ptr<const Description> description;
    Location where;
};

struct Description {
    std::string binding;
    std::string unit;
    std::vector<std::string> uses;
    std::string startup;
    std::vector<std::unique_ptr<Namespace>> namespaces;
    std::vector<std::unique_ptr<TypeDecl>> types;
    std::vector<const TypeDecl *> bindingFileTypes; ///< declared in the binding file itself
    std::vector<PortType> portTypes;
    std::vector<Procedure> procedures; ///< procedures[0]: the start-up's own list
    std::vector<Import> imports;       ///< in the order the bindings start up
    std::map<std::string, int> expected;
    std::vector<std::string> filesRead;   ///< this binding's own files
    std::vector<std::string> importsRead; ///< the files of the bindings it imports
    Location where;
};

} // namespace bindgen

#pragma once

#include <soap/typeinfo.h>

#include <cstddef>

namespace soap {

/// A namespace as a binding names it. Resolved when the registration runs:
/// hosts and providers' namespaces are settings.
struct NamespaceEntry {
    enum class Kind : unsigned char { WcfDefault, DataContract, SerializationArrays, Message, Setting, Literal };
    Kind kind;
    const char16_t *argument;       ///< CLR namespace, setting key or URI
    const char16_t *path = nullptr; ///< Setting: a fixed path after the setting's value
};

using InterfaceInfoFunction = const InterfaceInfo &(*)();

/// One registry call of a binding's registration, as constant data. Texts are
/// null where a call has none; namespaces are indexes into the binding's
/// namespace table (-1: none).
struct RegistrationEntry {
    enum class Call : unsigned char {
        Interface,         ///< port, ns, text1 encoding
        DefaultSOAPAction, ///< port, ns (prefix, or -1), text1 pattern
        InvokeOptions,     ///< port, value option
        MethodInfo,        ///< port, text1 operation, text3 return name, value flags
        ParamInfo,         ///< port, text1 operation, text2 name, optionNs, text3 item name, value flags
        HeaderClass,       ///< port, type, text2 name, ns, value use, required
        XSClass,           ///< type, ns, text2 programming name, text3 XML name (null: the same)
        XSInfo,            ///< as XSClass, for enumerations, arrays and simple types
        ExternalPropName,  ///< type, text1 property, text3 item element name
    };
    Call call;
    short ns = -1;
    short optionNs = -1;
    int value = 0;
    InterfaceInfoFunction port = nullptr;
    TypeInfoFunction type = nullptr;
    const char16_t *text1 = nullptr;
    const char16_t *text2 = nullptr;
    const char16_t *text3 = nullptr;
    bool required = false;
};

/// Makes the calls of `entries` in order, with the registries' own arguments.
void registerEntries(const NamespaceEntry *namespaces, std::size_t namespaceCount, const RegistrationEntry *entries,
                     std::size_t count);

} // namespace soap

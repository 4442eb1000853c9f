/*
 * Replays a binding's constant tables as calls to the two registries. registerEntries first
 * resolves every namespace entry to text, then walks the registration entries in order, picks the
 * registry method by call kind and passes texts and namespaces taken by index. Settings are read
 * at that moment, so host and provider settings must be in place before it runs.
 */
#include "registrationtable.h"

#include <soap/namespaces.h>
#include <soap/registries.h>

#include <QtGlobal>

#include <vector>

namespace soap {

namespace {

// A null pointer becomes a null QString; fromUtf16 without a length reads up to a terminating
// zero.
QString text(const char16_t *t)
{
    return t ? QString::fromUtf16(t) : QString();
}

// A provider's namespace comes only from its setting; without one the port
// types and types still register, under an empty or relative namespace, so
// the missing setting is named where whoever runs the host can see it.
QString settingNamespace(const NamespaceEntry &ns)
{
    const QString key = text(ns.argument);
    const QString value = namespaceSetting(key);
    if (value.isEmpty()) {
        qWarning("SOAP namespace setting %s is not set (environment variable TALVO_SOAP_%s); "
                 "registering the namespace \"%s\"",
                 qUtf8Printable(key), qUtf8Printable(key), qUtf8Printable(text(ns.path)));
    }
    return value + text(ns.path);
}

QString resolve(const NamespaceEntry &ns)
{
    switch (ns.kind) {
    case NamespaceEntry::Kind::WcfDefault:
        return wcfDefaultNamespace();
    case NamespaceEntry::Kind::DataContract:
        return dataContractNamespace(text(ns.argument));
    case NamespaceEntry::Kind::SerializationArrays:
        return serializationArraysNamespace();
    case NamespaceEntry::Kind::Message:
        return messageNamespace();
    case NamespaceEntry::Kind::Setting:
        return settingNamespace(ns);
    case NamespaceEntry::Kind::Literal:
        break;
    }
    return text(ns.argument);
}

QString quotedOption(const char *name, const QString &value)
{
    // The value is not escaped, and parseOptions ends it at the next double quote, so it must not
    // contain one.
    return QString::fromLatin1(name) + QStringLiteral("=\"") + value + u'"';
}

// Only the parts present are written: namespace urn:x and item name Item give [Namespace="urn:x",
// ArrayItemName="Item"], the form parseOptions reads. With neither, the text is empty rather than
// a pair of empty brackets.
QString paramOptions(const RegistrationEntry &e, const std::vector<QString> &ns)
{
    QStringList options;
    if (e.optionNs >= 0)
        options << quotedOption("Namespace", ns[e.optionNs]);
    if (e.text3)
        options << quotedOption("ArrayItemName", text(e.text3));
    return options.isEmpty() ? QString() : u'[' + options.join(QStringLiteral(", ")) + u']';
}

} // namespace

void registerEntries(const NamespaceEntry *namespaces, std::size_t namespaceCount, const RegistrationEntry *entries,
                     std::size_t count)
{
    // Resolved once and in table order, so an entry's index fits this vector directly and a
    // missing setting is reported once per namespace entry, not once per use.
    std::vector<QString> ns;
    ns.reserve(namespaceCount);
    for (std::size_t i = 0; i < namespaceCount; ++i)
        ns.push_back(resolve(namespaces[i]));
    // Only negative indexes are caught; others must be below namespaceCount.
    auto nsAt = [&ns](short index) { return index >= 0 ? ns[index] : QString(); };

    for (std::size_t i = 0; i < count; ++i) {
        const RegistrationEntry &e = entries[i];
        using Call = RegistrationEntry::Call;
        switch (e.call) {
        case Call::Interface:
            invRegistry().RegisterInterface(e.port(), nsAt(e.ns), text(e.text1), QString(), QString());
            break;
        case Call::DefaultSOAPAction:
            // Namespace and pattern are joined: urn:x/ and %operationName% give
            // urn:x/%operationName%, which soapAction fills in later.
            invRegistry().RegisterDefaultSOAPAction(e.port(), nsAt(e.ns) + text(e.text1));
            break;
        case Call::InvokeOptions:
            invRegistry().RegisterInvokeOptions(e.port(), e.value);
            break;
        case Call::MethodInfo:
            // A null text3 still writes ReturnName, with an empty value, which methodInfo reads
            // back as no return name.
            invRegistry().RegisterMethodInfo(e.port(), text(e.text1), QString(),
                                             u'[' + quotedOption("ReturnName", text(e.text3)) + u']', e.value);
            break;
        case Call::ParamInfo:
            invRegistry().RegisterParamInfo(e.port(), text(e.text1), text(e.text2), QString(), paramOptions(e, ns),
                                            e.value);
            break;
        case Call::HeaderClass:
            // Here value is the header's use, not flags.
            invRegistry().RegisterHeaderClass(e.port(), e.type(), text(e.text2), nsAt(e.ns), e.value, e.required);
            break;
        case Call::XSClass:
            remTypeRegistry().RegisterXSClass(e.type(), nsAt(e.ns), text(e.text2), text(e.text3));
            break;
        case Call::XSInfo:
            remTypeRegistry().RegisterXSInfo(e.type(), nsAt(e.ns), text(e.text2), text(e.text3));
            break;
        case Call::ExternalPropName:
            remTypeRegistry().RegisterExternalPropName(e.type(), text(e.text1),
                                                       u'[' + quotedOption("ArrayItemName", text(e.text3)) + u']');
            break;
        }
    }
}

} // namespace soap

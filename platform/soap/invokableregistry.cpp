/*
 * Collects what is registered about each port type and answers look-ups by port type name. Each
 * registering method locks the mutex, journals the call with its arguments, then stores its data
 * in the PortType entry that findOrAdd returns, so registrations for one port type may arrive in
 * any order. Look-ups lock the same mutex, search with find and return copies, apart from
 * interfaceNamed, which hands out the registered InterfaceInfo pointer. An unknown port type gives
 * an empty, null or default answer, not an error. Options texts are stored raw and parsed in
 * methodInfo and paramInfos.
 */
#include "invokableregistry.h"

#include <soap/flags.h>
#include <soap/registries.h>

#include <QMutexLocker>

namespace soap {

namespace {

using A = CallArgument;

} // namespace

// The documentation and the external name go only into the journal; no other look-up returns them.
void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo &intf, const QString &nameSpace,
                                                const QString &wsdlEncoding, const QString &documentation,
                                                const QString &externalName)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterInterface"),
                  {A::name(intf.name), A::quotedText(nameSpace), A::quotedText(wsdlEncoding),
                   A::quotedText(documentation), A::quotedText(externalName)});
    // A second registration is kept in the journal; the first one answers look-ups.
    PortType &p = findOrAdd(intf);
    // The entry may already exist because another registering method created it, so its presence
    // proves nothing; this flag tells whether the interface itself was registered.
    if (p.interfaceRegistered)
        return;
    p.interfaceRegistered = true;
    p.nameSpace = nameSpace;
    p.encoding = wsdlEncoding;
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo &intf, const QString &actionPattern)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterDefaultSOAPAction"), {A::name(intf.name), A::quotedText(actionPattern)});
    PortType &p = findOrAdd(intf);
    // The first pattern stays, even an empty one: the optional then holds a value, so a later
    // pattern is journaled but not stored.
    if (!p.actionPattern)
        p.actionPattern = actionPattern;
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo &intf, int option)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterInvokeOptions"), {A::name(intf.name), A::integer(option)});
    // Options accumulate without a duplicate check; style searches the whole list.
    findOrAdd(intf).options.push_back(option);
}

void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo &intf, const QString &operation,
                                                 const QString &externalName, const QString &options, int flags)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterMethodInfo"),
                  {A::name(intf.name), A::quotedText(operation), A::quotedText(externalName), A::quotedText(options),
                   A::integer(flags)},
                  options);
    // The empty QString is returnName, which methodInfo fills in on its copy.
    findOrAdd(intf).methods.push_back({operation, externalName, options, QString(), flags});
}

void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo &intf, const QString &operation,
                                                const QString &param, const QString &externalName,
                                                const QString &options, int flags)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterParamInfo"),
                  {A::name(intf.name), A::quotedText(operation), A::quotedText(param), A::quotedText(externalName),
                   A::quotedText(options), A::integer(flags)},
                  options);
    findOrAdd(intf).params.push_back({operation, param, externalName, options, QString(), QString(), flags});
}

void TInvokableClassRegistry::RegisterHeaderClass(const InterfaceInfo &intf, const TypeInfo &headerClass,
                                                  const QString &name, const QString &nameSpace, int use, bool required)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterHeaderClass"),
                  {A::name(intf.name), A::name(headerClass.name), A::quotedText(name), A::quotedText(nameSpace),
                   A::integer(use), A::truth(required)});
    // Only the address of headerClass is kept, so the type information must outlive the registry
    // and the copies that headers returns.
    findOrAdd(intf).headers.push_back({&headerClass, name, nameSpace, use, required});
}

std::vector<RegistrationCall> TInvokableClassRegistry::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_journal.calls();
}

const InterfaceInfo *TInvokableClassRegistry::interfaceNamed(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(name);
    return p ? p->info : nullptr;
}

QString TInvokableClassRegistry::nameSpace(const QString &portType) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(portType);
    return p ? p->nameSpace : QString();
}

QString TInvokableClassRegistry::encoding(const QString &portType) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(portType);
    return p ? p->encoding : QString();
}

std::optional<QString> TInvokableClassRegistry::soapAction(const QString &portType, const QString &operation) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(portType);
    if (!p || !p->actionPattern || p->actionPattern->isEmpty())
        return std::nullopt;
    bool known = false;
    // Names are checked against the port type's type information, not against RegisterMethodInfo
    // entries, so an operation without registered method information still gets an action.
    for (const MethodTypeInfo &m : p->info->methods)
        known = known || m.name == operation;
    if (!known)
        return std::nullopt;
    // Works on a copy, so the stored pattern keeps its placeholder. With pattern
    // urn:x/%operationName% and operation Get the result is urn:x/Get.
    QString action = *p->actionPattern;
    action.replace(QStringLiteral("%operationName%"), operation);
    return action;
}

MessageStyle TInvokableClassRegistry::style(const QString &portType) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(portType);
    if (p) {
        for (int option : p->options) {
            // Options are compared as whole numbers, not as bits: a registered 3 does not select
            // Document.
            if (option == ioDocument)
                return MessageStyle::Document;
        }
    }
    return MessageStyle::Rpc;
}

std::vector<MethodTypeInfo> TInvokableClassRegistry::methods(const QString &portType) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(portType);
    return p ? p->info->methods : std::vector<MethodTypeInfo>{};
}

std::optional<MethodRegistration> TInvokableClassRegistry::methodInfo(const QString &portType,
                                                                      const QString &operation) const
{
    QMutexLocker lock(&m_mutex);
    if (const PortType *p = find(portType)) {
        for (const MethodRegistration &m : p->methods) {
            if (m.operation == operation) {
                MethodRegistration found = m;
                // The stored entry keeps an empty returnName; options [ReturnName="Result"] give
                // the copy Result.
                found.returnName = parseOptions(m.options).value(QStringLiteral("ReturnName"));
                return found;
            }
        }
    }
    return std::nullopt;
}

std::vector<ParamRegistration> TInvokableClassRegistry::paramInfos(const QString &portType,
                                                                   const QString &operation) const
{
    QMutexLocker lock(&m_mutex);
    std::vector<ParamRegistration> result;
    if (const PortType *p = find(portType)) {
        for (const ParamRegistration &r : p->params) {
            // Unlike methodInfo, this collects every match, so a parameter registered twice
            // appears twice.
            if (r.operation != operation)
                continue;
            const auto options = parseOptions(r.options);
            result.push_back(r);
            result.back().namespaceOption = options.value(QStringLiteral("Namespace"));
            result.back().arrayItemName = options.value(QStringLiteral("ArrayItemName"));
        }
    }
    return result;
}

std::vector<HeaderRegistration> TInvokableClassRegistry::headers(const QString &portType) const
{
    QMutexLocker lock(&m_mutex);
    const PortType *p = find(portType);
    return p ? p->headers : std::vector<HeaderRegistration>{};
}

// Linear search by name. It takes no lock itself: the callers hold m_mutex, which is not
// recursive, so locking here would deadlock.
TInvokableClassRegistry::PortType *TInvokableClassRegistry::find(const QString &name)
{
    for (PortType &p : m_portTypes) {
        if (p.info->name == name)
            return &p;
    }
    return nullptr;
}

const TInvokableClassRegistry::PortType *TInvokableClassRegistry::find(const QString &name) const
{
    // Casting const away is sound because the other overload changes nothing; the result is const
    // again.
    return const_cast<TInvokableClassRegistry *>(this)->find(name);
}

// Port types are matched by name, not address, so a second InterfaceInfo with the same name shares
// the entry and the first one stays as info. The reference is valid only until the next push_back
// to m_portTypes, which may move the entries, so use it before the mutex is released.
TInvokableClassRegistry::PortType &TInvokableClassRegistry::findOrAdd(const InterfaceInfo &intf)
{
    if (PortType *p = find(intf.name))
        return *p;
    m_portTypes.push_back({});
    m_portTypes.back().info = &intf;
    return m_portTypes.back();
}

} // namespace soap

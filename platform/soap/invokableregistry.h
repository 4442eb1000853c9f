#pragma once

#include <soap/registrationcall.h>
#include <soap/typeinfo.h>

#include <QMutex>
#include <QString>

#include <optional>
#include <vector>

namespace soap {

/// Message style of a port type.
enum class MessageStyle { Rpc, Document };

/// A registered result (method information) of an operation.
struct MethodRegistration {
    QString operation;
    QString externalName;
    QString options;
    QString returnName; ///< from the options' ReturnName, empty if none
    int flags = 0;
};

/// A registered parameter (or result, under the result's name) of an operation.
struct ParamRegistration {
    QString operation;
    QString name;
    QString externalName;
    QString options;
    QString namespaceOption; ///< from the options' Namespace
    QString arrayItemName;   ///< from the options' ArrayItemName
    int flags = 0;
};

/// A SOAP header class carried by a port type's messages.
struct HeaderRegistration {
    const TypeInfo *headerClass = nullptr;
    QString name;
    QString nameSpace;
    int use = 0;
    bool required = false;
};

/// The runtime's invocation registry: port types with their namespace,
/// encoding, SOAP action, style, and result, parameter and header
/// information. Every call is kept in order with its arguments; nothing is
/// ever replaced, and look-ups answer the first registration that matches.
/// Options texts are parsed by the look-ups that answer them: registering
/// happens at load, looking up rarely.
class TInvokableClassRegistry
{
public:
    void RegisterInterface(const InterfaceInfo &intf, const QString &nameSpace, const QString &wsdlEncoding,
                           const QString &documentation = {}, const QString &externalName = {});
    void RegisterDefaultSOAPAction(const InterfaceInfo &intf, const QString &actionPattern);
    void RegisterInvokeOptions(const InterfaceInfo &intf, int option);
    void RegisterMethodInfo(const InterfaceInfo &intf, const QString &operation, const QString &externalName,
                            const QString &options, int flags);
    void RegisterParamInfo(const InterfaceInfo &intf, const QString &operation, const QString &param,
                           const QString &externalName, const QString &options, int flags);
    void RegisterHeaderClass(const InterfaceInfo &intf, const TypeInfo &headerClass, const QString &name,
                             const QString &nameSpace, int use = 0, bool required = false);

    /// Every call, in order.
    std::vector<RegistrationCall> calls() const;

    /// The port type registered under `name` (first registration), or null.
    const InterfaceInfo *interfaceNamed(const QString &name) const;
    QString nameSpace(const QString &portType) const;
    QString encoding(const QString &portType) const;
    /// The SOAPAction of an operation: the default pattern with
    /// "%operationName%" replaced by the operation's name. None when the
    /// pattern is empty, never registered, or the port type has no such method.
    std::optional<QString> soapAction(const QString &portType, const QString &operation) const;
    /// Document when the document option was registered; RPC otherwise.
    MessageStyle style(const QString &portType) const;
    /// Methods of the port type's type information, in slot order.
    std::vector<MethodTypeInfo> methods(const QString &portType) const;
    std::optional<MethodRegistration> methodInfo(const QString &portType, const QString &operation) const;
    /// Registered parameters of an operation (its result included), in order.
    std::vector<ParamRegistration> paramInfos(const QString &portType, const QString &operation) const;
    std::vector<HeaderRegistration> headers(const QString &portType) const;

private:
    struct PortType {
        const InterfaceInfo *info = nullptr;
        bool interfaceRegistered = false;
        QString nameSpace;
        QString encoding;
        std::optional<QString> actionPattern;
        std::vector<int> options;
        std::vector<MethodRegistration> methods;
        std::vector<ParamRegistration> params;
        std::vector<HeaderRegistration> headers;
    };

    PortType *find(const QString &name);
    const PortType *find(const QString &name) const;
    PortType &findOrAdd(const InterfaceInfo &intf);

    mutable QMutex m_mutex;
    std::vector<PortType> m_portTypes;
    CallJournal m_journal;
};

} // namespace soap

#pragma once

#include <QString>

namespace soap {

/// Namespaces by kind. Host parts of the standard namespaces and providers'
/// own namespaces are settings: setNamespaceSetting() overrides them, and an
/// environment variable TALVO_SOAP_<key> is read where nothing was set.
/// Keys: "WcfDefaultHost", "DataContractHost", "MicrosoftSchemasHost", and
/// whatever key a binding names for a provider's namespace.
void setNamespaceSetting(const QString &key, const QString &value);
/// The setting's value; empty when neither set nor in the environment, except
/// for the three host keys, which fall back to the standard hosts.
QString namespaceSetting(const QString &key);
/// Forgets every value set with setNamespaceSetting().
void clearNamespaceSettings();

/// The WCF default namespace (host, then path "/").
QString wcfDefaultNamespace();
/// The standard WCF data-contract namespace of a CLR namespace.
QString dataContractNamespace(const QString &clrNamespace);
/// The Microsoft serialization arrays namespace (path "/2003/10/Serialization/Arrays").
QString serializationArraysNamespace();
/// The Microsoft message namespace (path "/Message").
QString messageNamespace();

} // namespace soap

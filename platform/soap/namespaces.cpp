/*
 * Builds namespace texts from host settings. A mutex-guarded map holds explicit values, and
 * namespaceSetting looks there first, then in the environment, then among the standard hosts. The
 * functions that return a namespace append a path to that result, so a changed setting shows at
 * their next call but not in texts already built.
 */
#include "namespaces.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace soap {

namespace {

struct Settings {
    QMutex mutex;
    QHash<QString, QString> values;
};

Settings &settings()
{
    // Created on first use, so calls made during static initialisation work too.
    static Settings s;
    return s;
}

QString standardHost(const QString &key)
{
    if (key == u"WcfDefaultHost")
        return QStringLiteral("http://tempuri.org");
    if (key == u"DataContractHost")
        return QStringLiteral("http://schemas.datacontract.org");
    if (key == u"MicrosoftSchemasHost")
        return QStringLiteral("http://schemas.microsoft.com");
    return {};
}

} // namespace

void setNamespaceSetting(const QString &key, const QString &value)
{
    QMutexLocker lock(&settings().mutex);
    settings().values.insert(key, value);
}

QString namespaceSetting(const QString &key)
{
    {
        QMutexLocker lock(&settings().mutex);
        const auto it = settings().values.constFind(key);
        // A stored value wins even when empty; it then hides both the environment and the standard
        // host.
        if (it != settings().values.cend())
            return *it;
    }
    const QByteArray env = qgetenv(("TALVO_SOAP_" + key.toUtf8()).constData());
    // An environment variable set to nothing counts as unset and falls through.
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return standardHost(key);
}

void clearNamespaceSettings()
{
    QMutexLocker lock(&settings().mutex);
    settings().values.clear();
}

QString wcfDefaultNamespace()
{
    return namespaceSetting(QStringLiteral("WcfDefaultHost")) + u'/';
}

QString dataContractNamespace(const QString &clrNamespace)
{
    return namespaceSetting(QStringLiteral("DataContractHost")) + QStringLiteral("/2004/07/") + clrNamespace;
}

QString serializationArraysNamespace()
{
    return namespaceSetting(QStringLiteral("MicrosoftSchemasHost")) + QStringLiteral("/2003/10/Serialization/Arrays");
}

QString messageNamespace()
{
    return namespaceSetting(QStringLiteral("MicrosoftSchemasHost")) + QStringLiteral("/Message");
}

} // namespace soap

#pragma once

#include <soap/registrationcall.h>
#include <soap/typeinfo.h>

#include <QMutex>
#include <QString>

#include <optional>
#include <vector>

namespace soap {

/// Multi-reference option of a class registration.
enum class MultiRefOption { Default, Single, Multi };

/// The XML name of a registered type and the namespace it was registered in.
struct XmlTypeName {
    QString nameSpace;
    QString name;
};

/// The runtime's remotable-type registry: the XML name and namespace of every
/// data class, enumeration and array, and the item element names of
/// array-valued elements. Every call is kept in order; a type may be
/// registered any number of times and look-ups answer the first match.
class TRemotableTypeRegistry
{
public:
    /// An empty `xmlName` means the XML name equals the programming name.
    void RegisterXSClass(const TypeInfo &cls, const QString &nameSpace, const QString &programmingName,
                         const QString &xmlName = {}, bool scalar = false,
                         MultiRefOption multiRef = MultiRefOption::Default);
    void RegisterXSInfo(const TypeInfo &info, const QString &nameSpace, const QString &programmingName,
                        const QString &xmlName = {});
    void RegisterExternalPropName(const TypeInfo &cls, const QString &property, const QString &options);

    std::vector<RegistrationCall> calls() const;
    /// Every registered class, enumeration and array, in registration order.
    std::vector<const TypeInfo *> types() const;

    /// The class first registered under the namespace and XML name, or null.
    const TypeInfo *classFor(const QString &nameSpace, const QString &xmlName) const;
    /// The type (class, enumeration, array) first registered under them, or null.
    const TypeInfo *typeFor(const QString &nameSpace, const QString &xmlName) const;
    /// Namespace and XML name of a type's first registration.
    std::optional<XmlTypeName> xmlNameOf(const TypeInfo &type) const;
    /// The item element name registered for an array-valued element of a
    /// class (first registration), if any.
    std::optional<QString> arrayItemName(const TypeInfo &cls, const QString &property) const;

private:
    struct TypeEntry {
        const TypeInfo *type = nullptr;
        bool isClass = false;
        XmlTypeName xml;
    };
    struct PropEntry {
        const TypeInfo *cls = nullptr;
        QString property;
        QString options; ///< parsed when looked up
    };

    mutable QMutex m_mutex;
    std::vector<TypeEntry> m_types;
    std::vector<PropEntry> m_props;
    CallJournal m_journal;
};

} // namespace soap

/*
 * Records type and property registrations and answers look-ups from them. Each registration
 * appends to the journal and to one of two lists under a single mutex; the look-ups scan those
 * lists from the front under the same mutex, so the earliest match wins. Types are kept and
 * compared by address, so a registered TypeInfo must outlive its entry here.
 */
#include "remotabletyperegistry.h"

#include <soap/registries.h>

#include <QMutexLocker>

namespace soap {

namespace {

using A = CallArgument;

} // namespace

void TRemotableTypeRegistry::RegisterXSClass(const TypeInfo &cls, const QString &nameSpace,
                                             const QString &programmingName, const QString &xmlName, bool scalar,
                                             MultiRefOption multiRef)
{
    // Held across both appends, so the journal and the type list keep the same order when several
    // threads register.
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterXSClass"), {A::name(cls.name),
                                                      A::quotedText(nameSpace),
                                                      A::quotedText(programmingName),
                                                      A::quotedText(xmlName),
                                                      A::truth(scalar),
                                                      {A::Kind::MultiRef, {}, int(multiRef)}});
    // An empty XML name is resolved here: programming name "Order" with no XML name is found as
    // "Order", while the journal gets the empty argument. `scalar` and `multiRef` go to the
    // journal alone and do not affect look-ups.
    m_types.push_back({&cls, true, {nameSpace, xmlName.isEmpty() ? programmingName : xmlName}});
}

void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo &info, const QString &nameSpace,
                                            const QString &programmingName, const QString &xmlName)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterXSInfo"), {A::name(info.name), A::quotedText(nameSpace),
                                                     A::quotedText(programmingName), A::quotedText(xmlName)});
    // The false flag hides the entry from classFor(), while typeFor() and xmlNameOf() still find
    // it.
    m_types.push_back({&info, false, {nameSpace, xmlName.isEmpty() ? programmingName : xmlName}});
}

void TRemotableTypeRegistry::RegisterExternalPropName(const TypeInfo &cls, const QString &property,
                                                      const QString &options)
{
    QMutexLocker lock(&m_mutex);
    m_journal.add(QStringLiteral("RegisterExternalPropName"),
                  {A::name(cls.name), A::quotedText(property), A::quotedText(options)}, options);
    m_props.push_back({&cls, property, options});
}

std::vector<RegistrationCall> TRemotableTypeRegistry::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_journal.calls();
}

std::vector<const TypeInfo *> TRemotableTypeRegistry::types() const
{
    QMutexLocker lock(&m_mutex);
    // The caller gets a copy taken under the lock, so later registrations do not appear in it.
    std::vector<const TypeInfo *> out;
    for (const TypeEntry &e : m_types)
        out.push_back(e.type);
    return out;
}

const TypeInfo *TRemotableTypeRegistry::classFor(const QString &nameSpace, const QString &xmlName) const
{
    QMutexLocker lock(&m_mutex);
    for (const TypeEntry &e : m_types) {
        // The class test comes with the name test, so an enumeration registered earlier under the
        // same name does not hide the class.
        if (e.isClass && e.xml.nameSpace == nameSpace && e.xml.name == xmlName)
            return e.type;
    }
    return nullptr;
}

const TypeInfo *TRemotableTypeRegistry::typeFor(const QString &nameSpace, const QString &xmlName) const
{
    QMutexLocker lock(&m_mutex);
    for (const TypeEntry &e : m_types) {
        if (e.xml.nameSpace == nameSpace && e.xml.name == xmlName)
            return e.type;
    }
    return nullptr;
}

std::optional<XmlTypeName> TRemotableTypeRegistry::xmlNameOf(const TypeInfo &type) const
{
    QMutexLocker lock(&m_mutex);
    for (const TypeEntry &e : m_types) {
        if (e.type == &type)
            return e.xml;
    }
    return std::nullopt;
}

std::optional<QString> TRemotableTypeRegistry::arrayItemName(const TypeInfo &cls, const QString &property) const
{
    QMutexLocker lock(&m_mutex);
    for (const PropEntry &p : m_props) {
        // The first entry for this exact class and property decides, whatever its options hold;
        // base classes are not searched.
        if (p.cls == &cls && p.property == property)
            return parseOptions(p.options).value(QStringLiteral("ArrayItemName"));
    }
    return std::nullopt;
}

} // namespace soap

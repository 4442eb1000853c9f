// The real shared object, loaded as the host loads it: its start-up registers
// every binding with the SOAP runtime (a shared library the test reads too),
// and its unload frees the registries.
#include <support/referencefile.h>

#include <host/pluginloader.h>

#include <soap/namespaces.h>
#include <soap/registries.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The port types in the library's start-up order.
const QStringList startupOrder = {
    u"IKVTCep"_qs,
    u"SiviraFullWebServiceSoap"_qs,
    u"SiviraFullWebServiceHttpGet"_qs,
    u"SiviraFullWebServiceHttpPost"_qs,
    u"LeitorCarnesWS"_qs,
    u"ICargas"_qs,
    u"INFe"_qs,
    u"ICTe"_qs,
    u"IMDFe"_qs,
    u"InvoiceCareServicesSoap"_qs,
    u"IKVT"_qs,
    u"VisiLog_Rotas_PRO_WSSoap"_qs,
    u"ISMP"_qs,
    u"WSTransacional"_qs,
    u"ATMWebSvrPortType"_qs,
    u"WsCopiaSoap"_qs,
};

// The type an element holds: a scalar's word, or the declared type's name.
QString elementType(const soap::PropertyInfo &p)
{
    static const char16_t *const scalars[] = {u"string",   u"Integer", u"Int64",       u"SmallInt",
                                              u"Byte",     u"Boolean", u"Double",      u"decimal",
                                              u"dateTime", u"Variant", u"XML document"};
    if (p.kind == soap::ValueKind::ObjectArray)
        return u"array of "_qs + (p.type ? p.type().name : QString());
    if (p.type)
        return p.type().name;
    const auto kind = static_cast<std::size_t>(p.kind);
    return kind < std::size(scalars) ? QString::fromUtf16(scalars[kind]) : QString();
}

// "Name: extends Base, element: Type [flags], ..." for a class, "Name: items" for an array,
// "Name: values" for an enumeration: what the registrations name only.
QString layout(const soap::TypeInfo &t)
{
    QStringList parts;
    switch (t.kind) {
    case soap::TypeInfo::Kind::Class:
        if (t.base)
            parts << u"extends "_qs + t.base->name;
        for (const soap::PropertyInfo &p : t.properties)
            parts << p.name + u": "_qs + elementType(p) + u" ["_qs + QString::number(p.flags) + u']';
        break;
    case soap::TypeInfo::Kind::Array:
        parts << u"of "_qs + t.itemType;
        break;
    case soap::TypeInfo::Kind::Enumeration:
        parts << t.values;
        break;
    case soap::TypeInfo::Kind::Simple:
        parts << u"string"_qs;
        break;
    }
    return u"  "_qs + t.name + u": "_qs + parts.join(u", "_qs);
}

// Every namespace setting the bindings read, fixed so that the dump does not
// depend on the environment.
void fixNamespaceSettings()
{
    soap::setNamespaceSetting(u"WcfDefaultHost"_qs, u"http://tempuri.org"_qs);
    soap::setNamespaceSetting(u"DataContractHost"_qs, u"http://schemas.datacontract.org"_qs);
    soap::setNamespaceSetting(u"MicrosoftSchemasHost"_qs, u"http://schemas.microsoft.com"_qs);
    soap::setNamespaceSetting(u"RavexHost"_qs, u"http://ravex.test"_qs);
    soap::setNamespaceSetting(u"PamCardNamespace"_qs, u"http://pamcard.test/"_qs);
    soap::setNamespaceSetting(u"SafeTraceNamespace"_qs, u"http://safetrace.test/"_qs);
}

TEST(LibraryRegistrations, LoadRegistersEveryBindingInStartUpOrderAndUnloadFreesThem)
{
    soap::freeRegistries();
    fixNamespaceSettings();
    {
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        const std::vector<soap::RegistrationCall> journal = soap::registrationJournal();

        QStringList ports;
        for (const soap::RegistrationCall &c : journal) {
            if (c.operation == u"RegisterInterface")
                ports << c.arguments.value(0);
        }
        EXPECT_EQ(ports, startupOrder);

        // The golden dump: every registration of the load, in order.
        const QString dumpPath = QStringLiteral(TALVO_SOAP_OUTPUT_DIR "/registrations.txt");
        QDir().mkpath(QStringLiteral(TALVO_SOAP_OUTPUT_DIR));
        QFile dump(dumpPath);
        ASSERT_TRUE(dump.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const soap::RegistrationCall &c : journal)
            dump.write(c.toString().toUtf8() + '\n');
        dump.write("\nTypes as registered:\n");
        for (const soap::TypeInfo *t : soap::remTypeRegistry().types())
            dump.write(layout(*t).toUtf8() + '\n');
        dump.close();
        EXPECT_TRUE(talvo::test::matchesReference(dumpPath, u"tests/soap/data/registrations.txt"_qs));

        plugin.LibExit();
        plugin.unload();
    }
    EXPECT_FALSE(soap::registriesExist());
    soap::clearNamespaceSettings();
}

} // namespace

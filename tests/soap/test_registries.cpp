/*
 * Exercises the SOAP registries on their own, with small hand-made type descriptions in place of a
 * generated binding. Tests register a port type or a type, then read the answer back through the
 * lookups and, where the call itself matters, through the journal that calls() returns. The
 * registries come into being on first use and live until they are freed, so the fixture frees them
 * on both sides of each test. Option parsing, the runtime unit's part in freeing, and the
 * namespace helpers are covered as well.
 */
#include <base/unitsequence.h>
#include <soap/flags.h>
#include <soap/namespaces.h>
#include <soap/registries.h>

#include <gtest/gtest.h>

using namespace soap;

namespace {

// Holds the descriptions that the tests register. The type registry answers with the addresses of
// these members, so it must not outlive the fixture object.
class RegistriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        freeRegistries();
        // The namespace tests expect the default values, and a setting made by an earlier test
        // would change them.
        clearNamespaceSettings();
    }
    // Runs before the members are destroyed, so no registry is left pointing at them.
    void TearDown() override { freeRegistries(); }

    const InterfaceInfo m_port{
        QStringLiteral("IPort"),
        QStringLiteral("{1}"),
        {{QStringLiteral("BuscarCarga"), {}, QStringLiteral("RetornoOfboolean")}, {QStringLiteral("Outra"), {}, {}}}};
    const TypeInfo m_classA{QStringLiteral("Foo2"), TypeInfo::Kind::Class, nullptr, {}, {}, {}};
    // Its third field points at m_classA in the same fixture object. The tests give both classes
    // the XML name "Foo" to make them compete for it.
    const TypeInfo m_classB{QStringLiteral("Foo"), TypeInfo::Kind::Class, &m_classA, {}, {}, {}};
    const TypeInfo m_enum{QStringLiteral("Foo3"), TypeInfo::Kind::Enumeration, nullptr, {}, {QStringLiteral("A")}, {}};
};

TEST_F(RegistriesTest, ActionIsThePatternWithTheOperationName)
{
    const QString ns = wcfDefaultNamespace();
    invRegistry().RegisterInterface(m_port, ns, QStringLiteral("utf-8"));
    // The action is worked out per operation from this one pattern, so a single call serves both
    // methods of m_port.
    invRegistry().RegisterDefaultSOAPAction(m_port, ns + QStringLiteral("IPort/%operationName%"));
    EXPECT_EQ(invRegistry().soapAction(u"IPort"_qs, u"BuscarCarga"_qs), u"http://tempuri.org/IPort/BuscarCarga"_qs);
    EXPECT_EQ(invRegistry().soapAction(u"IPort"_qs, u"Outra"_qs), u"http://tempuri.org/IPort/Outra"_qs);
    // An operation the port type does not have has no action.
    EXPECT_EQ(invRegistry().soapAction(u"IPort"_qs, u"Nenhuma"_qs), std::nullopt);
}

TEST_F(RegistriesTest, EmptyPatternRegistersNoAction)
{
    // An empty pattern still counts as a call and is journalled; it only leaves the operations
    // without an action. The null QString is written as "" in the journal text.
    invRegistry().RegisterInterface(m_port, u"urn:x"_qs, QString());
    invRegistry().RegisterDefaultSOAPAction(m_port, QString());
    EXPECT_EQ(invRegistry().soapAction(u"IPort"_qs, u"BuscarCarga"_qs), std::nullopt);
    EXPECT_EQ(invRegistry().soapAction(u"IPort"_qs, u"Outra"_qs), std::nullopt);
    ASSERT_EQ(invRegistry().calls().size(), 2u);
    EXPECT_EQ(invRegistry().calls()[1].toString(), u"RegisterDefaultSOAPAction(IPort, \"\")"_qs);
}

TEST_F(RegistriesTest, RpcUnlessTheDocumentOptionIsRegistered)
{
    // Rpc is the answer in three cases here: no options registered, options without the document
    // flag (2), and a port type that was never registered.
    invRegistry().RegisterInterface(m_port, u"urn:x"_qs, u"utf-8"_qs);
    EXPECT_EQ(invRegistry().style(u"IPort"_qs), MessageStyle::Rpc);
    invRegistry().RegisterInvokeOptions(m_port, 2);
    EXPECT_EQ(invRegistry().style(u"IPort"_qs), MessageStyle::Rpc);
    invRegistry().RegisterInvokeOptions(m_port, ioDocument);
    EXPECT_EQ(invRegistry().style(u"IPort"_qs), MessageStyle::Document);
    EXPECT_EQ(invRegistry().style(u"INaoRegistrado"_qs), MessageStyle::Rpc);
}

TEST_F(RegistriesTest, FirstRegistrationWinsAndDuplicatesAreKept)
{
    // The first two calls claim the same name in "urn:a" for different classes, and the third
    // gives m_classA a second name. The name lookup keeps m_classA for "Foo", and xmlNameOf()
    // keeps its first name, yet "Outro" in "urn:b" also leads to m_classA.
    remTypeRegistry().RegisterXSClass(m_classA, u"urn:a"_qs, u"Foo2"_qs, u"Foo"_qs);
    remTypeRegistry().RegisterXSClass(m_classB, u"urn:a"_qs, u"Foo"_qs);
    remTypeRegistry().RegisterXSClass(m_classA, u"urn:b"_qs, u"Foo2"_qs, u"Outro"_qs);
    EXPECT_EQ(remTypeRegistry().classFor(u"urn:a"_qs, u"Foo"_qs), &m_classA);
    ASSERT_TRUE(remTypeRegistry().xmlNameOf(m_classA));
    EXPECT_EQ(remTypeRegistry().xmlNameOf(m_classA)->nameSpace, u"urn:a"_qs);
    EXPECT_EQ(remTypeRegistry().xmlNameOf(m_classA)->name, u"Foo"_qs);
    EXPECT_EQ(remTypeRegistry().classFor(u"urn:b"_qs, u"Outro"_qs), &m_classA);
    EXPECT_EQ(remTypeRegistry().calls().size(), 3u);

    // Port types too: the second registration is journalled, the first answers.
    invRegistry().RegisterInterface(m_port, u"urn:primeiro"_qs, u"utf-8"_qs);
    invRegistry().RegisterInterface(m_port, u"urn:segundo"_qs, u"UTF-8"_qs);
    EXPECT_EQ(invRegistry().nameSpace(u"IPort"_qs), u"urn:primeiro"_qs);
    EXPECT_EQ(invRegistry().encoding(u"IPort"_qs), u"utf-8"_qs);
    // Each registry journals its own calls, so the three type registrations above are not counted
    // here.
    EXPECT_EQ(invRegistry().calls().size(), 2u);
}

TEST_F(RegistriesTest, OmittedXmlNameIsTheProgrammingName)
{
    remTypeRegistry().RegisterXSInfo(m_enum, u"urn:a"_qs, u"Foo3"_qs);
    // Passing a null XML name has the same effect as leaving the argument out, as the call above
    // does.
    remTypeRegistry().RegisterXSClass(m_classB, u"urn:a"_qs, u"Foo"_qs, QString());
    EXPECT_EQ(remTypeRegistry().xmlNameOf(m_enum)->name, u"Foo3"_qs);
    EXPECT_EQ(remTypeRegistry().typeFor(u"urn:a"_qs, u"Foo3"_qs), &m_enum);
    EXPECT_EQ(remTypeRegistry().classFor(u"urn:a"_qs, u"Foo"_qs), &m_classB);
    // Enumerations and arrays are never answered as classes.
    EXPECT_EQ(remTypeRegistry().classFor(u"urn:a"_qs, u"Foo3"_qs), nullptr);
}

TEST_F(RegistriesTest, OptionsAreParsedAndKept)
{
    invRegistry().RegisterInterface(m_port, u"urn:x"_qs, u"utf-8"_qs);
    // The flags are combined bits: IS_NLBL alone is journalled as 4, and together with IS_OPTN it
    // reads back as 5.
    invRegistry().RegisterMethodInfo(m_port, u"BuscarCarga"_qs, QString(), u"[ReturnName=\"BuscarCargaResult\"]"_qs,
                                     IS_OPTN | IS_NLBL);
    invRegistry().RegisterParamInfo(m_port, u"BuscarCarga"_qs, u"lista"_qs, QString(),
                                    u"[Namespace=\"http://a/b\", ArrayItemName=\"Protocolos\"]"_qs, IS_NLBL);
    invRegistry().RegisterParamInfo(m_port, u"BuscarCarga"_qs, u"nome"_qs, QString(), QString(), IS_NLBL);
    EXPECT_EQ(invRegistry().methodInfo(u"IPort"_qs, u"BuscarCarga"_qs)->returnName, u"BuscarCargaResult"_qs);
    EXPECT_EQ(invRegistry().methodInfo(u"IPort"_qs, u"BuscarCarga"_qs)->flags, 5);
    // Parameters come back in order of registration, and one without option text has empty fields.
    const auto params = invRegistry().paramInfos(u"IPort"_qs, u"BuscarCarga"_qs);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].namespaceOption, u"http://a/b"_qs);
    EXPECT_EQ(params[0].arrayItemName, u"Protocolos"_qs);
    EXPECT_TRUE(params[1].namespaceOption.isEmpty());
    EXPECT_EQ(invRegistry().calls().back().toString(),
              u"RegisterParamInfo(IPort, \"BuscarCarga\", \"nome\", \"\", \"\", 4)"_qs);

    remTypeRegistry().RegisterExternalPropName(m_classA, u"Motoristas"_qs, u"[ArrayItemName=\"Motorista\"]"_qs);
    EXPECT_EQ(remTypeRegistry().arrayItemName(m_classA, u"Motoristas"_qs), u"Motorista"_qs);
    EXPECT_EQ(remTypeRegistry().arrayItemName(m_classA, u"Outro"_qs), std::nullopt);
    // The journal entry holds the options already parsed into a map, beside the text they came
    // from.
    EXPECT_EQ(remTypeRegistry().calls().back().options.value(u"ArrayItemName"_qs), u"Motorista"_qs);
}

// Text that is empty or not in brackets gives an empty map and no error. A comma inside quotes
// belongs to the value, so the third case yields two options and not three. No registry is
// involved, so the fixture is not used.
TEST(ParseOptions, Cases)
{
    struct Case {
        const char *text;
        QMap<QString, QString> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"[ReturnName=\"GerarEncaixeRetiraResult\"]", {{u"ReturnName"_qs, u"GerarEncaixeRetiraResult"_qs}}},
        {"[Namespace=\"http://x/a,b\", ArrayItemName=\"PostagemCorreios\"]",
         {{u"Namespace"_qs, u"http://x/a,b"_qs}, {u"ArrayItemName"_qs, u"PostagemCorreios"_qs}}},
        {"not options", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseOptions(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(RegistriesTest, CreatedOnFirstUseAndFreedByTheRuntimeUnit)
{
    EXPECT_FALSE(registriesExist());
    talvo::UnitSequence sequence;
    addRuntimeUnit(sequence);
    sequence.startupAll();
    // Starting the runtime unit does not create the registries; the first registration does.
    EXPECT_FALSE(registriesExist());
    remTypeRegistry().RegisterXSClass(m_classA, u"urn:a"_qs, u"Foo2"_qs);
    EXPECT_TRUE(registriesExist());
    // The unit only has to be in the sequence for its shutdown to free the registries, whoever
    // filled them.
    sequence.shutdownAll();
    EXPECT_FALSE(registriesExist());
    // A new load starts with empty registries.
    EXPECT_TRUE(remTypeRegistry().calls().empty());
    EXPECT_EQ(remTypeRegistry().classFor(u"urn:a"_qs, u"Foo2"_qs), nullptr);
}

TEST_F(RegistriesTest, NamespacesByKind)
{
    EXPECT_EQ(wcfDefaultNamespace(), u"http://tempuri.org/"_qs);
    EXPECT_EQ(dataContractNamespace(u"Dominio.ObjetosDeValor.WebService.Carga"_qs),
              u"http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"_qs);
    EXPECT_EQ(serializationArraysNamespace(), u"http://schemas.microsoft.com/2003/10/Serialization/Arrays"_qs);
    EXPECT_EQ(messageNamespace(), u"http://schemas.microsoft.com/Message"_qs);
    // A setting that was never made reads as an empty string.
    EXPECT_EQ(namespaceSetting(u"ProvedorSemValor"_qs), QString());
    // Comes last because it changes what wcfDefaultNamespace() returns. The host is given without
    // a closing slash and the namespace has one, so that a port type's name can be appended
    // directly.
    setNamespaceSetting(u"WcfDefaultHost"_qs, u"http://servico.exemplo"_qs);
    EXPECT_EQ(wcfDefaultNamespace(), u"http://servico.exemplo/"_qs);
}

} // namespace

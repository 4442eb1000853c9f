/*
 * Checks that starting up the fixture binding makes exactly the SOAP registrations its description
 * asks for, in order, and that the registries then answer lookups from them. The fixture class
 * puts the runtime unit and the binding unit into a UnitSequence, starts it before each test and
 * shuts it down afterwards. One path compares text: the table of calls has its placeholders filled
 * in and is set against the registration journal. The other asks the invokable and remotable type
 * registries directly for actions, styles, parameters and classes. Registries and namespace
 * settings are shared state behind free functions, so a test has to begin with freed registries.
 */
#include <bindings/fixture.h>

#include <base/unitsequence.h>
#include <soap/namespaces.h>
#include <soap/registries.h>

#include <gtest/gtest.h>

namespace fx = talvo::bindings::fixture;

namespace {

// The registration the test binding's description asks for, call by call.
// Placeholders: {W} WCF default, {FM} {OM} {TE} data-contract namespaces,
// {AR} serialization arrays, {MS} message, {P} the provider's setting, {U} the URN.
const char *const expectedJournal[] = {
    R"(RegisterInterface(IFixture, "{W}", "utf-8", "", ""))",
    R"(RegisterDefaultSOAPAction(IFixture, "{W}IFixture/%operationName%"))",
    R"(RegisterInvokeOptions(IFixture, 1))",
    R"(RegisterMethodInfo(IFixture, "Enviar", "", "[ReturnName="EnviarResult"]", 5))",
    R"(RegisterParamInfo(IFixture, "Enviar", "registro", "", "[Namespace="{W}"]", 4))",
    R"(RegisterParamInfo(IFixture, "Enviar", "nome", "", "", 4))",
    R"(RegisterParamInfo(IFixture, "Enviar", "valor", "", "", 4))",
    R"(RegisterParamInfo(IFixture, "Enviar", "ativo", "", "", 4))",
    R"(RegisterParamInfo(IFixture, "Enviar", "situacao", "", "[Namespace="{FM}"]", 0))",
    R"(RegisterParamInfo(IFixture, "Enviar", "nomes", "", "[Namespace="{AR}", ArrayItemName="string"]", 4))",
    R"(RegisterParamInfo(IFixture, "Enviar", "EnviarResult", "", "[Namespace="{W}"]", 4))",
    R"(RegisterMethodInfo(IFixture, "Consultar", "", "[ReturnName="ConsultarResult"]", 5))",
    R"(RegisterParamInfo(IFixture, "Consultar", "ConsultarResult", "", "[Namespace="{W}"]", 4))",
    R"(RegisterMethodInfo(IFixture, "Explicito", "", "[ReturnName="ExplicitoResult"]", 5))",
    R"(RegisterParamInfo(IFixture, "Explicito", "item", "", "[Namespace="{W}"]", 0))",
    R"(RegisterParamInfo(IFixture, "Explicito", "texto", "", "", 4))",
    R"(RegisterParamInfo(IFixture, "Explicito", "numero", "", "", 8))",
    R"(RegisterParamInfo(IFixture, "Explicito", "lista", "", "[Namespace="{W}", ArrayItemName="Item"]", 4))",
    R"(RegisterParamInfo(IFixture, "Explicito", "ExplicitoResult", "", "[Namespace="{W}"]", 4))",
    R"(RegisterMethodInfo(IFixture, "Vazio", "", "[ReturnName="VazioResult"]", 5))",
    R"(RegisterParamInfo(IFixture, "Vazio", "VazioResult", "", "[Namespace="{W}"]", 4))",
    R"(RegisterInterface(IFixtureRpc, "{U}", "ISO-8859-1", "", ""))",
    R"(RegisterDefaultSOAPAction(IFixtureRpc, "{U}#%operationName%"))",
    R"(RegisterInterface(IFixtureHttp, "{P}", "UTF-8", "", ""))",
    R"(RegisterDefaultSOAPAction(IFixtureHttp, ""))",
    R"(RegisterInvokeOptions(IFixtureHttp, 1))",
    R"(RegisterMethodInfo(IFixtureHttp, "execute", "", "[ReturnName="return"]", 9))",
    R"(RegisterParamInfo(IFixtureHttp, "execute", "arg0", "", "", 8))",
    R"(RegisterParamInfo(IFixtureHttp, "execute", "return", "", "[ArrayItemName="lista"]", 8))",
    R"(RegisterHeaderClass(IFixture, Login, "Login", "{W}", 0, false))",
    // The start-up's own types.
    R"(RegisterXSClass(ReturnDataset, "{P}", "ReturnDataset", "", false, default))",
    R"(RegisterXSClass(ReturnDataset2, "{P}", "ReturnDataset2", "ReturnDataset", false, default))",
    R"(RegisterXSClass(ResultA2, "{P}", "ResultA2", "ResultA", false, default))",
    R"(RegisterXSClass(ResultA, "{P}", "ResultA", "", false, default))",
    R"(RegisterXSClass(ResultB, "{P}", "ResultB", "", false, default))",
    R"(RegisterXSInfo(ArrayOfResult2, "{P}", "ArrayOfResult2", "ArrayOfResult"))",
    R"(RegisterXSInfo(ArrayOfResult, "{P}", "ArrayOfResult", ""))",
    // RegisterFixtureTypes1.
    R"(RegisterXSInfo(ArrayOfNode, "{FM}", "ArrayOfNode", ""))",
    R"(RegisterXSInfo(Situacao, "{FM}", "Situacao", ""))",
    R"(RegisterXSClass(Node2, "{FM}", "Node2", "Node", false, default))",
    R"(RegisterExternalPropName(Node2, "Children", "[ArrayItemName="Node"]"))",
    R"(RegisterXSClass(Ping2, "{FM}", "Ping2", "Ping", false, default))",
    R"(RegisterXSClass(Ping, "{FM}", "Ping", "", false, default))",
    R"(RegisterXSClass(Pong2, "{FM}", "Pong2", "Pong", false, default))",
    R"(RegisterXSClass(Pong, "{FM}", "Pong", "", false, default))",
    R"(RegisterXSClass(Motorista4, "{FM}", "Motorista4", "Motorista", false, default))",
    R"(RegisterXSClass(Motorista, "{FM}", "Motorista", "", false, default))",
    R"(RegisterXSInfo(ArrayOfstring, "{AR}", "ArrayOfstring", ""))",
    R"(RegisterXSInfo(ArrayOfint, "{AR}", "ArrayOfint", ""))",
    R"(RegisterXSInfo(ArrayOfanyType, "{AR}", "ArrayOfanyType", ""))",
    R"(RegisterXSInfo(StreamBody, "{MS}", "StreamBody", ""))",
    // RegisterFixtureTypes2.
    R"(RegisterXSClass(Node, "{FM}", "Node", "", false, default))",
    R"(RegisterXSClass(Motorista5, "{OM}", "Motorista5", "Motorista", false, default))",
    R"(RegisterXSClass(Motorista2, "{OM}", "Motorista2", "Motorista", false, default))",
    R"(RegisterXSInfo(UnidadeMedida2, "{OM}", "UnidadeMedida2", "UnidadeMedida"))",
    R"(RegisterXSClass(UnidadeMedida3, "{TE}", "UnidadeMedida3", "UnidadeMedida", false, default))",
    R"(RegisterXSClass(UnidadeMedida, "{TE}", "UnidadeMedida", "", false, default))",
    R"(RegisterXSClass(Motorista6, "{TE}", "Motorista6", "Motorista", false, default))",
    R"(RegisterXSClass(Motorista3, "{TE}", "Motorista3", "Motorista", false, default))",
    R"(RegisterXSClass(Registro2, "{W}", "Registro2", "Registro", false, default))",
    R"(RegisterExternalPropName(Registro2, "Nomes", "[ArrayItemName="string"]"))",
    R"(RegisterExternalPropName(Registro2, "Codigos", "[ArrayItemName="int"]"))",
    R"(RegisterExternalPropName(Registro2, "Situacoes", "[ArrayItemName="Situacao"]"))",
    R"(RegisterExternalPropName(Registro2, "Lista", "[ArrayItemName="lista"]"))",
    R"(RegisterXSClass(Registro, "{W}", "Registro", "", false, default))",
    R"(RegisterXSClass(Dono2, "{W}", "Dono2", "Dono", false, default))",
    R"(RegisterExternalPropName(Dono2, "Itens", "[ArrayItemName="Item"]"))",
    R"(RegisterExternalPropName(Dono2, "Mais", "[ArrayItemName="Item"]"))",
    R"(RegisterXSClass(Dono, "{W}", "Dono", "", false, default))",
    R"(RegisterXSClass(Item2, "{W}", "Item2", "Item", false, default))",
    R"(RegisterXSClass(Item, "{W}", "Item", "", false, default))",
    R"(RegisterXSClass(Derivado2, "{W}", "Derivado2", "Derivado", false, default))",
    R"(RegisterXSClass(Derivado, "{W}", "Derivado", "", false, default))",
    R"(RegisterXSClass(Base, "{W}", "Base", "", false, default))",
    R"(RegisterXSClass(Filho, "{W}", "Filho", "", false, default))",
    R"(RegisterXSClass(Login2, "{W}", "Login2", "Login", false, default))",
    R"(RegisterXSClass(Login, "{W}", "Login", "", false, default))",
    R"(RegisterXSInfo(ArrayOfItem, "{W}", "ArrayOfItem", ""))",
    R"(RegisterXSInfo(ArrayOfSituacao, "{W}", "ArrayOfSituacao", ""))",
    R"(RegisterXSInfo(ResultadoTexto, "{W}", "ResultadoTexto", ""))",
    R"(RegisterXSClass(Campo, "{W}", "Campo", "", false, default))",
};

// One constant feeds both sides: SetUp() stores it as the setting whose value the binding
// registers as a namespace, and expected() puts it in place of {P}.
const QString provider = u"urn:test:provider"_qs;

// Turns the table into the text the journal should hold under the current settings. Only the
// namespaces are filled in; %operationName% stays as it is, because the journal records the action
// pattern and not the action of one operation. So "{W}IFixture/%operationName%" becomes the WCF
// default namespace followed directly by "IFixture/%operationName%".
QStringList expected()
{
    // The namespaces are asked for on each call because wcfDefaultNamespace() follows a setting
    // that can change while the process runs.
    const std::pair<QString, QString> placeholders[] = {
        {u"{W}"_qs, soap::wcfDefaultNamespace()},
        {u"{FM}"_qs, soap::dataContractNamespace(u"Fixture.Modelo"_qs)},
        {u"{OM}"_qs, soap::dataContractNamespace(u"Outro.Modelo"_qs)},
        {u"{TE}"_qs, soap::dataContractNamespace(u"Terceiro"_qs)},
        {u"{AR}"_qs, soap::serializationArraysNamespace()},
        {u"{MS}"_qs, soap::messageNamespace()},
        {u"{P}"_qs, provider},
        {u"{U}"_qs, u"urn:Fixture-IFixtureRpc"_qs},
    };
    QStringList out;
    for (const char *line : expectedJournal) {
        QString text = QString::fromUtf8(line);
        // A line with no placeholder, such as a RegisterMethodInfo one, comes through unchanged.
        // None of the values contains another key, so the order of the pairs does not matter.
        for (const auto &[key, value] : placeholders)
            text.replace(key, value);
        out << text;
    }
    return out;
}

// Renders the calls of both registries as one list, in the form the table uses. Option text
// appears with its inner quotes unescaped, which is why the table is written in raw string
// literals.
QStringList journal()
{
    QStringList out;
    for (const soap::RegistrationCall &c : soap::registrationJournal())
        out << c.toString();
    return out;
}

// Gives each test a freshly loaded binding. The sequence belongs to the fixture object, and
// googletest makes a new one for each test, so no unit is carried over.
class RegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Calls left by an earlier test would stand in front of this load's calls and shift every
        // index in the comparison.
        soap::freeRegistries();
        // Must come before startupAll(), because the registrations made at start-up carry the
        // setting's value as their namespace.
        soap::setNamespaceSetting(u"FixtureProvider"_qs, provider);
        // The runtime unit goes in ahead of the binding unit, and its shutdown is what frees the
        // registries.
        soap::addRuntimeUnit(m_load);
        fx::registerUnits_fixture(m_load);
        m_load.startupAll();
    }
    void TearDown() override
    {
        // Shutdown frees the registries but leaves the namespace settings alone, so those are
        // cleared separately.
        m_load.shutdownAll();
        soap::clearNamespaceSettings();
    }

    talvo::UnitSequence m_load;
};

TEST_F(RegistrationTest, SequenceReadBackEqualsTheDescription)
{
    const QStringList actual = journal();
    const QStringList wanted = expected();
    // Stops at the first difference, since one missing or extra call moves all the later ones. If
    // the method info for "Enviar" were missing, the report would name call 3, where the
    // "registro" parameter info would then stand. The smaller size keeps both indexes in range.
    for (qsizetype i = 0; i < std::min(actual.size(), wanted.size()); ++i)
        ASSERT_EQ(actual[i], wanted[i]) << "call " << i;
    // Reached only when the common part matches; it catches calls missing from the end or added
    // there.
    EXPECT_EQ(actual.size(), wanted.size());
}

// Calls the binding's registration by hand while it is loaded, then unloads and loads it again
// through a new sequence. TearDown() shuts m_load down once more after this test, so shutdownAll()
// runs on it twice.
TEST_F(RegistrationTest, SecondStartupInOneLoadRegistersNothing)
{
    const auto before = soap::registrationJournal().size();
    fx::RegisterFixtureBinding();
    EXPECT_EQ(soap::registrationJournal().size(), before);

    // Unloading frees the registries; the next load registers afresh.
    m_load.shutdownAll();
    EXPECT_FALSE(soap::registriesExist());
    talvo::UnitSequence next;
    soap::addRuntimeUnit(next);
    fx::registerUnits_fixture(next);
    // The order is fixed as the units are added, so it can be read before anything starts.
    EXPECT_EQ(next.order(), (QStringList{u"SOAPRuntime"_qs, u"U_Fixture"_qs}));
    next.startupAll();
    // Full equality shows that the rule against repeating a registration lasts for one load only;
    // if it outlived the unload, this journal would be empty. The provider setting is still the
    // one made in SetUp().
    EXPECT_EQ(journal(), expected());
    next.shutdownAll();
}

TEST_F(RegistrationTest, PortTypesReadBack)
{
    const soap::TInvokableClassRegistry &inv = soap::invRegistry();
    // The action is the registered default pattern with %operationName% replaced. IFixtureHttp
    // registers an empty pattern, which gives no value at all and not an empty string.
    EXPECT_EQ(inv.soapAction(u"IFixture"_qs, u"Enviar"_qs), u"http://tempuri.org/IFixture/Enviar"_qs);
    EXPECT_EQ(inv.soapAction(u"IFixtureRpc"_qs, u"Aplicar"_qs), u"urn:Fixture-IFixtureRpc#Aplicar"_qs);
    EXPECT_EQ(inv.soapAction(u"IFixtureHttp"_qs, u"execute"_qs), std::nullopt);
    // IFixture registers invoke options 1 and reads back as Document; IFixtureRpc registers none
    // and falls back to Rpc.
    EXPECT_EQ(inv.style(u"IFixture"_qs), soap::MessageStyle::Document);
    EXPECT_EQ(inv.style(u"IFixtureRpc"_qs), soap::MessageStyle::Rpc);
    EXPECT_EQ(inv.encoding(u"IFixtureRpc"_qs), u"ISO-8859-1"_qs);
    EXPECT_EQ(inv.nameSpace(u"IFixtureHttp"_qs), provider);

    // This list comes from the port type's own description, not from RegisterMethodInfo: the
    // journal has no such call for IFixtureRpc, which is why methodInfo() has no value for
    // "Aplicar" below.
    const auto methods = inv.methods(u"IFixtureRpc"_qs);
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_EQ(methods[0].name, u"Aplicar"_qs);
    ASSERT_EQ(methods[0].params.size(), 3u);
    EXPECT_EQ(methods[0].params[1].kind, soap::ParamKind::Var);
    EXPECT_EQ(methods[0].params[2].kind, soap::ParamKind::Out);
    EXPECT_TRUE(methods[1].resultType.isEmpty());
    EXPECT_EQ(methods[2].resultType, u"Registro"_qs);
    EXPECT_EQ(inv.methodInfo(u"IFixtureRpc"_qs, u"Aplicar"_qs), std::nullopt);

    // Parameter infos keep their order of registration, and the result is among them under its
    // ReturnName. "Enviar" therefore gives six parameters and then "EnviarResult".
    QStringList names;
    for (const soap::ParamRegistration &p : inv.paramInfos(u"IFixture"_qs, u"Enviar"_qs))
        names << p.name;
    EXPECT_EQ(names, (QStringList{u"registro"_qs, u"nome"_qs, u"valor"_qs, u"ativo"_qs, u"situacao"_qs, u"nomes"_qs,
                                  u"EnviarResult"_qs}));
    ASSERT_EQ(inv.headers(u"IFixture"_qs).size(), 1u);
    // Compares addresses: a class is identified by its one static TypeInfo object, not by its
    // name.
    EXPECT_EQ(inv.headers(u"IFixture"_qs)[0].headerClass, &fx::Login::staticTypeInfo());
}

TEST_F(RegistrationTest, TypesReadBack)
{
    const soap::TRemotableTypeRegistry &rem = soap::remTypeRegistry();
    const QString fm = soap::dataContractNamespace(u"Fixture.Modelo"_qs);
    const QString w = soap::wcfDefaultNamespace();
    // The type class answers, never the element class, even when the element
    // class is registered in a later procedure.
    EXPECT_EQ(rem.classFor(fm, u"Node"_qs), &fx::Node2::staticTypeInfo());
    // Registro2 takes the XML name "Registro" before the class Registro is registered under the
    // same name, and the first registration answers.
    EXPECT_EQ(rem.classFor(w, u"Registro"_qs), &fx::Registro2::staticTypeInfo());
    // The XML name "Motorista" occurs in three namespaces, so the namespace is part of the key.
    // Within this one, Motorista6 is registered ahead of Motorista3.
    EXPECT_EQ(rem.classFor(soap::dataContractNamespace(u"Terceiro"_qs), u"Motorista"_qs),
              &fx::Motorista6::staticTypeInfo());
    // Two classes under one XML name: both kept, the first answers.
    EXPECT_EQ(rem.classFor(provider, u"ReturnDataset"_qs), &fx::ReturnDataset::staticTypeInfo());
    // The lookup from class to XML name is separate for each class, so ReturnDataset2 still finds
    // its name although classFor() answers that name with ReturnDataset.
    EXPECT_EQ(rem.xmlNameOf(fx::ReturnDataset2::staticTypeInfo())->name, u"ReturnDataset"_qs);
    EXPECT_EQ(rem.xmlNameOf(fx::typeInfo_ArrayOfResult2())->name, u"ArrayOfResult"_qs);
    EXPECT_EQ(rem.xmlNameOf(fx::Login::staticTypeInfo())->name, u"Login"_qs);
    EXPECT_EQ(rem.arrayItemName(fx::Registro2::staticTypeInfo(), u"Lista"_qs), u"lista"_qs);
    // "Valores" has no RegisterExternalPropName call, and that reads back as no value.
    EXPECT_EQ(rem.arrayItemName(fx::Registro2::staticTypeInfo(), u"Valores"_qs), std::nullopt);
    // UnidadeMedida2 is registered through RegisterXSInfo, so typeFor() is asked here. In another
    // namespace the same XML name belongs to the class UnidadeMedida3.
    EXPECT_EQ(rem.typeFor(soap::dataContractNamespace(u"Outro.Modelo"_qs), u"UnidadeMedida"_qs),
              &fx::typeInfo_UnidadeMedida2());
}

} // namespace

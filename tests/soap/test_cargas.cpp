// The load service ICargas as its start-up registers it, read back from the
// runtime's registries.
#include <bindings/cargas/Dominio.ObjetosDeValor.Embarcador.Documentos.h>
#include <bindings/cargas/Dominio.ObjetosDeValor.WebService.Carga.h>
#include <bindings/cargas/types.h>

#include <base/unitsequence.h>
#include <soap/namespaces.h>
#include <soap/registries.h>

#include <QMap>

#include <gtest/gtest.h>

namespace cg = talvo::bindings::cargas;

namespace {

// The same name serves as the interface key in the registry lookups and as the part between
// namespace and operation in the expected SOAP actions.
const QString port = u"ICargas"_qs;

class CargasRegistrationTest : public ::testing::Test
{
protected:
    // The registries are shared by the whole process, so they are emptied before the units start;
    // entries left by an earlier test would raise the exact counts checked below. Adding a unit to
    // the sequence is separate from running it, and startupAll() must have run before a test reads
    // anything back.
    void SetUp() override
    {
        soap::freeRegistries();
        soap::addRuntimeUnit(m_load);
        cg::registerUnits_cargas(m_load);
        m_load.startupAll();
    }
    void TearDown() override { m_load.shutdownAll(); }

    static const soap::TInvokableClassRegistry &inv() { return soap::invRegistry(); }
    // Unlike inv(), this hands out a mutable registry, because the last test registers one more
    // class itself.
    static soap::TRemotableTypeRegistry &rem() { return soap::remTypeRegistry(); }

    // "name namespace item flags" of every registered parameter of an
    // operation, its result included.
    static QStringList params(const QString &operation)
    {
        QStringList out;
        // An empty field still gets its separator, so the number of spaces matters. A plain string
        // parameter with no namespace and no item name gives "codigoIntegracao   4", with three
        // spaces, while an integer array gives its namespace, "int" and 4 with single spaces
        // between them.
        for (const soap::ParamRegistration &p : inv().paramInfos(port, operation))
            out << QStringList{p.name, p.namespaceOption, p.arrayItemName, QString::number(p.flags)}.join(u' ');
        return out;
    }
    // Builds the text params() yields for an operation's result: the operation name plus "Result",
    // the ZEV.WebService namespace, an empty item name (hence the two spaces) and flags 4.
    static QString result(const QString &operation)
    {
        return operation + u"Result "_qs + soap::dataContractNamespace(u"ZEV.WebService"_qs) + u"  4"_qs;
    }

    // GoogleTest constructs a new fixture object for each test, so a sequence is started and shut
    // down once and not reused.
    talvo::UnitSequence m_load;
};

TEST_F(CargasRegistrationTest, RegistersThePortTypeAndEveryTypeOnce)
{
    QMap<QString, int> calls;
    // Tallies the journal by the kind of registration call, so a type registered twice shows up as
    // a count one too high.
    for (const soap::RegistrationCall &c : soap::registrationJournal())
        ++calls[c.operation];
    const QMap<QString, int> expected{
        {u"RegisterInterface"_qs, 1},    {u"RegisterDefaultSOAPAction"_qs, 1},  {u"RegisterInvokeOptions"_qs, 1},
        {u"RegisterMethodInfo"_qs, 101}, {u"RegisterParamInfo"_qs, 187},        {u"RegisterXSClass"_qs, 468},
        {u"RegisterXSInfo"_qs, 180},     {u"RegisterExternalPropName"_qs, 117},
    };
    // Comparing whole maps also fails on a kind of call that is not listed, not just on a wrong
    // count.
    EXPECT_EQ(calls, expected);

    const soap::InterfaceInfo *intf = inv().interfaceNamed(port);
    ASSERT_NE(intf, nullptr);
    EXPECT_EQ(intf->guid, u"{84AE44A1-D31A-3469-0250-07F89224BC94}"_qs);
    const auto methods = inv().methods(port);
    // Stops the test on a wrong size, which keeps front(), index 48 and back() below within
    // bounds.
    ASSERT_EQ(methods.size(), 101u);
    EXPECT_EQ(methods.front().name, u"GerarEncaixeRetira"_qs);
    // Index 48 is the 49th method. Together with the first and last names it pins the registration
    // order in the middle of the list too.
    EXPECT_EQ(methods[48].name, u"AverbarCarga"_qs);
    EXPECT_EQ(methods.back().name, u"AtualizarPrevisaoEntrega"_qs);

    // A second start-up within the same load registers nothing more.
    const std::size_t before = soap::registrationJournal().size();
    // Called directly instead of through m_load, so the check concerns the function's own handling
    // of a repeated call.
    cg::RegisterCargasBinding();
    EXPECT_EQ(soap::registrationJournal().size(), before);
}

TEST_F(CargasRegistrationTest, DocumentStyleWithAnActionPerOperation)
{
    EXPECT_EQ(inv().nameSpace(port), soap::wcfDefaultNamespace());
    EXPECT_EQ(inv().encoding(port), u"utf-8"_qs);
    EXPECT_EQ(inv().style(port), soap::MessageStyle::Document);
    EXPECT_EQ(inv().soapAction(port, u"BuscarCarga"_qs), soap::wcfDefaultNamespace() + u"ICargas/BuscarCarga"_qs);
    // The operation name enters the action letter for letter, so the spelling "Obejto" has to
    // survive registration.
    EXPECT_EQ(inv().soapAction(port, u"AtualizarPLPeObejtoPostalCorreios"_qs),
              soap::wcfDefaultNamespace() + u"ICargas/AtualizarPLPeObejtoPostalCorreios"_qs);

    const auto info = inv().methodInfo(port, u"GerarEncaixeRetira"_qs);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->returnName, u"GerarEncaixeRetiraResult"_qs);
    // QString treats null and empty as equal, so this accepts either form of a missing external
    // name.
    EXPECT_EQ(info->externalName, QString());
    EXPECT_EQ(info->flags, 5);
}

TEST_F(CargasRegistrationTest, ParametersFollowThePlatformRule)
{
    const QString carga = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.WebService.Carga"_qs);
    const QString documentos = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.Documentos"_qs);
    const QString enumeradores = soap::dataContractNamespace(u"Dominio.Enumeradores"_qs);
    const QString arrays = soap::serializationArraysNamespace();
    // Each row holds the complete expected list in registration order, with the result last. Since
    // parameters left out of the registry are simply missing from it, the row also proves
    // omissions: CriarFaixaTemperatura lists two strings and its result, while
    // AtualizarFaixaTemperatura also has faixaInicial and faixaFinal.
    const struct {
        QString operation;
        QStringList registered;
    } cases[] = {
        // No parameters, or only Integer ones and a Boolean not marked nillable: the result alone.
        {u"BuscarCargasPorTransportador"_qs, {result(u"BuscarCargasPorTransportador"_qs)}},
        {u"BuscarCargasAgrupadasAguardandoIntegracao"_qs, {result(u"BuscarCargasAgrupadasAguardandoIntegracao"_qs)}},
        {u"BuscarCargasCanceladasPorTransportador"_qs, {result(u"BuscarCargasCanceladasPorTransportador"_qs)}},
        {u"BuscarCargaPedidoDestinado"_qs, {result(u"BuscarCargaPedidoDestinado"_qs)}},
        {u"InformarSeparacaoMercadoria"_qs, {result(u"InformarSeparacaoMercadoria"_qs)}},
        {u"BuscarDetalhesValePedagio"_qs, {result(u"BuscarDetalhesValePedagio"_qs)}},
        // Decimals registered where marked nillable, and not in the sibling operation.
        {u"CriarFaixaTemperatura"_qs,
         {u"codigoIntegracao   4"_qs, u"descricao   4"_qs, result(u"CriarFaixaTemperatura"_qs)}},
        {u"AtualizarFaixaTemperatura"_qs,
         {u"codigoIntegracao   4"_qs, u"descricao   4"_qs, u"faixaInicial   4"_qs, u"faixaFinal   4"_qs,
          result(u"AtualizarFaixaTemperatura"_qs)}},
        {u"BuscarCargasPorTransportadorV2"_qs,
         {u"naoRetornarCargasComplementares   4"_qs, result(u"BuscarCargasPorTransportadorV2"_qs)}},
        // The required enumeration: its namespace and no flags; integers and the plain decimal left out.
        {u"AverbarCarga"_qs,
         {u"numeroBooking   4"_qs, u"numeroOrgemServico   4"_qs, u"forma "_qs + enumeradores + u"  0"_qs,
          result(u"AverbarCarga"_qs)}},
        // Integer arrays with their item name.
        {u"AgruparCargas"_qs, {u"ProtocoloCargas "_qs + arrays + u" int 4"_qs, result(u"AgruparCargas"_qs)}},
        {u"ConfirmarIntegracaoCargasAgrupadas"_qs,
         {u"ListaProtocoloCarga "_qs + arrays + u" int 4"_qs, result(u"ConfirmarIntegracaoCargasAgrupadas"_qs)}},
        // Two types named Protocolos, each with its own namespace.
        {u"ConfirmarFrete"_qs, {u"protocolo "_qs + carga + u"  4"_qs, result(u"ConfirmarFrete"_qs)}},
        {u"BuscarDocumentacao"_qs, {u"protocolo "_qs + documentos + u"  4"_qs, result(u"BuscarDocumentacao"_qs)}},
        {u"DisponibilizarCargaPedidosDestinadoParaSeparacao"_qs,
         {u"pedidos "_qs + carga + u" Pedido 4"_qs, result(u"DisponibilizarCargaPedidosDestinadoParaSeparacao"_qs)}},
    };
    // The rows share one assertion, so the operation name is streamed to tell which of them
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(params(c.operation), c.registered) << c.operation.toStdString();
}

TEST_F(CargasRegistrationTest, XmlNamesMapBackToTheTypeClassesOfThisBindingFirst)
{
    const QString carga = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.WebService.Carga"_qs);
    // The numeric suffix belongs to the C++ class alone: Protocolos3 is found under the XML name
    // Protocolos, and the namespace decides which class is meant.
    EXPECT_EQ(rem().classFor(carga, u"Protocolos"_qs), &cg::Protocolos3::staticTypeInfo());
    EXPECT_EQ(rem().xmlNameOf(cg::Protocolos::staticTypeInfo())->name, u"Protocolos"_qs);
    EXPECT_EQ(rem().arrayItemName(cg::Carga3::staticTypeInfo(), u"Pedidos"_qs), u"Pedido"_qs);

    // A binding starting later registers the same XML name with its own
    // class: the load binding's class still answers for it.
    rem().RegisterXSClass(cg::Protocolos4::staticTypeInfo(), carga, u"Protocolos"_qs);
    // The first registration wins for a lookup by XML name. If the later one replaced it, the
    // answer here would be Protocolos4 and replies read for this binding would get objects of
    // another class.
    EXPECT_EQ(rem().classFor(carga, u"Protocolos"_qs), &cg::Protocolos3::staticTypeInfo());
}

} // namespace

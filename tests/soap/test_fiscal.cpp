// The fiscal bindings as the library registers them: the registrations a
// rule-based description would get wrong, each checked against the registry.
#include <bindings/cargas/ZEV.WebService.h>
#include <bindings/cte/types.h>
#include <bindings/fiscal.h>
#include <bindings/mdfe/types.h>
#include <bindings/nfe/Dominio.ObjetosDeValor.WebService.Carga.h>

#include <base/unitsequence.h>
#include <soap/fieldref.h>
#include <soap/namespaces.h>
#include <soap/registries.h>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

namespace b = talvo::bindings;

class FiscalRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        soap::freeRegistries();
        soap::addRuntimeUnit(m_load);
        if (withCargas())
            b::cargas::registerUnits_cargas(m_load);
        b::registerUnits_fiscal(m_load);
        m_load.startupAll();
    }
    void TearDown() override { m_load.shutdownAll(); }
    virtual bool withCargas() const { return false; }

    static const soap::TInvokableClassRegistry &inv() { return soap::invRegistry(); }
    static const soap::TRemotableTypeRegistry &rem() { return soap::remTypeRegistry(); }

    // The registration of one parameter, or flags -1 when it has none.
    static soap::ParamRegistration param(const QString &port, const QString &operation, const QString &name)
    {
        for (const soap::ParamRegistration &p : inv().paramInfos(port, operation)) {
            if (p.name == name)
                return p;
        }
        soap::ParamRegistration none;
        none.flags = -1;
        return none;
    }

    talvo::UnitSequence m_load;
};

TEST_F(FiscalRegistrationTest, ParametersAreRegisteredAsEachServiceMarksThem)
{
    const QString enums = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.Enumeradores"_qs);
    const QString arrays = soap::serializationArraysNamespace();
    struct Case {
        QString port, operation, name;
        int flags; // -1: not registered
        QString nameSpace;
        QString item;
    };
    const Case cases[] = {
        // StreamBody: no flags, the Microsoft message namespace.
        {u"INFe"_qs, u"EnviarArquivoXMLNFe"_qs, u"arquivo"_qs, 0, soap::messageNamespace(), {}},
        {u"ICTe"_qs, u"EnviarArquivoXMLCTe"_qs, u"arquivo"_qs, 0, soap::messageNamespace(), {}},
        {u"IMDFe"_qs, u"EnviarArquivoXMLMDFe"_qs, u"arquivo"_qs, 0, soap::messageNamespace(), {}},
        // The one dateTime of INFe is nillable; that of IMDFe is not registered.
        {u"INFe"_qs, u"EnviarImagemCanhoto"_qs, u"dataEntregaNotaCliente"_qs, 4, {}, {}},
        {u"IMDFe"_qs, u"AtualizarSituacaoMDFeAquaviario"_qs, u"dataEvento"_qs, -1, {}, {}},
        // Enumerations: no flags, with their namespace.
        {u"IMDFe"_qs,
         u"AtualizarSituacaoMDFeAquaviario"_qs,
         u"statusMDFe"_qs,
         0,
         soap::dataContractNamespace(u"Dominio.Enumeradores"_qs),
         {}},
        {u"ICTe"_qs, u"BuscarCTesTk"_qs, u"tipoDocumentoRetorno"_qs, 0, enums, {}},
        {u"IMDFe"_qs, u"BuscarMDFes"_qs, u"tipoDocumentoRetorno"_qs, 0, enums, {}},
        // Decimals are not registered.
        {u"INFe"_qs, u"EnvioNFeColeta"_qs, u"taraContainer"_qs, -1, {}, {}},
        {u"ICTe"_qs, u"AnularCTe"_qs, u"valorCTeSustituicao"_qs, -1, {}, {}},
        // Arrays carry their item names; strings are nillable without options.
        {u"INFe"_qs, u"EnvioNFeColeta"_qs, u"listaLacres"_qs, 4, arrays, u"string"_qs},
        {u"ICTe"_qs, u"IntegrarCTesAnteriores"_qs, u"TokensXMLCtes"_qs, 4,
         soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.CTe"_qs), u"TokenCte"_qs},
        {u"ICTe"_qs, u"AnularCTe"_qs, u"observacaoCTeSustituicao"_qs, 4, {}, {}},
        {u"ICTe"_qs, u"BuscarCTesComplementaresAguardandoIntegracao"_qs, u"codificarUTF8"_qs, 4, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.operation + u' ' + c.name).toStdString());
        const soap::ParamRegistration p = param(c.port, c.operation, c.name);
        EXPECT_EQ(p.flags, c.flags);
        EXPECT_EQ(p.namespaceOption, c.nameSpace);
        EXPECT_EQ(p.arrayItemName, c.item);
    }
    // Results: nillable, in the ZEV.WebService namespace.
    const soap::ParamRegistration result = param(u"ICTe"_qs, u"EnviarCTe"_qs, u"EnviarCTeResult"_qs);
    EXPECT_EQ(result.flags, 4);
    EXPECT_EQ(result.namespaceOption, soap::dataContractNamespace(u"ZEV.WebService"_qs));
}

TEST_F(FiscalRegistrationTest, PortTypesKeepTheirSlotOrderAndActions)
{
    struct Case {
        QString port;
        std::size_t operations;
        QString last;
    };
    const Case cases[] = {{u"INFe"_qs, 34, u"VincularNotaFiscal"_qs},
                          {u"ICTe"_qs, 42, u"EnviarCTe"_qs},
                          {u"IMDFe"_qs, 11, u"AtualizarSituacaoMDFeAquaviario"_qs}};
    for (const Case &c : cases) {
        const auto methods = inv().methods(c.port);
        ASSERT_EQ(methods.size(), c.operations) << c.port.toStdString();
        EXPECT_EQ(methods.back().name, c.last);
        EXPECT_EQ(inv().soapAction(c.port, c.last), soap::wcfDefaultNamespace() + c.port + u'/' + c.last);
        EXPECT_EQ(inv().style(c.port), soap::MessageStyle::Document);
    }
    // Token last in one, between the enumeration and the page in the other.
    const auto cte = inv().methods(u"ICTe"_qs);
    EXPECT_EQ(cte[2].params[2].name, u"token"_qs);
    EXPECT_EQ(cte[7].params.back().name, u"token"_qs);
}

TEST_F(FiscalRegistrationTest, IrregularTypesAsTheServicesDeclareThem)
{
    const QString embarcadorCTe = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.CTe"_qs);
    const QString enumeradores = soap::dataContractNamespace(u"Dominio.Enumeradores"_qs);
    const QString embarcadorEnums = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.Enumeradores"_qs);

    // One element name, two enumerations in two namespaces.
    const soap::TypeInfo *dados = rem().classFor(embarcadorCTe, u"DadosAverbacao"_qs);
    const soap::TypeInfo *apolice = rem().classFor(embarcadorCTe, u"ApoliceSeguro"_qs);
    ASSERT_TRUE(dados && apolice);
    auto typeOf = [](const soap::TypeInfo &t, const QString &element) -> const soap::TypeInfo * {
        for (const soap::PropertyInfo &p : t.properties) {
            if (p.name == element)
                return p.type ? &p.type() : nullptr;
        }
        return nullptr;
    };
    EXPECT_EQ(typeOf(*dados, u"SeguradoraAverbacao"_qs), rem().typeFor(enumeradores, u"IntegradoraAverbacao"_qs));
    EXPECT_EQ(typeOf(*apolice, u"SeguradoraAverbacao"_qs), rem().typeFor(embarcadorEnums, u"SeguradoraAverbacao"_qs));

    // Misspelt wire names stay as the service spells them.
    QStringList names;
    for (const soap::PropertyInfo &p : dados->properties)
        names << p.name;
    EXPECT_TRUE(names.contains(u"NummeroBooking"_qs));
    EXPECT_EQ(names.back(), u"tentativasIntegracao"_qs);

    // The array of terminals lives in the load namespace, not the manifest's.
    const QString carga = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.Carga"_qs);
    ASSERT_NE(rem().typeFor(carga, u"ArrayOfTerminalPorto"_qs), nullptr);
    const soap::TypeInfo *aquaviario =
        rem().classFor(soap::dataContractNamespace(u"Dominio.ObjetosDeValor.WebService.MDFe"_qs), u"MDFeAquaviario"_qs);
    ASSERT_NE(aquaviario, nullptr);
    // Its items are the manifest binding's own TerminalPorto, registered in the load namespace.
    const soap::TypeInfo *terminal = typeOf(*aquaviario, u"TerminaisOrigem"_qs);
    ASSERT_NE(terminal, nullptr);
    const auto terminalName = rem().xmlNameOf(*terminal);
    ASSERT_TRUE(terminalName.has_value());
    EXPECT_EQ(terminalName->nameSpace, carga);
    EXPECT_EQ(terminalName->name, u"TerminalPorto"_qs);
    EXPECT_EQ(rem().arrayItemName(*aquaviario, u"TerminaisOrigem"_qs), u"TerminalPorto"_qs);
}

TEST_F(FiscalRegistrationTest, StreamBodyIsAByteArrayWithoutItemElements)
{
    const soap::TypeInfo *stream = rem().typeFor(soap::messageNamespace(), u"StreamBody"_qs);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->kind, soap::TypeInfo::Kind::Array);
    EXPECT_EQ(stream->itemType, u"Byte"_qs);
    // The first binding to register it is the one a lookup reaches.
    EXPECT_EQ(stream, &talvo::bindings::nfe::typeInfo_StreamBody());
}

// The load service and the fiscal ones started together, as the library does.
class SharedTypesTest : public FiscalRegistrationTest
{
protected:
    bool withCargas() const override { return true; }
};

// A shared XML type has one class: the one of the binding that starts first,
// which every binding registers under its own entries.
TEST_F(SharedTypesTest, EverySharedXmlTypeHasOneClassThatALookupReaches)
{
    static_assert(std::is_same_v<b::nfe::Protocolos2, b::cargas::Protocolos3>);
    static_assert(std::is_same_v<b::mdfe::TipoDocumentoRetorno, b::cte::TipoDocumentoRetorno>);

    const QString carga = soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.Carga"_qs);
    struct Case {
        QString nameSpace, xmlName;
        const soap::TypeInfo *first;               // the binding that starts first
        std::vector<const soap::TypeInfo *> alike; // the same class under the later bindings' names
    };
    const Case cases[] = {
        {carga,
         u"Motorista"_qs,
         &b::cargas::typeInfo_Motorista4(),
         {&b::nfe::typeInfo_Motorista2(), &b::cte::typeInfo_Motorista4(), &b::mdfe::typeInfo_Motorista2()}},
        {soap::dataContractNamespace(u"Dominio.ObjetosDeValor.Embarcador.Enumeradores"_qs),
         u"TipoDocumentoRetorno"_qs,
         &b::cte::typeInfo_TipoDocumentoRetorno(),
         {&b::mdfe::typeInfo_TipoDocumentoRetorno()}},
        {soap::messageNamespace(),
         u"StreamBody"_qs,
         &b::nfe::typeInfo_StreamBody(),
         {&b::cte::typeInfo_StreamBody(), &b::mdfe::typeInfo_StreamBody()}},
    };
    const std::vector<const soap::TypeInfo *> registered = rem().types();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xmlName.toStdString());
        EXPECT_EQ(rem().typeFor(c.nameSpace, c.xmlName), c.first);
        for (const soap::TypeInfo *t : c.alike)
            EXPECT_EQ(t, c.first);
        // Each binding still makes its own registration of it.
        EXPECT_EQ(std::count(registered.begin(), registered.end(), c.first),
                  static_cast<std::ptrdiff_t>(c.alike.size() + 1));
    }
}

// A load's protocols as the runtime reads them from an ICargas reply are the
// object INFe's operation takes.
TEST_F(SharedTypesTest, AnObjectReadForOneBindingIsTheTypeAnotherTakes)
{
    const soap::TypeInfo *envelope =
        rem().classFor(soap::dataContractNamespace(u"ZEV.WebService"_qs), u"RetornoOfProtocolosVQbIXuKl"_qs);
    ASSERT_NE(envelope, nullptr);
    std::unique_ptr<soap::TRemotable> reply(envelope->create());
    // The reader makes the element's object from the class its property names.
    std::size_t objeto = 0;
    while (envelope->properties[objeto].name != u"Objeto"_qs)
        ++objeto;
    const soap::TypeInfo &protocolosClass = envelope->properties[objeto].type();
    soap::writeObject(*reply, *envelope, objeto, protocolosClass.downcast(protocolosClass.create()));

    b::nfe::Protocolos2 *protocolo = static_cast<b::cargas::RetornoOfProtocolosVQbIXuKl2 &>(*reply).Objeto();
    ASSERT_NE(protocolo, nullptr);
    // INFe's parameter names its type by namespace and XML name; the lookup
    // answers the class the reply's object has.
    const soap::ParamRegistration p =
        param(u"INFe"_qs, u"ConfirmarRecebimentoCargaAguardandoNotasFiscais"_qs, u"protocolo"_qs);
    EXPECT_EQ(rem().classFor(p.namespaceOption, u"Protocolos"_qs), &protocolosClass);
    EXPECT_EQ(&protocolosClass, &b::nfe::Protocolos2::staticTypeInfo());
}

} // namespace

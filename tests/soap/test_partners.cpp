// The partner bindings as the library registers them: one strong case per
// construct they use that the platform bindings do not.
#include <bindings/apisullog.h>
#include <bindings/atm.h>
#include <bindings/cep.h>
#include <bindings/ctf.h>
#include <bindings/invoicecare.h>
#include <bindings/mde.h>
#include <bindings/pamcard.h>
#include <bindings/partners.h>
#include <bindings/ravex.h>
#include <bindings/safetrace.h>
#include <bindings/visilog.h>

#include <base/unitsequence.h>
#include <soap/namespaces.h>
#include <soap/registries.h>

#include <QtGlobal>

#include <gtest/gtest.h>

namespace ap = talvo::bindings::apisullog;
namespace rv = talvo::bindings::ravex;

namespace {

using Log = std::vector<QString>;

// Records its tag when its destruction starts, so the log shows the order in
// which a container frees what it owns.
template <typename Base>
class Logging : public Base
{
public:
    // The log is held by reference, so it has to be declared before the objects that write to it
    // and must outlive them. Base is default-constructed, which limits the template to classes
    // that can be built without arguments.
    Logging(Log &log, QString tag) : m_log(log), m_tag(std::move(tag)) {}
    // A destructor's body runs before its base's destructor, so the tag is recorded before Base
    // frees its lists. A parent therefore stands in the log ahead of the children it owns.
    ~Logging() override { m_log.push_back(m_tag); }

private:
    Log &m_log;
    QString m_tag;
};

using LoggingMensagem = Logging<ap::RetornoMensagem2>;
using LoggingDocumento = Logging<ap::SMPPontoDocumentoSMPModeloIntegracao2>;

// Element names of a class, its bases' first.
QStringList wireOrder(const soap::TypeInfo &info)
{
    // The recursion reaches the root of the hierarchy before a name is added, so the root's
    // elements lead and each derived class appends its own after them.
    QStringList names = info.base ? wireOrder(*info.base) : QStringList();
    for (const soap::PropertyInfo &p : info.properties)
        names << p.name;
    return names;
}

// Searches the class's own elements before its base's, so the nearest declaration wins. The answer
// for an unknown element is -1, because 0 is a real flag word: that of a required element.
int flagsOf(const soap::TypeInfo &info, const QString &element)
{
    for (const soap::PropertyInfo &p : info.properties) {
        if (p.name == element)
            return p.flags;
    }
    return info.base ? flagsOf(*info.base, element) : -1;
}

TEST(PartnerClasses, DerivedResultListsItsBasesElementsFirstAndFreesTheirLists)
{
    EXPECT_EQ(wireOrder(ap::RetornoInsereSMP::staticTypeInfo()),
              (QStringList{u"MensagensErro"_qs, u"TransacaoOk"_qs, u"MensagensAviso"_qs, u"MensagensSucesso"_qs,
                           u"AnoSMP"_qs, u"IdSMP"_qs, u"NumeroSMP"_qs}));
    Log log;
    auto *retorno = new ap::RetornoInsereSMP();
    // The Write call hands the messages over to the result. The test deletes none of them itself
    // and still expects their tags in the log.
    retorno->WriteMensagensErro({new LoggingMensagem(log, u"erro"_qs)});
    // The null slot has to be passed over when the list is freed. It leaves no tag, so four slots
    // in the three lists give three log entries.
    retorno->WriteMensagensAviso({new LoggingMensagem(log, u"aviso"_qs), nullptr});
    retorno->WriteMensagensSucesso({new LoggingMensagem(log, u"sucesso"_qs)});
    // Zero counts as a written value: presence follows from the call, not from the number.
    // NumeroSMP is left unwritten to show the other side.
    retorno->WriteAnoSMP(0);
    EXPECT_TRUE(retorno->IsAnoSMPPresent());
    EXPECT_FALSE(retorno->IsNumeroSMPPresent());
    delete retorno; // through the element class
    // Each class frees its own lists before its base's.
    EXPECT_EQ(log, (Log{u"aviso"_qs, u"sucesso"_qs, u"erro"_qs}));
}

TEST(PartnerClasses, NestedDocumentsAreFreedWithTheirParent)
{
    Log log;
    auto *raiz = new LoggingDocumento(log, u"raiz"_qs);
    auto *filho = new LoggingDocumento(log, u"filho"_qs);
    // The tree is raiz over filho and irmao, with neto below filho. Freeing goes depth-first in
    // list order, so neto is logged before irmao although it lies one level deeper.
    filho->WriteListDocumentoSMP({new LoggingDocumento(log, u"neto"_qs)});
    raiz->WriteListDocumentoSMP({filho, new LoggingDocumento(log, u"irmao"_qs)});
    delete raiz;
    EXPECT_EQ(log, (Log{u"raiz"_qs, u"filho"_qs, u"neto"_qs, u"irmao"_qs}));
}

TEST(PartnerClasses, ResultGivesUpItsSchemaDocumentWhichLivesOnWhileReferenced)
{
    auto schema = std::make_shared<soap::XmlDocument>(u"<xs:schema/>"_qs);
    // The weak pointer adds nothing to the use count, so it can tell at the end whether the
    // document is really gone.
    std::weak_ptr<soap::XmlDocument> watch = schema;
    {
        rv::sgrAdicionarProgramacaoResult resultado;
        auto *dataset = new rv::ReturnDataset();
        dataset->Writeschema(schema);
        resultado.WriteReturnDataset(dataset);
        // One reference is the test's own and one belongs to the dataset. A count of 3 would mean
        // that handing the dataset to the result had duplicated the document reference.
        EXPECT_EQ(schema.use_count(), 2);
    }
    // Leaving the block destroys the result and with it the dataset, which drops its reference but
    // must not delete the document. The test's own reference is the one left.
    EXPECT_EQ(schema.use_count(), 1);
    schema.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(PartnerClasses, FlagWordsAsTheServicesDeclareThem)
{
    struct Case {
        const char *name;
        const soap::TypeInfo &type;
        QString element;
        int flags;
    };
    // The words are sums of bits: 5 is optional (1) plus nillable (4), and 9 is optional plus 8
    // for unqualified. The inherited row is found through the recursion in flagsOf, since the
    // element belongs to a base of the class named.
    const Case cases[] = {
        {"required", rv::Viagem::staticTypeInfo(), u"ViagemPrioritaria"_qs, 0},
        {"optional", rv::Viagem::staticTypeInfo(), u"Identificador"_qs, 1},
        {"nillable", rv::Viagem::staticTypeInfo(), u"Peso"_qs, 4},
        {"optional and nillable", ap::SMPModeloIntegracao2::staticTypeInfo(), u"CNPJEmbarcador"_qs, 5},
        {"unqualified", talvo::bindings::pamcard::requestTO::staticTypeInfo(), u"context"_qs, 9},
        {"unbounded list", talvo::bindings::pamcard::requestTO::staticTypeInfo(), u"fields"_qs, 15},
        {"reference", rv::ReturnDataset2::staticTypeInfo(), u"schema"_qs, 128},
        {"inherited", ap::SMPPontoReprogramacaoModeloIntegracao2::staticTypeInfo(), u"Cargas"_qs, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(flagsOf(c.type, c.element), c.flags) << c.name;

    // Required elements are always present; optional ones once written.
    rv::Viagem viagem;
    EXPECT_TRUE(viagem.IsQtdCaixasPresent());
    // Peso is nillable (4) but lacks the optional bit, so it counts as required and is present
    // before anything is written. Identificador carries the optional bit and is absent until then.
    EXPECT_TRUE(viagem.IsPesoPresent());
    EXPECT_FALSE(viagem.IsIdentificadorPresent());
}

// Loads the partner bindings afresh for each test, so that every test reads registries filled by
// its own start-up alone.
class PartnerRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace b = talvo::bindings;
        // Whatever an earlier test registered has to go first. The settings must then be in place
        // before startupAll, because the bindings take their namespaces from them while they
        // register.
        soap::freeRegistries();
        soap::setNamespaceSetting(u"RavexHost"_qs, u"http://ravex.test"_qs);
        soap::setNamespaceSetting(u"PamCardNamespace"_qs, u"http://pamcard.test/"_qs);
        soap::setNamespaceSetting(u"SafeTraceNamespace"_qs, u"http://safetrace.test/"_qs);
        // The runtime unit is added ahead of the bindings, so it starts before the units that
        // register with it.
        soap::addRuntimeUnit(m_load);
        b::registerUnits_partners(m_load);
        m_load.startupAll();
    }
    void TearDown() override
    {
        m_load.shutdownAll();
        // The settings are shared by the whole process and would otherwise reach the next test.
        soap::clearNamespaceSettings();
    }

    // The registry is asked for at each call and not kept in a member, since SetUp frees the
    // registries before it fills them again.
    static const soap::TInvokableClassRegistry &inv() { return soap::invRegistry(); }
    static const soap::TRemotableTypeRegistry &rem() { return soap::remTypeRegistry(); }

    talvo::UnitSequence m_load;
};

TEST_F(PartnerRegistrationTest, PortsWithoutActionOrDocumentOptionAreRpcWithNoSoapAction)
{
    struct Case {
        QString port;
        QString operation;
        // An empty optional stands for a port with no action registered, which differs from an
        // action that is an empty text.
        std::optional<QString> action;
        soap::MessageStyle style;
        QString encoding;
    };
    // The host part comes from the RavexHost setting made in SetUp; the bindings supply the path.
    const QString ravex = u"http://ravex.test/sivirafull/Service.asmx"_qs;
    // Style and action vary independently: LeitorCarnesWS and WSTransacional have no action and
    // are Document all the same, while IKVTCep has an action and is Rpc. Encodings are compared
    // letter by letter, so UTF-8 and utf-8 are different answers here.
    const Case cases[] = {
        {u"SiviraFullWebServiceSoap"_qs, u"Autenticar"_qs, ravex + u"/Autenticar"_qs, soap::MessageStyle::Document,
         u"utf-8"_qs},
        {u"SiviraFullWebServiceHttpGet"_qs, u"Autenticar"_qs, std::nullopt, soap::MessageStyle::Rpc, u"utf-8"_qs},
        {u"SiviraFullWebServiceHttpPost"_qs, u"Autenticar"_qs, std::nullopt, soap::MessageStyle::Rpc, u"utf-8"_qs},
        {u"LeitorCarnesWS"_qs, u"xml"_qs, std::nullopt, soap::MessageStyle::Document, u"UTF-8"_qs},
        {u"WSTransacional"_qs, u"execute"_qs, std::nullopt, soap::MessageStyle::Document, u""_qs},
        {u"IKVTCep"_qs, u"ConsultaCep"_qs, u"urn:U_KVT-IKVTCep#ConsultaCep"_qs, soap::MessageStyle::Rpc, u"utf-8"_qs},
        {u"ATMWebSvrPortType"_qs, u"averbaATM"_qs, u"urn:ATMWebSvr#averbaATM"_qs, soap::MessageStyle::Rpc,
         u"ISO-8859-1"_qs},
        {u"WsCopiaSoap"_qs, u"RecuperarCopia"_qs, u"http://tempuri.org/RecuperarCopia"_qs, soap::MessageStyle::Document,
         u"utf-8"_qs},
        {u"ISMP"_qs, u"BuscaSMP"_qs, u"http://tempuri.org/ISMP/BuscaSMP"_qs, soap::MessageStyle::Document, u"utf-8"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        EXPECT_EQ(inv().soapAction(c.port, c.operation), c.action);
        EXPECT_EQ(inv().style(c.port), c.style);
        EXPECT_EQ(inv().encoding(c.port), c.encoding);
    }
}

TEST_F(PartnerRegistrationTest, OperationsKeepTheirParametersAndResults)
{
    const auto atm = inv().methods(u"ATMWebSvrPortType"_qs);
    // The sizes are asserted, not just expected, because the lines below index into the lists.
    // With 49 parameters the last index is 48.
    ASSERT_EQ(atm.size(), 7u);
    const soap::MethodTypeInfo &averba = atm[4];
    EXPECT_EQ(averba.name, u"averbaATM"_qs);
    ASSERT_EQ(averba.params.size(), 49u);
    EXPECT_EQ(averba.params[0].name, u"usuario"_qs);
    EXPECT_EQ(averba.params[2].name, u"codatm"_qs);
    EXPECT_EQ(averba.params[3].name, u"Serie"_qs);
    EXPECT_EQ(averba.params[33].name, u"ValorContainner"_qs);
    EXPECT_EQ(averba.params[48].name, u"TipoDeViagem"_qs);

    // GravarLog answers nothing on every port; the HTTP ports pass text only.
    for (const QString &port :
         {u"SiviraFullWebServiceSoap"_qs, u"SiviraFullWebServiceHttpGet"_qs, u"SiviraFullWebServiceHttpPost"_qs}) {
        const auto methods = inv().methods(port);
        // The operation is looked up by name, so the check does not depend on its position in each
        // port's list.
        const auto log = std::find_if(methods.begin(), methods.end(),
                                      [](const soap::MethodTypeInfo &m) { return m.name == u"GravarLog"; });
        ASSERT_NE(log, methods.end()) << port.toStdString();
        EXPECT_TRUE(log->resultType.isEmpty());
        EXPECT_EQ(log->params.size(), 4u);
        // An operation without a result is still listed among the port's methods, but there is no
        // separate method information for it.
        EXPECT_EQ(inv().methodInfo(port, u"GravarLog"_qs), std::nullopt);
    }
    const auto http = inv().methods(u"SiviraFullWebServiceHttpGet"_qs);
    EXPECT_EQ(http[7].name, u"RetornarNFsEntregues"_qs);
    EXPECT_EQ(http[7].params[3].type, u"string"_qs);
    EXPECT_EQ(http[7].resultType, u"ArrayOfNotaEntregue"_qs);
    // The SOAP port and the HTTP port return differently named array types, the SOAP port's ending
    // in 2. Mixing them up would tie a port to the other's item class.
    EXPECT_EQ(inv().methods(u"SiviraFullWebServiceSoap"_qs)[21].resultType, u"ArrayOfNotaEntregue2"_qs);

    // Var and out parameters of the DataSnap operations.
    const auto cep = inv().methods(u"IKVTCep"_qs);
    EXPECT_EQ(cep[0].params[3].kind, soap::ParamKind::Var);
    EXPECT_EQ(cep[0].params[4].kind, soap::ParamKind::Out);
    EXPECT_TRUE(cep[6].resultType.isEmpty());
    EXPECT_EQ(inv().methods(u"IKVT"_qs)[7].resultType, u"Byte"_qs);

    // The trip-monitoring port registers its data-contract parameters only.
    QStringList names;
    // Each entry joins the parameter's name and its array item name with a space. The result
    // parameter has no item name, so its expected text ends in that space.
    for (const soap::ParamRegistration &p : inv().paramInfos(u"ISMP"_qs, u"InserePontoSMP"_qs))
        names << p.name + u' ' + p.arrayItemName;
    EXPECT_EQ(names, (QStringList{u"listPontoSMP SMPPontoModeloIntegracao"_qs, u"InserePontoSMPResult "_qs}));
}

TEST_F(PartnerRegistrationTest, HeaderRegistersItsElementClassBeforeTheTypes)
{
    const auto headers = inv().headers(u"WsCopiaSoap"_qs);
    ASSERT_EQ(headers.size(), 1u);
    // Classes are compared by the address of their type information, so this tells the element
    // class from the type class even though both go by the XML name SoapLogin.
    EXPECT_EQ(headers[0].headerClass, &talvo::bindings::ctf::SoapLogin::staticTypeInfo());
    EXPECT_EQ(headers[0].name, u"SoapLogin"_qs);
    EXPECT_EQ(headers[0].nameSpace, soap::wcfDefaultNamespace());
    EXPECT_FALSE(headers[0].required);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((std::is_base_of_v<soap::TSOAPHeader, talvo::bindings::ctf::SoapLogin2>));
    // Mapping the XML name back yields the type class.
    EXPECT_EQ(rem().classFor(soap::wcfDefaultNamespace(), u"SoapLogin"_qs),
              &talvo::bindings::ctf::SoapLogin2::staticTypeInfo());

    QStringList ctf;
    // The filter lets through the class registrations of every binding, not just this one's.
    // Cutting the list at the header call works because WsCopiaSoap is the last port to register;
    // a unit started after it would add its own classes to the tail.
    for (const soap::RegistrationCall &c : soap::registrationJournal()) {
        if (c.arguments.value(0) == u"WsCopiaSoap" || c.operation == u"RegisterXSClass")
            ctf << c.operation;
    }
    const qsizetype header = ctf.indexOf(u"RegisterHeaderClass"_qs);
    // indexOf answers -1 when the call is absent, and mid would then compare the wrong stretch of
    // the list.
    ASSERT_GE(header, 0);
    EXPECT_EQ(ctf.mid(header), (QStringList{u"RegisterHeaderClass"_qs, u"RegisterXSClass"_qs, u"RegisterXSClass"_qs,
                                            u"RegisterXSClass"_qs, u"RegisterXSClass"_qs}));
}

TEST_F(PartnerRegistrationTest, TwoTypesUnderOneXmlNameAreBothRegistered)
{
    const QString ns = u"http://ravex.test/sivirafull/Service.asmx"_qs;
    // Two classes: the first registered answers for the XML name.
    EXPECT_EQ(rem().classFor(ns, u"ReturnDataset"_qs), &rv::ReturnDataset::staticTypeInfo());
    // Looking up by XML name can give one class only, but the way back from a class to its name
    // has to work for both.
    EXPECT_EQ(rem().xmlNameOf(rv::ReturnDataset2::staticTypeInfo())->name, u"ReturnDataset"_qs);
    // Two arrays: the SOAP port's under a name of its own, the HTTP ports' under the XML name.
    EXPECT_EQ(rem().typeFor(ns, u"ArrayOfAnomalia"_qs), &rv::typeInfo_ArrayOfAnomalia2());
    EXPECT_EQ(rem().xmlNameOf(rv::typeInfo_ArrayOfAnomalia2())->name, u"ArrayOfAnomalia"_qs);
    EXPECT_EQ(rem().xmlNameOf(rv::typeInfo_ArrayOfAnomalia())->name, u"ArrayOfAnomalia"_qs);
    // Item names: another name than the item type's, or none at all.
    EXPECT_EQ(rem().arrayItemName(talvo::bindings::pamcard::requestTO::staticTypeInfo(), u"fields"_qs), u"fields"_qs);
    EXPECT_EQ(rem().arrayItemName(rv::Viagem::staticTypeInfo(), u"Entregas"_qs), std::nullopt);
    // Item names are kept per class and element: Entregas has none in Viagem, yet in
    // ViagemPlanejada it answers EntregaPlanejada.
    EXPECT_EQ(rem().arrayItemName(rv::ViagemPlanejada::staticTypeInfo(), u"Entregas"_qs), u"EntregaPlanejada"_qs);
    // String types of their own.
    EXPECT_EQ(rem().typeFor(soap::wcfDefaultNamespace(), u"ObterListagemNFeResult"_qs),
              &talvo::bindings::invoicecare::typeInfo_ObterListagemNFeResult());
}

// The Qt warnings raised while it lives.
class WarningLog
{
public:
    // Installing the handler comes before s_lines is set; a message arriving in between is dropped
    // by the null check in handle. Since s_lines is shared, two of these objects must not live at
    // the same time.
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::handle)) { s_lines = &m_lines; }
    ~WarningLog()
    {
        // The former handler is put back before the pointer is cleared and the lines are
        // destroyed, so a later message cannot reach a list that is gone.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    // Qt takes a plain function pointer, so the handler is static and finds the living object
    // through s_lines. Nothing is passed on to the former handler: while the object lives,
    // messages of all types stay unprinted and warnings are kept.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg && s_lines)
            s_lines->append(text);
    }

    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

TEST(PartnerNamespaces, MissingProviderSettingIsNamedAtLoad)
{
    // A setting can also come from the environment, so these variables are removed to make the
    // settings really missing.
    for (const char *variable :
         {"TALVO_SOAP_RavexHost", "TALVO_SOAP_PamCardNamespace", "TALVO_SOAP_SafeTraceNamespace"})
        qunsetenv(variable);
    soap::freeRegistries();
    soap::clearNamespaceSettings();
    soap::setNamespaceSetting(u"PamCardNamespace"_qs, u"http://pamcard.test/"_qs);
    talvo::UnitSequence load;
    soap::addRuntimeUnit(load);
    // The units start in the order added here, which is why the Ravex warning is expected first
    // and the SafeTrace one second.
    talvo::bindings::ravex::registerUnits_ravex(load);
    talvo::bindings::safetrace::registerUnits_safetrace(load);
    talvo::bindings::pamcard::registerUnits_pamcard(load);
    QStringList warnings;
    {
        WarningLog log;
        load.startupAll();
        // Copies the lines, since the log and its list end with this block.
        warnings = log.lines();
    }
    // One warning per missing setting, naming it and what was registered
    // instead; the setting that is there goes unmentioned.
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(u"RavexHost"_qs)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(u"\"/sivirafull/Service.asmx\""_qs)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(u"SafeTraceNamespace"_qs)) << warnings[1].toStdString();
    // With no host the namespace shrinks to the bare path and registration goes on, so a missing
    // setting shows up as a warning and not as a failed load.
    EXPECT_EQ(soap::invRegistry().nameSpace(u"SiviraFullWebServiceSoap"_qs), u"/sivirafull/Service.asmx"_qs);
    EXPECT_EQ(soap::invRegistry().nameSpace(u"WSTransacional"_qs), u"http://pamcard.test/"_qs);
    load.shutdownAll();
    soap::clearNamespaceSettings();
}

} // namespace

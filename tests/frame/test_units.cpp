/*
 * Checks the loaded plugin library's start order and its load and unload cycle. One test looks up
 * a list of unit names in the order the plugin reports and requires each to stand after the one
 * before it. The other reads globals filled by loading, then runs exit and unload itself to see
 * them cleared.
 */
#include "frametest.h"

#include <boleto/dedadosparajson.h>

#include <soap/registries.h>

namespace {

using UnitsTest = LoadedLibrary;

TEST_F(UnitsTest, BindingsAndColumnMapStartInTheirOrderAfterTheRuntime)
{
    // Other units (the platform bindings among them) may stand between these.
    const QStringList wanted = {
        u"SOAPRuntime"_qs,          u"WS_CEP"_qs,           u"WSIntegracaoRavex"_qs,      u"WSIntegracaoSafeTrace"_qs,
        u"InvoiceCareServices1"_qs, u"WS_MDE"_qs,           u"U_RoterizacaoVisilogWS"_qs, u"ApisulLog"_qs,
        u"WS_PamCard"_qs,           u"UDeDadosParaJSON"_qs, u"U_AverbacaoSeguroATM"_qs,   u"U_WSIntegracaoCTF"_qs,
    };
    const QStringList order = plugin::units().order();
    // Starting at -1 accepts a first unit at index 0. A name absent from the order gives -1, which
    // is not greater than any previous value, so absence fails too.
    qsizetype previous = -1;
    for (const QString &unit : wanted) {
        const qsizetype at = order.indexOf(unit);
        EXPECT_GT(at, previous) << unit.toStdString() << " in " << order.join(u' ').toStdString();
        previous = at;
    }
}

TEST_F(UnitsTest, LoadBuildsTheMapAndRegistersUnloadFreesBoth)
{
    ASSERT_NE(boleto::ListaCamposBoleto, nullptr);
    EXPECT_EQ(boleto::ListaCamposConvenio->Count(), 15);
    EXPECT_NE(soap::invRegistry().interfaceNamed(u"ISMP"_qs), nullptr);

    plugin::LibExit();
    plugin::LibUnload();
    EXPECT_EQ(boleto::ListaCamposBoleto, nullptr);
    EXPECT_EQ(boleto::ListaCamposConvenio, nullptr);
    EXPECT_FALSE(soap::registriesExist());
    // TearDown runs them again: both must be harmless after unload.
    plugin::LibEntryPoint();
}

} // namespace

/*
 * Checks the column-map lists and the function that frees a list together with its objects. The
 * ColumnMapTest fixture registers the unit in a sequence of its own and starts it before each
 * test, which fills the global lists, then shuts it down afterwards. Its tests compare counts,
 * keys and field kinds, reaching the object behind an index through entry. A separate test at the
 * end frees entries that count their own destruction, one of which throws.
 */
#include <boleto/dedadosparajson.h>

#include <base/unitsequence.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const boleto::TDeDadosParaJSON &entry(const talvo::TStringList &list, int index)
{
    // The index must hold a TDeDadosParaJSON: the cast result is dereferenced at once, with no
    // test for null.
    return *dynamic_cast<const boleto::TDeDadosParaJSON *>(list.Objects(index));
}

class ColumnMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        boleto::registerUnit_UDeDadosParaJSON(m_load);
        m_load.startupAll();
    }
    void TearDown() override { m_load.shutdownAll(); }

    talvo::UnitSequence m_load;
};

TEST_F(ColumnMapTest, ListsKeepTheirEntriesInOrderWithEmptyKeys)
{
    EXPECT_EQ(boleto::ListaCamposBoleto->Count(), 58);
    EXPECT_EQ(boleto::ListaCamposImpressao->Count(), 1);
    EXPECT_EQ(boleto::ListaCamposCedente->Count(), 11);
    EXPECT_EQ(boleto::ListaCamposConta->Count(), 10);
    EXPECT_EQ(boleto::ListaCamposConvenio->Count(), 15);

    std::vector<int> emptyKeys;
    for (int i = 0; i < boleto::ListaCamposBoleto->Count(); ++i) {
        const boleto::TDeDadosParaJSON &e = entry(*boleto::ListaCamposBoleto, i);
        // The bill's keys are the dataset columns, empty ones included.
        EXPECT_EQ(boleto::ListaCamposBoleto->Strings(i), e.NomeColunaDataSet()) << i;
        EXPECT_FALSE(e.NomeColunaAPI().isEmpty()) << i;
        if (boleto::ListaCamposBoleto->Strings(i).isEmpty())
            emptyKeys.push_back(i);
    }
    // Asserted rather than expected, since front() and back() below need a vector that is not
    // empty.
    ASSERT_EQ(emptyKeys.size(), 26u);
    EXPECT_EQ(entry(*boleto::ListaCamposBoleto, emptyKeys.front()).NomeColunaAPI(), u"TituloCodDesconto"_qs);
    EXPECT_EQ(entry(*boleto::ListaCamposBoleto, emptyKeys.back()).NomeColunaAPI(), u"TituloTipoCobranca"_qs);
    EXPECT_EQ(emptyKeys.back(), 57);

    // The last three lists carry only a key and a kind.
    for (const talvo::TStringList *list :
         {boleto::ListaCamposCedente, boleto::ListaCamposConta, boleto::ListaCamposConvenio}) {
        for (int i = 0; i < list->Count(); ++i) {
            EXPECT_FALSE(list->Strings(i).isEmpty());
            EXPECT_TRUE(entry(*list, i).NomeColunaDataSet().isEmpty());
            EXPECT_TRUE(entry(*list, i).NomeColunaAPI().isEmpty());
        }
    }
    EXPECT_EQ(boleto::ListaCamposConvenio->Strings(9), u"ConvenioDensidaDeRemessa"_qs);
}

TEST_F(ColumnMapTest, LookupIgnoresCaseAndAnswersTheFirstMatch)
{
    struct Case {
        const talvo::TStringList *list;
        QString key;
        int index;
        QString api;
    };
    // The empty key belongs to 26 entries of the first list; index 25 is the first of them, while
    // the last, at 57, has another API name.
    const Case cases[] = {
        {boleto::ListaCamposBoleto, u""_qs, 25, u"TituloCodDesconto"_qs},
        {boleto::ListaCamposBoleto, u"valor"_qs, 22, u"TituloValor"_qs},
        {boleto::ListaCamposBoleto, u"COMPLEMENTO_CEDENTE"_qs, 11, u"SacadoEnderecoComplemento"_qs},
        {boleto::ListaCamposBoleto, u"Id_Especie_Cobranca"_qs, 3, u"CedenteConvenioNumero"_qs},
        {boleto::ListaCamposBoleto, u"SACADOTELEFONE"_qs, 16, u"SacadoTelefone"_qs},
        {boleto::ListaCamposImpressao, u"tipo_impressao_plugboleto"_qs, 0, u"TipoImpressao"_qs},
        {boleto::ListaCamposConvenio, u"CONTA"_qs, 8, u""_qs},
        {boleto::ListaCamposBoleto, u"Conta"_qs, -1, u""_qs},
    };
    for (const Case &c : cases) {
        const int index = c.list->IndexOf(c.key);
        EXPECT_EQ(index, c.index) << c.key.toStdString();
        // A miss gives -1, which is no index for entry, so the API name in such a row is not
        // compared.
        if (index >= 0) {
            EXPECT_EQ(entry(*c.list, index).NomeColunaAPI(), c.api) << c.key.toStdString();
        }
    }
}

TEST_F(ColumnMapTest, OnlyTheListedEntriesAreMoneyIntegerOrBoolean)
{
    // Sets hold a key once even if several lists carry it under the same kind.
    std::map<boleto::TJSONTipoCampo, std::set<QString>> byKind;
    for (const talvo::TStringList *list :
         {boleto::ListaCamposBoleto, boleto::ListaCamposImpressao, boleto::ListaCamposCedente, boleto::ListaCamposConta,
          boleto::ListaCamposConvenio}) {
        for (int i = 0; i < list->Count(); ++i) {
            const boleto::TJSONTipoCampo kind = entry(*list, i).TipoDoCampoJSON();
            if (kind != boleto::TJSONTipoCampo::tpString)
                byKind[kind].insert(list->Strings(i));
        }
    }
    // Has to come before the lookups below, because operator[] would add a missing kind as an
    // empty set and change the size.
    EXPECT_EQ(byKind.size(), 3u);
    EXPECT_EQ(byKind[boleto::TJSONTipoCampo::tpMoney], (std::set<QString>{u"VALOR"_qs}));
    EXPECT_EQ(byKind[boleto::TJSONTipoCampo::tpInteger],
              (std::set<QString>{u"TIPO_IMPRESSAO_PLUGBOLETO"_qs, u"Conta"_qs, u"ConvenioDensidaDeRemessa"_qs}));
    EXPECT_EQ(byKind[boleto::TJSONTipoCampo::tpBoolean],
              (std::set<QString>{u"ContaValidacaoAtiva"_qs, u"ContaImpressaoAtualizada"_qs,
                                 u"ConvenioReiniciarDiariamente"_qs, u"ConvenioUtilizaVan"_qs,
                                 u"ConvenioNossoNumeroBanco"_qs}));
    // Pins the number behind the enumerator, so a kind inserted ahead of it fails here.
    EXPECT_EQ(static_cast<int>(boleto::TJSONTipoCampo::tpMoney), 6);
}

TEST_F(ColumnMapTest, UnloadEmptiesEveryListVariable)
{
    // Shut down by hand to look at the variables afterwards; TearDown then calls shutdownAll a
    // second time, with the unit already stopped.
    m_load.shutdownAll();
    // The braces copy the pointers after the shut-down, so the loop sees their new values.
    for (const talvo::TStringList *list :
         {boleto::ListaCamposBoleto, boleto::ListaCamposImpressao, boleto::ListaCamposCedente, boleto::ListaCamposConta,
          boleto::ListaCamposConvenio})
        EXPECT_EQ(list, nullptr);
    // A second free finds nothing to do.
    boleto::LiberarListasDeDadosParaJSON();
    EXPECT_EQ(boleto::ListaCamposBoleto, nullptr);
}

// Counts its frees; one instance can be made to fail.
class CountedEntry : public boleto::TDeDadosParaJSON
{
public:
    CountedEntry(int &freed, bool fails)
        : boleto::TDeDadosParaJSON(QString(), QString(), boleto::TJSONTipoCampo::tpString), m_freed(freed),
          m_fails(fails)
    {}
    // Destructors are noexcept by default, and a throw would then end the program through
    // std::terminate. With noexcept(false) the exception reaches the code that frees the entry; an
    // override may declare this only if the base destructor allows exceptions too.
    ~CountedEntry() noexcept(false) override
    {
        // Counted before the throw, so the failing entry is included in the total.
        ++m_freed;
        if (m_fails)
            throw talvo::Error(u"falha ao liberar"_qs);
    }

private:
    int &m_freed;
    bool m_fails;
};

TEST(LiberarListaComObjetos, AFailingEntryDoesNotStopTheOthers)
{
    int freed = 0;
    // Of the entries 0 to 4, number 1 fails, which leaves three after it to show that freeing goes
    // on.
    auto *list = new talvo::TStringList;
    for (int i = 0; i < 5; ++i)
        list->Add(QString::number(i), new CountedEntry(freed, i == 1));
    // An item without an object must neither disturb the freeing nor add to the count, which stays
    // at 5.
    list->Add(u"sem objeto"_qs);
    // The entry's exception must not leave this call, or the test fails here.
    boleto::LiberarListaComObjetos(list);
    EXPECT_EQ(freed, 5);
    EXPECT_EQ(list, nullptr);
    // The pointer is null by now, so this call covers freeing a list that is already gone.
    boleto::LiberarListaComObjetos(list);
    EXPECT_EQ(list, nullptr);
}

} // namespace

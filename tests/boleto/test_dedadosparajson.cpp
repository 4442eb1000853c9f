#include <boleto/dedadosparajson.h>

#include <base/unitsequence.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const TDeDadosParaJSON &entry(const talvo::TStringList &list, int index)
{
    return *dynamic_cast<const TDeDadosParaJSON *>(list.Objects(index));
}

class ColumnMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerUnit_UDeDadosParaJSON(m_load);
        m_load.startupAll();
    }
    void TearDown() override { m_load.shutdownAll(); }

    talvo::UnitSequence m_load;
};

TEST_F(ColumnMapTest, ListsKeepTheirEntriesInOrderWithEmptyKeys)
{
    EXPECT_EQ(ListaCamposBoleto->Count(), 58);
    EXPECT_EQ(ListaCamposImpressao->Count(), 1);
    EXPECT_EQ(ListaCamposCedente->Count(), 11);
    EXPECT_EQ(ListaCamposConta->Count(), 10);
    EXPECT_EQ(ListaCamposConvenio->Count(), 15);

    std::vector<int> emptyKeys;
    for (int i = 0; i < ListaCamposBoleto->Count(); ++i) {
        const TDeDadosParaJSON &e = entry(*ListaCamposBoleto, i);
        // The bill's keys are the dataset columns, empty ones included.
        EXPECT_EQ(ListaCamposBoleto->Strings(i), e.NomeColunaDataSet()) << i;
        EXPECT_FALSE(e.NomeColunaAPI().isEmpty()) << i;
        if (ListaCamposBoleto->Strings(i).isEmpty())
            emptyKeys.push_back(i);
    }
    ASSERT_EQ(emptyKeys.size(), 26u);
    EXPECT_EQ(entry(*ListaCamposBoleto, emptyKeys.front()).NomeColunaAPI(), u"TituloCodDesconto"_qs);
    EXPECT_EQ(entry(*ListaCamposBoleto, emptyKeys.back()).NomeColunaAPI(), u"TituloTipoCobranca"_qs);
    EXPECT_EQ(emptyKeys.back(), 57);

    // The last three lists carry only a key and a kind.
    for (const talvo::TStringList *list : {ListaCamposCedente, ListaCamposConta, ListaCamposConvenio}) {
        for (int i = 0; i < list->Count(); ++i) {
            EXPECT_FALSE(list->Strings(i).isEmpty());
            EXPECT_TRUE(entry(*list, i).NomeColunaDataSet().isEmpty());
            EXPECT_TRUE(entry(*list, i).NomeColunaAPI().isEmpty());
        }
    }
    EXPECT_EQ(ListaCamposConvenio->Strings(9), u"ConvenioDensidaDeRemessa"_qs);
}

TEST_F(ColumnMapTest, LookupIgnoresCaseAndAnswersTheFirstMatch)
{
    struct Case {
        const talvo::TStringList *list;
        QString key;
        int index;
        QString api;
    };
    const Case cases[] = {
        {ListaCamposBoleto, u""_qs, 25, u"TituloCodDesconto"_qs},
        {ListaCamposBoleto, u"valor"_qs, 22, u"TituloValor"_qs},
        {ListaCamposBoleto, u"COMPLEMENTO_CEDENTE"_qs, 11, u"SacadoEnderecoComplemento"_qs},
        {ListaCamposBoleto, u"Id_Especie_Cobranca"_qs, 3, u"CedenteConvenioNumero"_qs},
        {ListaCamposBoleto, u"SACADOTELEFONE"_qs, 16, u"SacadoTelefone"_qs},
        {ListaCamposImpressao, u"tipo_impressao_plugboleto"_qs, 0, u"TipoImpressao"_qs},
        {ListaCamposConvenio, u"CONTA"_qs, 8, u""_qs},
        {ListaCamposBoleto, u"Conta"_qs, -1, u""_qs},
    };
    for (const Case &c : cases) {
        const int index = c.list->IndexOf(c.key);
        EXPECT_EQ(index, c.index) << c.key.toStdString();
        if (index >= 0) {
            EXPECT_EQ(entry(*c.list, index).NomeColunaAPI(), c.api) << c.key.toStdString();
        }
    }
}

TEST_F(ColumnMapTest, OnlyTheListedEntriesAreMoneyIntegerOrBoolean)
{
    std::map<TJSONTipoCampo, std::set<QString>> byKind;
    for (const talvo::TStringList *list :
         {ListaCamposBoleto, ListaCamposImpressao, ListaCamposCedente, ListaCamposConta, ListaCamposConvenio}) {
        for (int i = 0; i < list->Count(); ++i) {
            const TJSONTipoCampo kind = entry(*list, i).TipoDoCampoJSON();
            if (kind != TJSONTipoCampo::tpString)
                byKind[kind].insert(list->Strings(i));
        }
    }
    EXPECT_EQ(byKind.size(), 3u);
    EXPECT_EQ(byKind[TJSONTipoCampo::tpMoney], (std::set<QString>{u"VALOR"_qs}));
    EXPECT_EQ(byKind[TJSONTipoCampo::tpInteger],
              (std::set<QString>{u"TIPO_IMPRESSAO_PLUGBOLETO"_qs, u"Conta"_qs, u"ConvenioDensidaDeRemessa"_qs}));
    EXPECT_EQ(byKind[TJSONTipoCampo::tpBoolean],
              (std::set<QString>{u"ContaValidacaoAtiva"_qs, u"ContaImpressaoAtualizada"_qs,
                                 u"ConvenioReiniciarDiariamente"_qs, u"ConvenioUtilizaVan"_qs,
                                 u"ConvenioNossoNumeroBanco"_qs}));
    EXPECT_EQ(static_cast<int>(TJSONTipoCampo::tpMoney), 6);
}

TEST_F(ColumnMapTest, UnloadEmptiesEveryListVariable)
{
    m_load.shutdownAll();
    for (const talvo::TStringList *list :
         {ListaCamposBoleto, ListaCamposImpressao, ListaCamposCedente, ListaCamposConta, ListaCamposConvenio})
        EXPECT_EQ(list, nullptr);
    // A second free finds nothing to do.
    LiberarListasDeDadosParaJSON();
    EXPECT_EQ(ListaCamposBoleto, nullptr);
}

// Counts its frees; one instance can be made to fail.
class CountedEntry : public TDeDadosParaJSON
{
public:
    CountedEntry(int &freed, bool fails)
        : TDeDadosParaJSON(QString(), QString(), TJSONTipoCampo::tpString), m_freed(freed), m_fails(fails)
    {}
    ~CountedEntry() noexcept(false) override
    {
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
    auto *list = new talvo::TStringList;
    for (int i = 0; i < 5; ++i)
        list->Add(QString::number(i), new CountedEntry(freed, i == 1));
    list->Add(u"sem objeto"_qs);
    LiberarListaComObjetos(list);
    EXPECT_EQ(freed, 5);
    EXPECT_EQ(list, nullptr);
    LiberarListaComObjetos(list);
    EXPECT_EQ(list, nullptr);
}

} // namespace

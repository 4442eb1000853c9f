/*
 * Builds and frees the map that ties dataset columns to the JSON fields of a bank slip. Constant
 * tables describe the fields, and at start-up criar turns each row into a heap-allocated
 * TDeDadosParaJSON stored as the object of an item in one of five global lists. The slip and print
 * tables are keyed by dataset column; the other three are keyed by API name. The global pointers
 * are the shared state: null until start-up fills them, and null again once shut-down has freed
 * entries and lists. Registration only hands the start-up and shut-down functions to the unit
 * sequence, which decides when they run.
 */
#include "dedadosparajson.h"

#include <base/unitsequence.h>

namespace boleto {

// These five pointers stay null until CriarListasDeDadosParaJSON runs and become null again in
// LiberarListaComObjetos, so code that reads them must run between the two.
talvo::TStringList *ListaCamposBoleto = nullptr;
talvo::TStringList *ListaCamposImpressao = nullptr;
talvo::TStringList *ListaCamposCedente = nullptr;
talvo::TStringList *ListaCamposConta = nullptr;
talvo::TStringList *ListaCamposConvenio = nullptr;

namespace {

// An entry keyed by its dataset column.
struct ColumnField {
    // Used twice by criar: as the item's key in the list and as the entry's NomeColunaDataSet.
    const char16_t *column;
    const char16_t *api;
    TJSONTipoCampo kind;
};

// An entry keyed by its API name, with column and API name left empty.
struct NamedField {
    // Becomes only the item's text in the list. The entry itself does not repeat it, so a reader
    // must take the API name from the list and not from NomeColunaAPI().
    const char16_t *key;
    TJSONTipoCampo kind;
};

// VALOR is the one row with tpMoney; the others are tpString, including dates such as
// DATA_VENCIMENTO and rates such as MULTA. Some rows use the API name as the column name too, for
// example TituloDocEspecie, so the dataset has to offer a column with that name to supply them.
const ColumnField camposBoleto[] = {
    {u"LOCAL_PAGAMENTO", u"TituloLocalPagamento", TJSONTipoCampo::tpString},
    {u"CONTA_CORRENTE_DEFAULT", u"CedenteContaNumero", TJSONTipoCampo::tpString},
    {u"DIGITO_CONTA_CORRENTE_DEFAULT", u"CedenteContaNumeroDV", TJSONTipoCampo::tpString},
    {u"ID_ESPECIE_COBRANCA", u"CedenteConvenioNumero", TJSONTipoCampo::tpString},
    {u"CODIGO_BANCO", u"CedenteContaCodigoBanco", TJSONTipoCampo::tpString},
    {u"CNPJ_CLIENTE", u"SacadoCPFCNPJ", TJSONTipoCampo::tpString},
    {u"EMAIL_FINANCEIRO", u"SacadoEmail", TJSONTipoCampo::tpString},
    {u"ENDERECO_NUMERO_PLUGBOLETO", u"SacadoEnderecoNumero", TJSONTipoCampo::tpString},
    {u"BAIRRO", u"SacadoEnderecoBairro", TJSONTipoCampo::tpString},
    {u"CEP", u"SacadoEnderecoCep", TJSONTipoCampo::tpString},
    {u"CIDADE", u"SacadoEnderecoCidade", TJSONTipoCampo::tpString},
    {u"COMPLEMENTO_CEDENTE", u"SacadoEnderecoComplemento", TJSONTipoCampo::tpString},
    {u"ENDERECO", u"SacadoEnderecoLogradouro", TJSONTipoCampo::tpString},
    {u"SacadoEnderecoPais", u"SacadoEnderecoPais", TJSONTipoCampo::tpString},
    {u"UF", u"SacadoEnderecoUf", TJSONTipoCampo::tpString},
    {u"NOME_CLIENTE", u"SacadoNome", TJSONTipoCampo::tpString},
    {u"SacadoTelefone", u"SacadoTelefone", TJSONTipoCampo::tpString},
    {u"SacadoCelular", u"SacadoCelular", TJSONTipoCampo::tpString},
    {u"DATA_EMISSAO", u"TituloDataEmissao", TJSONTipoCampo::tpString},
    {u"DATA_VENCIMENTO", u"TituloDataVencimento", TJSONTipoCampo::tpString},
    {u"NUMERO_TITULO_BANCO", u"TituloNossoNumero", TJSONTipoCampo::tpString},
    {u"NUMERO_TITULO", u"TituloNumeroDocumento", TJSONTipoCampo::tpString},
    {u"VALOR", u"TituloValor", TJSONTipoCampo::tpMoney},
    {u"ACEITE_COBRANCA", u"TituloAceite", TJSONTipoCampo::tpString},
    {u"TituloDocEspecie", u"TituloDocEspecie", TJSONTipoCampo::tpString},
    {u"", u"TituloCodDesconto", TJSONTipoCampo::tpString},
    {u"DATA_DESCONTO", u"TituloDataDesconto", TJSONTipoCampo::tpString},
    {u"DESCONTO", u"TituloValorDescontoTaxa", TJSONTipoCampo::tpString},
    {u"", u"TituloCodDesconto2", TJSONTipoCampo::tpString},
    {u"", u"TituloDataDesconto2", TJSONTipoCampo::tpString},
    {u"", u"TituloValorDescontoTaxa2", TJSONTipoCampo::tpString},
    {u"", u"TituloCodigoJuros", TJSONTipoCampo::tpString},
    {u"", u"TituloDataJuros", TJSONTipoCampo::tpString},
    {u"", u"TituloValorJuros", TJSONTipoCampo::tpString},
    {u"TituloCodigoMulta", u"TituloCodigoMulta", TJSONTipoCampo::tpString},
    {u"TituloDataMulta", u"TituloDataMulta", TJSONTipoCampo::tpString},
    {u"MULTA", u"TituloValorMultaTaxa", TJSONTipoCampo::tpString},
    {u"TituloCodProtesto", u"TituloCodProtesto", TJSONTipoCampo::tpString},
    {u"DIAS_PROTESTO", u"TituloPrazoProtesto", TJSONTipoCampo::tpString},
    {u"", u"TituloCodBaixaDevolucao", TJSONTipoCampo::tpString},
    {u"", u"TituloPrazoBaixa", TJSONTipoCampo::tpString},
    {u"", u"TituloSacadorAvalista", TJSONTipoCampo::tpString},
    {u"", u"TituloSacadorAvalistaEndereco", TJSONTipoCampo::tpString},
    {u"", u"TituloSacadorAvalistaCidade", TJSONTipoCampo::tpString},
    {u"", u"TituloSacadorAvalistaCEP", TJSONTipoCampo::tpString},
    {u"", u"TituloSacadorAvalistaUF", TJSONTipoCampo::tpString},
    {u"", u"TituloInscricaoSacadorAvalista", TJSONTipoCampo::tpString},
    {u"", u"TituloEmissaoBoleto", TJSONTipoCampo::tpString},
    {u"", u"TituloCategoria", TJSONTipoCampo::tpString},
    {u"", u"TituloPostagemBoleto", TJSONTipoCampo::tpString},
    {u"", u"TituloCodEmissaoBloqueto", TJSONTipoCampo::tpString},
    {u"", u"TituloOutrosAcrescimos", TJSONTipoCampo::tpString},
    {u"", u"TituloInformacoesAdicionais", TJSONTipoCampo::tpString},
    {u"", u"TituloInstrucoes", TJSONTipoCampo::tpString},
    {u"", u"TituloParcela", TJSONTipoCampo::tpString},
    {u"", u"TituloVariacaoCarteira", TJSONTipoCampo::tpString},
    {u"", u"TituloCodigoReferencia", TJSONTipoCampo::tpString},
    {u"", u"TituloTipoCobranca", TJSONTipoCampo::tpString},
};

// A table with a single row still goes through the same template, with N deduced as 1.
const ColumnField camposImpressao[] = {
    {u"TIPO_IMPRESSAO_PLUGBOLETO", u"TipoImpressao", TJSONTipoCampo::tpInteger},
};

// Row order is the order in which criar adds the items, here and in the other tables.
const NamedField camposCedente[] = {
    {u"CedenteRazaoSocial", TJSONTipoCampo::tpString},
    {u"CedenteNomeFantasia", TJSONTipoCampo::tpString},
    {u"CedenteCPFCNPJ", TJSONTipoCampo::tpString},
    {u"CedenteEnderecoLogradouro", TJSONTipoCampo::tpString},
    {u"CedenteEnderecoNumero", TJSONTipoCampo::tpString},
    {u"CedenteEnderecoComplemento", TJSONTipoCampo::tpString},
    {u"CedenteEnderecoBairro", TJSONTipoCampo::tpString},
    {u"CedenteEnderecoCEP", TJSONTipoCampo::tpString},
    {u"CedenteEnderecoCidadeIBGE", TJSONTipoCampo::tpString},
    {u"CedenteTelefone", TJSONTipoCampo::tpString},
    {u"CedenteEmail", TJSONTipoCampo::tpString},
};

// Account numbers and their check digits are tpString, which keeps leading zeros that a number
// would lose. The two flags at the end are tpBoolean.
const NamedField camposConta[] = {
    {u"ContaCodigoBanco", TJSONTipoCampo::tpString},        {u"ContaAgencia", TJSONTipoCampo::tpString},
    {u"ContaAgenciaDV", TJSONTipoCampo::tpString},          {u"ContaNumero", TJSONTipoCampo::tpString},
    {u"ContaNumeroDV", TJSONTipoCampo::tpString},           {u"ContaTipo", TJSONTipoCampo::tpString},
    {u"ContaCodigoBeneficiario", TJSONTipoCampo::tpString}, {u"ContaCodigoEmpresa", TJSONTipoCampo::tpString},
    {u"ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},    {u"ContaImpressaoAtualizada", TJSONTipoCampo::tpBoolean},
};

// This table mixes three kinds: ConvenioNumeroRemessa is tpString, while Conta and
// ConvenioDensidaDeRemessa are tpInteger. The kind has to be checked row by row and cannot be
// inferred from the name.
const NamedField camposConvenio[] = {
    {u"ConvenioNumero", TJSONTipoCampo::tpString},
    {u"ConvenioDescricao", TJSONTipoCampo::tpString},
    {u"ConvenioCarteira", TJSONTipoCampo::tpString},
    {u"ConvenioEspecie", TJSONTipoCampo::tpString},
    {u"ConvenioPadraoCNAB", TJSONTipoCampo::tpString},
    {u"ConvenioReiniciarDiariamente", TJSONTipoCampo::tpBoolean},
    {u"ConvenioNumeroRemessa", TJSONTipoCampo::tpString},
    {u"ConvenioUtilizaVan", TJSONTipoCampo::tpBoolean},
    {u"Conta", TJSONTipoCampo::tpInteger},
    {u"ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
    {u"ConvenioApiId", TJSONTipoCampo::tpString},
    {u"ConvenioApiKey", TJSONTipoCampo::tpString},
    {u"ConvenioApiSecret", TJSONTipoCampo::tpString},
    {u"ConvenioEstacao", TJSONTipoCampo::tpString},
    {u"ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
};

// Each list is created right before its entries are appended, so a failure
// part-way leaves only complete earlier lists and the one being filled.
template <std::size_t N>
void criar(talvo::TStringList *&lista, const ColumnField (&campos)[N])
{
    // The parameter is a reference to the global pointer, so the new list is visible there before
    // the first entry is added. That lets shut-down find and free a list that was only partly
    // filled.
    lista = new talvo::TStringList;
    // N comes from the array type, so a row added to a table is picked up here without a count to
    // maintain.
    for (const ColumnField &c : campos) {
        const QString column = QString::fromUtf16(c.column);
        // The row for VALOR, for instance, gives an item with key "VALOR" whose entry holds column
        // "VALOR", API name "TituloValor" and kind tpMoney.
        lista->Add(column, new TDeDadosParaJSON(column, QString::fromUtf16(c.api), c.kind));
    }
}

// The row type of the table selects this overload. The row ContaValidacaoAtiva gives an item with
// that text as key, and an entry with two blank names and kind tpBoolean.
template <std::size_t N>
void criar(talvo::TStringList *&lista, const NamedField (&campos)[N])
{
    lista = new talvo::TStringList;
    for (const NamedField &c : campos)
        lista->Add(QString::fromUtf16(c.key), new TDeDadosParaJSON(QString(), QString(), c.kind));
}

} // namespace

TDeDadosParaJSON::TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
{}

// Must not run twice without LiberarListasDeDadosParaJSON in between: criar overwrites each
// pointer without looking at it, and the earlier list and its entries could no longer be reached.
void CriarListasDeDadosParaJSON()
{
    criar(ListaCamposBoleto, camposBoleto);
    criar(ListaCamposImpressao, camposImpressao);
    criar(ListaCamposCedente, camposCedente);
    criar(ListaCamposConta, camposConta);
    criar(ListaCamposConvenio, camposConvenio);
}

// Also fits a start-up that stopped part-way, because lists that were not reached are still null
// and are skipped. Each call passes the global itself, so it ends up null.
void LiberarListasDeDadosParaJSON()
{
    LiberarListaComObjetos(ListaCamposBoleto);
    LiberarListaComObjetos(ListaCamposImpressao);
    LiberarListaComObjetos(ListaCamposCedente);
    LiberarListaComObjetos(ListaCamposConta);
    LiberarListaComObjetos(ListaCamposConvenio);
}

void LiberarListaComObjetos(talvo::TStringList *&Lista)
{
    if (!Lista)
        return;
    // Entries are deleted without being removed from the list, so the count stays fixed during the
    // loop. From here until the list is deleted its items point to freed objects and must not be
    // read.
    const int count = Lista->Count();
    for (int i = 0; i < count; ++i) {
        // Unloading goes on whatever one entry does.
        try {
            delete Lista->Objects(i);
        } catch (...) {
        }
    }
    // The caller's pointer is cleared before the list is deleted, so it never refers to a freed
    // list, and a second call returns at the null check.
    talvo::TStringList *lista = Lista;
    Lista = nullptr;
    delete lista;
}

void registerUnit_UDeDadosParaJSON(talvo::UnitSequence &sequence)
{
    // Only the addresses of the two functions are passed, start-up first and shut-down second. No
    // list exists just because the unit was registered.
    sequence.add(
        {QString::fromUtf16(unitNameDeDadosParaJSON), {}, &CriarListasDeDadosParaJSON, &LiberarListasDeDadosParaJSON});
}

} // namespace boleto

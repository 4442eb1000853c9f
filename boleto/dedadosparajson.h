#pragma once

#include <base/stringlist.h>

#include <QString>

#include <cstdint>

namespace talvo {
class UnitSequence;
}

namespace boleto {

/// Kind of JSON value a bank-slip field takes.
enum class TJSONTipoCampo : std::uint8_t { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

/// One field of the bank-slip column map: the dataset column that supplies
/// it (empty when none does), its name in the registration service's API
/// and its kind of JSON value.
class TDeDadosParaJSON : public talvo::TObject
{
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon);

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString &Value) { FNomeColunaDataSet = Value; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString &Value) { FNomeColunaAPI = Value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo Value) { FTipoDoCampoJSON = Value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// The five groups of the map, from load to unload. Each item's object is its
// TDeDadosParaJSON entry; the lists do not own them (LiberarListaComObjetos does).
extern talvo::TStringList *ListaCamposBoleto;
extern talvo::TStringList *ListaCamposImpressao;
extern talvo::TStringList *ListaCamposCedente;
extern talvo::TStringList *ListaCamposConta;
extern talvo::TStringList *ListaCamposConvenio;

/// Builds the five lists (the unit's start-up).
void CriarListasDeDadosParaJSON();
/// Frees the five lists with their entries (the unit's shut-down).
void LiberarListasDeDadosParaJSON();
/// Frees the list's entries, each in a guarded step (an entry that fails to
/// free does not stop the others), then empties `Lista` and frees the list.
/// Does nothing when `Lista` is empty.
void LiberarListaComObjetos(talvo::TStringList *&Lista);

/// Name of the map's unit in the library's start-up sequence.
inline constexpr char16_t unitNameDeDadosParaJSON[] = u"UDeDadosParaJSON";
/// Adds the map's unit: builds the lists at load, frees them at unload.
void registerUnit_UDeDadosParaJSON(talvo::UnitSequence &sequence);

} // namespace boleto

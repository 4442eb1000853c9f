#pragma once

#include <QStringList>
#include <QVariant>

namespace db {
class Query;
}
namespace ui {
class DataSource;
}

namespace dirf {

// The correction tab of the DIRF form: the year's withheld taxes of supplier
// invoices (Qr_ImpostoSemRetencao), the retention types offered for them
// (Qr_Tipo_Retencao_Irrf), and the posting of a retention code chosen in the
// grid.
namespace correcao {

/// Qr_ImpostoSemRetencao: the rows of v_relacao_dirf of ANO_BASE for the
/// companies of scratch key 10, filtered by CODIGO_TIPO_IMPOSTO and
/// CODIGO_FORNECEDOR (0 for all); rows without a retention code first.
QStringList impostoSemRetencaoSql();

/// Qr_Tipo_Retencao_Irrf: every retention type.
QStringList tipoRetencaoIrrfSql();

/// Closes and reopens the list with its parameters bound (key 10 must hold
/// the companies already).
void reopen(db::Query &lista, double anoBase, double codigoFornecedor, double codigoTipoImposto);

/// `qtde_sem_retencao` of the open list: the rows without a retention code
/// at its last opening (0 when it has no row).
int countWithoutRetention(const db::Query &lista);

/// A retention type as the grid offers it: its id and its code.
struct TipoRetencao {
    QVariant id;
    QVariant codigo;
};

/// Posts the retention type chosen in `row` of the list's rows: its code is
/// shown at once, and the type itself (two types may share a code) is
/// written to every tax line of the row's invoice and tax type and
/// committed. On failure the transaction is rolled back, the row stays in
/// edit with its change, and the error is rethrown.
void postRetention(ui::DataSource &linhas, int row, const TipoRetencao &escolhido);

} // namespace correcao

} // namespace dirf

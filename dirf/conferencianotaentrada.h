#pragma once

#include <QStringList>

namespace report {
class Report;
}

namespace dirf {

// The entry invoices that hold back a DIRF generation: invoices of the
// company and its active branches whose IRRF tax line (tax type 5) has no
// retention type yet, listed by Q_ConferenciaNotaEntrada and printed by
// ppReportConferenciaNotaEntrada.
namespace conferencianota {

/// Parameters ANO_BASE (calendar year), CODIGO_EMPRESA (head company) and
/// GERAR_DIRF_FORNECEDORES (1 to look). Without a retention type the
/// invoice's year is the year of its book date, as the generator's year
/// rule places such a tax line.
QStringList sql();

/// Lays out "Relação de Notas Entrada p/ Correção (IRRF)" over the
/// statement's columns: A4 portrait, margins 6.35 mm.
void layOut(report::Report &relatorio);

} // namespace conferencianota

} // namespace dirf

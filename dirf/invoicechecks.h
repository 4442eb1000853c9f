#pragma once

#include <dirf/dirfdeclaration.h>

#include <functional>

namespace db {
class Query;
}

namespace dirf {

/// The checks of the year's invoices that a generation makes between the
/// parameters and the declarant, the DIRF form's and the batch mode's
/// alike, in this order:
/// - the withheld taxes of the year without a retention code: `correctionList`
///   (the correction tab's statement, correcao::impostoSemRetencaoSql(), over
///   the companies of scratch key 10) is reopened for the calendar year,
///   `supplierCode` and the tax type, and any row without a code refuses;
/// - the entry invoices without their IRRF retention type: `entryInvoices`
///   (conferencianota::sql()) is reopened for the year and the head company;
///   any invoice brings the question whether to print their report
///   (`printEntryInvoices` runs on "Yes", with `entryInvoices` open), then
///   "Processamento Cancelado!".
/// A refusal shows its message and throws talvo::SilentAbort.
void checkInvoices(const DirfDeclaration &declaration, double supplierCode, db::Query &correctionList,
                   db::Query &entryInvoices, const std::function<void()> &printEntryInvoices);

} // namespace dirf

#pragma once

#include <QStringList>

namespace plugin {

/// Outcome of a generation run without the form.
enum class BatchResult { Generated = 0, CheckFailed = 1, Error = 2 };

/// Runs one DIRF generation as the DIRF form would, without the form: fills
/// a declaration from "Name=value" assignments of the generator's published
/// properties (numbers with ".", dates as yyyy-MM-dd or dd/MM/yyyy; the
/// company is the head of `companies` unless Codigo_Empresa is given), runs
/// the form's checks on it in the form's order but those the generator
/// makes again itself (the year's invoices over `companies`, of every
/// supplier), writes `companies` (head company first, then branches) under
/// scratch key 2 and runs the generator. Every message is printed on
/// standard error and answered: a question "No", any other with its first
/// button. A malformed assignment is an Error.
BatchResult GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies);

} // namespace plugin

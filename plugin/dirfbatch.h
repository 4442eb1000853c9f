#pragma once

#include <QStringList>

namespace library {

/// Outcome of a generation run without the form.
enum class BatchResult { Generated = 0, CheckFailed = 1, Error = 2 };

/// Runs one DIRF generation as the DIRF form would, without the form: writes
/// `companies` (head company first, then branches) under scratch key 2, sets
/// the generator's published properties from "Name=value" assignments
/// (numbers with ".", dates as yyyy-MM-dd or dd/MM/yyyy) and calls
/// Pr_GerarArquivo. Every message is printed on standard error and answered
/// with its first button.
BatchResult GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies);

} // namespace library

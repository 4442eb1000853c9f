#pragma once

#include <QStringList>

// The Oracle statements of the declaration generator, one per record kind.
// Each select list is the record: column order is field order, and the
// statement shapes, cuts and formats every value.
namespace dirfsql {

QStringList dirf();
QStringList respo();
QStringList decpj();
QStringList decpf();
QStringList idrec();
QStringList beneficiarios();
/// The withheld amounts of a year per identifier, beneficiary and revenue
/// code: RTRT, RTPO, RTIRF rows of sixteen columns.
QStringList valores();

} // namespace dirfsql

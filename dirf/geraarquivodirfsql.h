#pragma once

#include <QStringList>

namespace dirf {

// The Oracle statements of the declaration generator, one per record kind.
// Each select list is the record: column order is field order, and the
// statement shapes, cuts and formats every value.
namespace sql {

// Cleaning rules shared by the statements that read documents and phones.

/// `expressao` without "/", "." and "-", cut to `tamanho` characters.
QString limpaDocumento(const QString &expressao, const QString &tamanho);
/// The phone text without "(", ")", "-" and blanks, trimmed (P).
QString limpaFone(const QString &expressao);
/// The area code of a cleaned phone P; NULL when P has 8 characters or fewer.
QString dddFone(const QString &p);
/// The number of a cleaned phone P, from its `inicio`-th character.
QString numeroFone(const QString &p, int inicio);

QStringList dirf();
QStringList respo();
QStringList decpj();
QStringList decpf();
QStringList idrec();
QStringList beneficiarios();
/// The withheld amounts of a year per identifier, beneficiary and revenue
/// code: RTRT, RTPO, RTIRF rows of sixteen columns.
QStringList valores();
/// The suppliers without an entity (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC)
/// that have rows of the year the value statement would read: their
/// amounts have no beneficiary to be written under.
QStringList fornecedoresSemEntidade();

} // namespace sql

} // namespace dirf

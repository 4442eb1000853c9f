#pragma once

#include <QString>
#include <QStringList>

namespace dirf {

/// The DIRF form's own statements: its lists, lookups and exit checks.
namespace formsql {

/// The head companies the session may use, with their person type (Q_Empresa).
QStringList companies();

/// The declarant natures, each with its code in its description (Qr_NaturezaDeclarente).
QStringList declarantNatures();

/// The active branches of :codigo_empresa.
QStringList activeBranches();

/// The branch lookup: the active branches of :codigo_empresa with their names.
QString branchLookup();

/// The tax type lookup: the withholding tax types and 0 for all.
QString taxTypeLookup();

/// The supplier lookup: the active suppliers and 0 for all.
QString supplierLookup();

/// The responsible lookup: the active employees of :codigo_empresa and its branches, with CPF and phone.
QString responsibleLookup();

/// The tax type :codigo_tipo_imposto, whether it is withheld at source, its description.
QStringList taxType();

/// The supplier :codigo_fornecedor, its state and name.
QStringList supplier();

/// The employee :codigo_funcionario with the state, entity type, CPF and phone of their entity.
QStringList responsible();

/// The layout identifier for :ano_referencia and :ano_calendario.
QStringList layout();

/// The entity of the supplier :codigo_fornecedor.
QStringList supplierEntity();

} // namespace formsql

} // namespace dirf

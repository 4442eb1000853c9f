#pragma once

#include <base/variant.h>

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace frame {

// The routines the library's forms share. Every routine that touches the
// database runs a query of its own on "Data_Base" in the host's session and
// frees it before returning, also on failure. None commits.

/// The hook of the user-rights model: answers the installed check, True
/// without one.
bool TemPermissao(const QString &acao, const QString &nomeForm);
/// The user-rights model behind TemPermissao; without one every check
/// answers True. An empty function removes it.
void installPermissionCheck(std::function<bool(const QString &acao, const QString &nomeForm)> check);

/// The company's name in upper case; "<Todas>" for a code of 0 or less;
/// empty when no company has the code.
QString NomeDaEmpresa(double codigoEmpresa);

/// The current company's logo, or nothing (no row, no logo, any error).
std::optional<QImage> LogotipoEmpresa();

/// The session's current company, as a 32-bit integer variant.
talvo::Variant EmpresaAtual();

/// The database server's local date and time.
QDateTime DataHoraServidor();

/// Removes every row of the scratch IN-list under `chave`.
void LimpaClausulaIn(int chave);

/// Adds `valor` to the scratch IN-list under `chave`, in the column its type
/// chooses. Throws talvo::Error("Tipo de dado inválido!") for other types.
void InsereClausulaIn(int chave, const talvo::Variant &valor);

/// Adds every number of `numeros` to the scratch IN-list under `chave`
/// (column NUMERO), one statement for many rows instead of one per row.
void InsereClausulaInNumeros(int chave, const QList<double> &numeros);

/// The head company of a branch, the company itself, or 0 when unknown.
int EmpresaMatriz(double codigoEmpresa);

/// The name of the base form shown most recently (empty when it was freed).
QString &NomeFormAtual();

} // namespace frame

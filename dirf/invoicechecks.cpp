/*
 * Stops a generation while the year's invoices lack retention data. Two queries are reopened in
 * turn with the declaration's values, and rows found in either end the run through `abandon`; the
 * function returns normally only when both come back without such rows.
 */
#include "invoicechecks.h"

#include <dirf/abandon.h>
#include <dirf/correcaoretencao.h>

#include <db/query.h>
#include <ui/messageservice.h>

namespace dirf {

void checkInvoices(const DirfDeclaration &declaration, double supplierCode, db::Query &correctionList,
                   db::Query &entryInvoices, const std::function<void()> &printEntryInvoices)
{
    const QString atencao = QStringLiteral("Atenção");

    correcao::reopen(correctionList, declaration.Ano_base, supplierCode, declaration.Codigo_Tipo_Imposto);
    if (correcao::countWithoutRetention(correctionList) > 0) {
        abandon(ui::MessageKind::Warning,
                QStringLiteral(
                    "Atenção! Existem Notas Com Tipo de Retenção nulos para o período selecionado! "
                    "Por favor, faça a correção na aba \"Relação de Impostos Retidos na Fonte\" para continuar!"));
    }

    // Closed first so that the new parameter values apply to a fresh execution, even if the caller
    // left the query open from an earlier run.
    entryInvoices.close();
    entryInvoices.param(QStringLiteral("ANO_BASE")).setInteger(qint64(declaration.Ano_base));
    entryInvoices.param(QStringLiteral("CODIGO_EMPRESA")).setInteger(qint64(declaration.Codigo_Empresa));
    entryInvoices.param(QStringLiteral("GERAR_DIRF_FORNECEDORES")).setInteger(1);
    entryInvoices.open();
    if (entryInvoices.eof())
        return;
    const ui::MessageButton resposta =
        ui::showMessage(ui::MessageKind::Warning,
                        QStringLiteral("Atenção! Existem Notas de Entrada, sem o Código Retenção IRRF informado!\r"
                                       "Deja gerar o Relatório com as Notas de Entrada que Precisam ser Ajustadas?"),
                        ui::MessageButton::Yes | ui::MessageButton::No, atencao);
    // An empty callback is tolerated: "Yes" then prints nothing.
    if (resposta == ui::MessageButton::Yes && printEntryInvoices)
        printEntryInvoices();
    // Runs after either answer, because printing the report does not cure the invoices; the user
    // must correct them and start again.
    abandon(ui::MessageKind::Warning, QStringLiteral("Processamento Cancelado!"), {}, atencao);
}

} // namespace dirf

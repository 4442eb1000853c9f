/*
 * Lists a year's tax lines, with or without a retention code, and writes a chosen retention type
 * back. reopen binds the filters and runs the list, and countWithoutRetention reads a total that
 * the statement repeats on its rows. postRetention puts the choice into the row, from which
 * aplicaAlteracao then updates the table. The list reads a view while the update goes to the tax
 * line table, and a fresh count and order come with the next reopen.
 */
#include "correcaoretencao.h"

#include <db/database.h>
#include <db/databaseerror.h>
#include <db/query.h>
#include <db/transaction.h>
#include <ui/datasource.h>

namespace dirf {

namespace correcao {

QStringList impostoSemRetencaoSql()
{
    // A filter of 0 or null is switched off: supplier 0 lists all suppliers, 123 only that one.
    // The companies come from the clausula_in rows under chave 10, so with none there the list is
    // empty. The sum over () spans the whole result: with two of three rows lacking a code, each
    // row carries 2. Those rows sort first.
    return {
        QStringLiteral("select v.codigo_empresa,"),
        QStringLiteral("       v.razao_social_empresa,"),
        QStringLiteral("       v.nota_entrada,"),
        QStringLiteral("       v.sequencial_nota_entrada,"),
        QStringLiteral("       v.database_retencao,"),
        QStringLiteral("       v.codigo_fornecedor,"),
        QStringLiteral("       v.cgc,"),
        QStringLiteral("       v.razao_social,"),
        QStringLiteral("       v.codigo_retencao,"),
        QStringLiteral("       sum(case when v.codigo_retencao is null then 1 else 0 end) over () qtde_sem_retencao,"),
        QStringLiteral("       v.id_tipo_retencao_irrf,"),
        QStringLiteral("       v.descricao_imposto,"),
        QStringLiteral("       v.codigo_tipo_imposto,"),
        QStringLiteral("       v.base_calculo,"),
        QStringLiteral("       v.imposto_creditado"),
        QStringLiteral("  from talvo_fis.v_relacao_dirf v"),
        QStringLiteral(" where (nvl(:codigo_tipo_imposto, 0) = 0 or v.codigo_tipo_imposto = :codigo_tipo_imposto)"),
        QStringLiteral("   and (nvl(:codigo_fornecedor, 0) = 0 or v.codigo_fornecedor = :codigo_fornecedor)"),
        QStringLiteral("   and v.codigo_empresa in (select c.numero from talvo.clausula_in c where c.chave = 10)"),
        QStringLiteral("   and v.ano_base_retencao = :ano_base"),
        QStringLiteral(" order by case when v.codigo_retencao is null then 0 else 1 end,"),
        QStringLiteral("          v.codigo_empresa,"),
        QStringLiteral("          v.sequencial_nota_entrada"),
    };
}

QStringList tipoRetencaoIrrfSql()
{
    return {
        QStringLiteral("select id_tipo_retencao_irrf,"),
        QStringLiteral("       codigo_retencao,"),
        QStringLiteral("       descricao"),
        QStringLiteral("  from talvo_fis.tipo_retencao_irrf"),
        QStringLiteral(" order by codigo_retencao, id_tipo_retencao_irrf"),
    };
}

void reopen(db::Query &lista, double anoBase, double codigoFornecedor, double codigoTipoImposto)
{
    lista.close();
    lista.param(QStringLiteral("ANO_BASE")).setFloat(anoBase);
    lista.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(codigoFornecedor);
    lista.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(codigoTipoImposto);
    lista.open();
}

int countWithoutRetention(const db::Query &lista)
{
    // Without a current row there is no field to read, so the count is 0; otherwise whichever row
    // is current will do, as they share the total.
    if (!lista.isActive() || lista.eof())
        return 0;
    return int(lista.fieldByName(QStringLiteral("QTDE_SEM_RETENCAO")).asInteger());
}

namespace {

// Writes the row's retention type to every tax line of its invoice and tax
// type, in a transaction of its own unless one is running, and commits.
void aplicaAlteracao(db::Database &database, const ui::DataSource &linhas, int row)
{
    // Opened before the update so that the commit covers it; an exception from execSql skips the
    // commit.
    db::Transaction transacao(database);
    db::Query atualiza(database.databaseName());
    atualiza.setSql(QStringList{
        QStringLiteral("update talvo_mat.tributacao_entrada"),
        QStringLiteral("   set id_tipo_retencao_irrf = :id_tipo_retencao_irrf"),
        QStringLiteral(" where codigo_tipo_imposto = :old_codigo_tipo_imposto"),
        QStringLiteral("   and sequencial_nota_entrada = :old_sequencial_nota_entrada"),
    });
    const QVariant id = linhas.value(row, QStringLiteral("ID_TIPO_RETENCAO_IRRF"));
    if (id.isNull())
        atualiza.param(QStringLiteral("ID_TIPO_RETENCAO_IRRF")).setNull();
    else
        atualiza.param(QStringLiteral("ID_TIPO_RETENCAO_IRRF")).setFloat(id.toDouble());
    // postRetention changes only the two retention columns, so the row still holds the key values
    // it was listed with.
    atualiza.param(QStringLiteral("OLD_CODIGO_TIPO_IMPOSTO"))
        .setFloat(linhas.value(row, QStringLiteral("CODIGO_TIPO_IMPOSTO")).toDouble());
    atualiza.param(QStringLiteral("OLD_SEQUENCIAL_NOTA_ENTRADA"))
        .setFloat(linhas.value(row, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble());
    atualiza.execSql();
    transacao.commit();
}

} // namespace

void postRetention(ui::DataSource &linhas, int row, const TipoRetencao &escolhido)
{
    db::Query *lista = linhas.query();
    if (!lista || row < 0 || row >= linhas.rowCount())
        return;
    // Looked up before the row is touched, so a missing database throws with the row unchanged.
    db::Database *database = db::Database::find(lista->databaseName());
    if (!database)
        throw db::DatabaseError(QStringLiteral("Database \"%1\" not found").arg(lista->databaseName()));

    // The row is in edit from the choice until the post is committed.
    linhas.setEditRow(row);
    linhas.setValue(row, QStringLiteral("CODIGO_RETENCAO"), escolhido.codigo);
    linhas.setValue(row, QStringLiteral("ID_TIPO_RETENCAO_IRRF"), escolhido.id);

    // Reads the retention id back from the row, so the setValue calls must come first. If it
    // throws, the row stays in edit.
    aplicaAlteracao(*database, linhas, row);
    linhas.setEditRow(-1);
}

} // namespace correcao

} // namespace dirf

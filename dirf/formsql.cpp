/*
 * Builds the text of the queries behind the DIRF form; nothing is run here, and values enter
 * through named parameters. The lookups return one string with line breaks, the other statements a
 * list of lines. A lookup offers only valid choices, while the matching query by code leaves out
 * those conditions and returns the state columns, so a typed code can be judged by its caller.
 * Phone and document expressions come from the sql namespace, which keeps the form in step with
 * the generated records.
 */
#include "formsql.h"

#include <dirf/geraarquivodirfsql.h>

namespace dirf {

namespace formsql {

QStringList companies()
{
    // A company is left out when some other company lists it as a branch. With branch rows (1, 1)
    // and (1, 2), company 1 stays because its only row points to itself, and company 2 goes. The
    // label begins with the code padded to two digits, so sorting by the label also sorts by code.
    return {
        QStringLiteral("select e.codigo_empresa,"),
        QStringLiteral("       '('||to_char(e.codigo_empresa,'09')||') '||e.razao_social razao_social,"),
        QStringLiteral("       e.tipo_pessoa"),
        QStringLiteral("  from talvo_fis.empresa e"),
        QStringLiteral(" where talvo.permissao_empresa(e.codigo_empresa) = 1"),
        QStringLiteral("   and not exists (select 1"),
        QStringLiteral("                     from talvo_fis.filial f"),
        QStringLiteral("                    where f.codigo_empresa_filial = e.codigo_empresa"),
        QStringLiteral("                      and f.codigo_empresa <> e.codigo_empresa)"),
        QStringLiteral(" order by 2"),
    };
}

QStringList declarantNatures()
{
    return {
        QStringLiteral("select codigo, (codigo||' - '||descricao) descricao"),
        QStringLiteral("  from talvo_fis.v_natureza_declarante_dirf"),
    };
}

QStringList activeBranches()
{
    // The head company itself comes back only if it has an active row of its own in the branch
    // table.
    return {
        QStringLiteral("select codigo_empresa_filial"),
        QStringLiteral("  from talvo_fis.filial"),
        QStringLiteral(" where codigo_empresa = :codigo_empresa"),
        QStringLiteral("   and ativo = 1"),
        QStringLiteral(" order by codigo_empresa_filial"),
    };
}

QString branchLookup()
{
    // The quoted aliases keep their capitals, blanks and accents as column names.
    return QStringLiteral("select f.codigo_empresa_filial \"Empresa\",\n"
                          "       '('||to_char(f.codigo_empresa_filial,'09')||')'||e.razao_social \"Razão Social\"\n"
                          "  from talvo_fis.filial f, talvo_fis.empresa e\n"
                          " where e.codigo_empresa = f.codigo_empresa_filial\n"
                          "   and f.ativo = 1\n"
                          "   and f.codigo_empresa = :codigo_empresa\n"
                          " order by f.codigo_empresa_filial");
}

QString taxTypeLookup()
{
    // The added row has code 0, the value at which the generator's tax type filter lets every row
    // through. Sorting by the code puts it ahead of the positive ones.
    return QStringLiteral("select codigo_tipo_imposto \"Código\", descricao \"Descrição\"\n"
                          "  from talvo_fis.tipo_imposto\n"
                          " where retencao_fonte = 1\n"
                          "union all\n"
                          "select 0, '<Todos>' from dual\n"
                          " order by 1");
}

QString supplierLookup()
{
    // Code 0 stands for all suppliers here. A real choice is a supplier code, not the entity id
    // that the generator filters by; supplierEntity() translates it.
    return QStringLiteral("select codigo_fornecedor \"Código\", razao_social \"Nome\"\n"
                          "  from talvo_mat.fornecedor\n"
                          " where situacao = 'A'\n"
                          "union all\n"
                          "select 0, '<Todos>' from dual\n"
                          " order by 1");
}

QString responsibleLookup()
{
    // The inner query cleans the document and phone once, and the outer one splits the phone into
    // area code and number. The last UNION ALL adds the company itself, which may have no active
    // branch row of its own; a duplicate does no harm inside IN. Both places use the same
    // :codigo_empresa.
    return QStringList{
        QStringLiteral("select r.codigo_funcionario \"Código\", r.nome \"Descrição\", r.cpf \"CPF\","),
        QStringLiteral("       %1 \"DDD\", %2 \"Telefone\"")
            .arg(sql::dddFone(QStringLiteral("r.fone")), sql::numeroFone(QStringLiteral("r.fone"), 3)),
        QStringLiteral("  from (select f.codigo_funcionario, f.nome, %1 cpf, %2 fone")
            .arg(sql::limpaDocumento(QStringLiteral("e.cpf_cnpj"), QStringLiteral("11")),
                 sql::limpaFone(QStringLiteral("e.fone"))),
        QStringLiteral("          from talvo_rh.funcionario f, talvo_ven.entidade e"),
        QStringLiteral("         where e.id_entidade = f.id_entidade"),
        QStringLiteral("           and e.tipo_entidade = 'F'"),
        QStringLiteral("           and f.situacao = 'A'"),
        QStringLiteral("           and f.codigo_empresa in (select fi.codigo_empresa_filial"),
        QStringLiteral("                                      from talvo_fis.filial fi"),
        QStringLiteral("                                     where fi.codigo_empresa = :codigo_empresa"),
        QStringLiteral("                                       and fi.ativo = 1"),
        QStringLiteral("                                    union all"),
        QStringLiteral("                                    select :codigo_empresa from dual)) r"),
        QStringLiteral(" order by r.codigo_funcionario"),
    }
        .join(u'\n');
}

QStringList taxType()
{
    // The row comes back even when the tax is not withheld, with a null flag read as 0, so an
    // unknown code (no row) differs from an unsuitable one.
    return {
        QStringLiteral("select codigo_tipo_imposto, nvl(retencao_fonte,0) retencao_fonte, descricao"),
        QStringLiteral("  from talvo_fis.tipo_imposto"),
        QStringLiteral(" where codigo_tipo_imposto = :codigo_tipo_imposto"),
    };
}

QStringList supplier()
{
    // There is no condition on situacao: an inactive supplier is still found, and its state is
    // returned.
    return {
        QStringLiteral("select codigo_fornecedor, situacao, razao_social"),
        QStringLiteral("  from talvo_mat.fornecedor"),
        QStringLiteral(" where codigo_fornecedor = :codigo_fornecedor"),
    };
}

QStringList responsible()
{
    // The left join keeps an employee without an entity, with null type, CPF and phone. The same
    // code can occur in several companies, which gives one row for each, lowest company first.
    return {
        QStringLiteral("select r.codigo_funcionario, r.nome, r.situacao, r.tipo_entidade, r.cpf,"),
        QStringLiteral("       %1 ddd, %2 telefone")
            .arg(sql::dddFone(QStringLiteral("r.fone")), sql::numeroFone(QStringLiteral("r.fone"), 3)),
        QStringLiteral("  from (select f.codigo_empresa, f.codigo_funcionario, f.nome, f.situacao, e.tipo_entidade,"),
        QStringLiteral("               %1 cpf, %2 fone")
            .arg(sql::limpaDocumento(QStringLiteral("e.cpf_cnpj"), QStringLiteral("11")),
                 sql::limpaFone(QStringLiteral("e.fone"))),
        QStringLiteral("          from talvo_rh.funcionario f"),
        QStringLiteral("          left join talvo_ven.entidade e on e.id_entidade = f.id_entidade"),
        QStringLiteral("         where f.codigo_funcionario = :codigo_funcionario) r"),
        QStringLiteral(" order by r.codigo_empresa"),
    };
}

QStringList layout()
{
    // The choice of layout rests with the database function; the reference year is its first
    // argument and the calendar year its second.
    return {
        QStringLiteral("select talvo_fis.leiaute_dirf(:ano_referencia, :ano_calendario) leiaute"),
        QStringLiteral("  from talvo.dual"),
    };
}

QStringList supplierEntity()
{
    return {QStringLiteral("select id_entidade"), QStringLiteral("  from talvo_mat.fornecedor"),
            QStringLiteral(" where codigo_fornecedor = :codigo_fornecedor")};
}

} // namespace formsql

} // namespace dirf

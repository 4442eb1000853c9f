/*
 * Supplies the two halves of one invoice listing: the statement, as a list of lines, and the page
 * layout that shows its rows. The layout's data fields name the statement's columns in upper case,
 * so an alias renamed in one half must be renamed in the other. Nothing here runs the query or
 * binds its parameters. Positions are in millimetres, and the right-hand items are measured back
 * from the usable page width.
 */
#include "conferencianotaentrada.h"

#include <report/columntable.h>
#include <report/datafield.h>
#include <report/imagebox.h>
#include <report/label.h>
#include <report/line.h>
#include <report/report.h>
#include <report/systemvalue.h>

namespace dirf {

namespace conferencianota {

// Invoices are picked with "exists" rather than a join on the tax lines, so an invoice with two
// matching lines is still listed once. The company name is joined on the invoice's own company, so
// a branch's invoice shows the branch.
QStringList sql()
{
    // The brackets around the company test matter: without them the "or" would let the head
    // company's invoices past the year and tax conditions. When gerar_dirf_fornecedores is
    // anything but 1, or null, that condition holds for no row and the list is empty.
    return {
        QStringLiteral("select ne.codigo_empresa,"),
        QStringLiteral("       ne.nota_entrada,"),
        QStringLiteral("       ne.data_emissao,"),
        QStringLiteral("       ne.data_entrada,"),
        QStringLiteral("       ne.valor_total,"),
        QStringLiteral("       '(' || ne.codigo_empresa || ') - ' || e.razao_social razao_social_empresa,"),
        QStringLiteral("       '(' || ne.codigo_fornecedor || ') - ' || f.razao_social razao_social_fornecedor,"),
        QStringLiteral("       extract(year from ne.data_livro) ano_base"),
        QStringLiteral("  from talvo_mat.nota_entrada ne"),
        QStringLiteral("  join talvo_fis.empresa e on e.codigo_empresa = ne.codigo_empresa"),
        QStringLiteral("  join talvo_mat.fornecedor f on f.codigo_fornecedor = ne.codigo_fornecedor"),
        QStringLiteral(" where (ne.codigo_empresa = :codigo_empresa"),
        QStringLiteral("        or ne.codigo_empresa in (select fi.codigo_empresa_filial"),
        QStringLiteral("                                   from talvo_fis.filial fi"),
        QStringLiteral("                                  where fi.codigo_empresa = :codigo_empresa"),
        QStringLiteral("                                    and fi.ativo = 1))"),
        QStringLiteral("   and :gerar_dirf_fornecedores = 1"),
        QStringLiteral("   and extract(year from ne.data_livro) = :ano_base"),
        QStringLiteral("   and exists (select 1"),
        QStringLiteral("                 from talvo_mat.tributacao_entrada te"),
        QStringLiteral("                where te.sequencial_nota_entrada = ne.sequencial_nota_entrada"),
        QStringLiteral("                  and te.codigo_tipo_imposto = 5"),
        QStringLiteral("                  and te.id_tipo_retencao_irrf is null)"),
        QStringLiteral(" order by ne.codigo_empresa, ne.data_emissao"),
    };
}

void layOut(report::Report &relatorio)
{
    relatorio.pageSetup().paper = QPageSize::A4;
    relatorio.pageSetup().orientation = QPageLayout::Portrait;
    relatorio.pageSetup().margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // Depends on the paper and orientation set above: A4 portrait is 210 wide, so 210 - 12.7
    // leaves 197.3.
    const double largura = relatorio.pageSetup().paperSize().width() - 2 * 6.35;

    report::Band &cabecalho = relatorio.pageHeader();
    cabecalho.setHeight(32);
    cabecalho.add<report::ImageBox>(QStringLiteral("ppImage1"), QRectF(0, 0, 40, 14)).setStretch(true);
    auto &titulo = cabecalho.add<report::Label>(QStringLiteral("ppLabelTitulo"), QRectF(45, 0, largura - 45, 7),
                                                QStringLiteral("Relação de Notas Entrada p/ Correção (IRRF)"));
    titulo.setFont(report::font(12, true));
    titulo.setAlignment(Qt::AlignRight);
    cabecalho.add<report::Label>(QStringLiteral("ppLabelEmpresa"), QRectF(0, 17, 18, 5), QStringLiteral("Empresa:"))
        .setFont(report::font(9, true));
    cabecalho
        .add<report::DataField>(QStringLiteral("ppDBTextEmpresa"), QRectF(19, 17, 130, 5),
                                QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
        .setFont(report::font(9));
    cabecalho
        .add<report::Label>(QStringLiteral("ppLabelAnoBase"), QRectF(largura - 40, 17, 20, 5),
                            QStringLiteral("Ano Base"))
        .setFont(report::font(9, true));
    // The "0" mask has no grouping separator, unlike the value column's, so a year such as 2024
    // prints as plain digits.
    auto &ano = cabecalho.add<report::DataField>(QStringLiteral("ppDBTextAnoBase"), QRectF(largura - 18, 17, 18, 5),
                                                 QStringLiteral("ANO_BASE"), QStringLiteral("0"));
    ano.setFont(report::font(9));
    ano.setAlignment(Qt::AlignRight);
    // One table drives both headings and values, which keeps them aligned. Each column starts
    // after the previous one ends (70 + 98 = 168, next at 170), and the last ends at 197, just
    // inside the 197.3 available.
    const report::ColumnTable colunas{
        {u"Emissão", u"DATA_EMISSAO", 0, 20},
        {u"Entrada", u"DATA_ENTRADA", 22, 20},
        {u"Nota Entrada", u"NOTA_ENTRADA", 44, 22, Qt::AlignRight},
        {u"Fornecedor", u"RAZAO_SOCIAL_FORNECEDOR", 70, 98},
        {u"Valor", u"VALOR_TOTAL", 170, 27, Qt::AlignRight, u"#,##0.00"},
    };
    // Headings from 25 to 30 leave room for the rule at 30.5 within the 32 of the band; moving one
    // means checking the others.
    colunas.addHeadings(cabecalho, u"ppTitulo", 25, 5, report::font(8, true));
    cabecalho.add<report::Line>(QStringLiteral("ppLineCabecalho"), QRectF(0, 30.5, largura, 1));

    report::Band &detalhe = relatorio.detail();
    detalhe.setHeight(5);
    // 0.5 + 4 stays inside the band's height of 5.
    colunas.addValues(detalhe, u"ppDB", 0.5, 4, report::font(8));

    report::Band &rodape = relatorio.pageFooter();
    rodape.setHeight(8);
    rodape.add<report::Line>(QStringLiteral("ppLineRodape"), QRectF(0, 0, largura, 1));
    rodape
        .add<report::Label>(QStringLiteral("ppLabelSistema"), QRectF(0, 2, 90, 5),
                            QStringLiteral("Talvo - Sistemas Corporativos"))
        .setFont(report::font(7));
    // The right-hand pieces are set back from largura with a gap of 1 between label and value: the
    // label ends at -48 and its date starts at -47, the page label ends at -13 and its number
    // starts at -12.
    rodape
        .add<report::Label>(QStringLiteral("ppLabelEmissao"), QRectF(largura - 62, 2, 14, 5),
                            QStringLiteral("Emissão:"))
        .setFont(report::font(7));
    rodape
        .add<report::SystemValue>(QStringLiteral("ppSystemVariableData"), QRectF(largura - 47, 2, 20, 5),
                                  report::SystemValue::Kind::PrintDate)
        .setFont(report::font(7));
    rodape.add<report::Label>(QStringLiteral("ppLabelPagina"), QRectF(largura - 22, 2, 9, 5), QStringLiteral("Pag.:"))
        .setFont(report::font(7));
    auto &pagina =
        rodape.add<report::SystemValue>(QStringLiteral("ppSystemVariablePagina"), QRectF(largura - 12, 2, 12, 5),
                                        report::SystemValue::Kind::PageNumber);
    pagina.setFont(report::font(7));
    pagina.setAlignment(Qt::AlignRight);
}

} // namespace conferencianota

} // namespace dirf

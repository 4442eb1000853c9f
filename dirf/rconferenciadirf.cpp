/*
 * Lays out and feeds a landscape report of withheld taxes per invoice. The form's constructor
 * creates the query, wraps it in a pipeline, has the bands built in code and connects the two, but
 * does not open the query or set its parameters. Rows then pass from the query through the
 * pipeline into three nested groups, tax, company and retention code, with sums at the retention,
 * tax and report levels. One column table places headings, values and sums alike, and the sort
 * order of the statement has to agree with the nesting of the groups. The logo is loaded only when
 * printing starts.
 */
#include "rconferenciadirf.h"

#include <frame/rotinas.h>

#include <db/query.h>
#include <report/checkbox.h>
#include <report/columntable.h>
#include <report/datafield.h>
#include <report/imagebox.h>
#include <report/label.h>
#include <report/line.h>
#include <report/querypipeline.h>
#include <report/report.h>
#include <report/sumfield.h>
#include <report/systemvalue.h>

namespace dirf {

// A QPointer turns null by itself when the form is deleted, so test it before use.
QPointer<TF_RConferenciaDIRF> F_RConferenciaDIRF;

namespace {

// The part after the semicolon formats negative amounts; both parts keep two decimals.
constexpr QStringView formatoValor = u"#,0.00;-#,0.00";

QStringList relatorioSql()
{
    // Null or 0 in `codigo_fornecedor` or `codigo_tipo_imposto` switches that filter off, while
    // both dates are needed: a null bound makes the BETWEEN match no row. The companies come from
    // the `clausula_in` rows with key 1, which must be in place before the query opens; without
    // them the result is empty. The ORDER BY keeps the rows of each group together. Its CASE
    // yields NULL for every row unless `totaliza_mes_ano` is 1, so the month affects the order
    // only then, ranking before the retention code.
    return {
        QStringLiteral("select v.codigo_empresa,"),
        QStringLiteral("       v.razao_social_empresa,"),
        QStringLiteral("       v.nota_entrada,"),
        QStringLiteral("       v.sequencial_nota_entrada,"),
        QStringLiteral("       v.data_base_dirf,"),
        QStringLiteral("       v.data_entrada,"),
        QStringLiteral("       v.data_livro,"),
        QStringLiteral("       v.data_emissao,"),
        QStringLiteral("       v.data_vencimento,"),
        QStringLiteral("       v.data_pagamento,"),
        QStringLiteral("       v.data_primeiro_pg_nota,"),
        QStringLiteral("       v.codigo_fornecedor,"),
        QStringLiteral("       v.cgc,"),
        QStringLiteral("       v.razao_social,"),
        QStringLiteral("       v.codigo_retencao,"),
        QStringLiteral("       v.tipo_database_retencao,"),
        QStringLiteral("       v.descricao_imposto,"),
        QStringLiteral("       v.codigo_tipo_imposto,"),
        QStringLiteral("       v.base_calculo,"),
        QStringLiteral("       v.imposto_creditado,"),
        QStringLiteral(
            "       talvo_mat.pkg_nota_entrada.vencimentos_nota(v.sequencial_nota_entrada) vencimentos_nota,"),
        QStringLiteral("       trim(user) usuario,"),
        QStringLiteral("       v.database_retencao ordenacao,"),
        QStringLiteral("       to_char(v.database_retencao, 'YYYY/MM') ordenacao_quebra,"),
        QStringLiteral(
            "       to_char(v.database_retencao, 'MONTH') || '/ ' || to_char(v.database_retencao, 'YYYY') totaliza_mes_ano"),
        QStringLiteral("  from talvo_fis.v_relacao_dirf v"),
        QStringLiteral(" where v.database_retencao is not null"),
        QStringLiteral("   and v.database_retencao between :data_inicial and :data_final"),
        QStringLiteral("   and (nvl(:codigo_fornecedor, 0) = 0 or v.codigo_fornecedor = :codigo_fornecedor)"),
        QStringLiteral("   and (nvl(:codigo_tipo_imposto, 0) = 0 or v.codigo_tipo_imposto = :codigo_tipo_imposto)"),
        QStringLiteral("   and v.codigo_empresa in (select c.numero from talvo.clausula_in c where c.chave = 1)"),
        QStringLiteral(" order by v.codigo_tipo_imposto,"),
        QStringLiteral("          v.codigo_empresa,"),
        QStringLiteral("          case when :totaliza_mes_ano = 1 then to_char(v.database_retencao, 'YYYY/MM') end,"),
        QStringLiteral("          v.codigo_retencao,"),
        QStringLiteral("          v.database_retencao,"),
        QStringLiteral("          v.nota_entrada"),
    };
}

// The detail's columns, 1 mm apart; the headings stand over them in the
// company's header.
const report::ColumnTable &colunas()
{
    // The two numbers are left edge and width in millimetres. Each left edge is the previous left
    // plus its width plus 1: 0 + 12 + 1 = 13, then 13 + 17 + 1 = 31. Widening a column therefore
    // means moving every later one, and the last ends at 262 + 20 = 282. The table is built on the
    // first call and shared afterwards, so the returned reference stays valid.
    static const report::ColumnTable tabela{
        {u"No Nota", u"NOTA_ENTRADA", 0, 12, Qt::AlignRight},
        {u"Data Período", u"ORDENACAO", 13, 17},
        {u"Fornecedor", u"CODIGO_FORNECEDOR", 31, 16, Qt::AlignRight},
        {u"CPF/CNPJ", u"CGC", 48, 26},
        {u"Razão Social", u"RAZAO_SOCIAL", 75, 41},
        {u"Retenção", u"CODIGO_RETENCAO", 117, 13, Qt::AlignRight},
        {u"Emissão", u"DATA_EMISSAO", 131, 15},
        {u"Entrada", u"DATA_ENTRADA", 147, 15},
        {u"Data Livro", u"DATA_LIVRO", 163, 15},
        {u"Venc. Parcelas Título", u"VENCIMENTOS_NOTA", 179, 33},
        {u"Pagamento Imposto", u"DATA_PAGAMENTO", 213, 27},
        {u"Base Cálculo", u"BASE_CALCULO", 241, 20, Qt::AlignRight, formatoValor},
        {u"Valor Imposto", u"IMPOSTO_CREDITADO", 262, 20, Qt::AlignRight, formatoValor},
    };
    return tabela;
}

// The band keeps the label; the returned reference lets the caller store its address in the form.
report::Label &rotulo(report::Band &band, const QString &name, const QRectF &rect, const QString &text,
                      const QFont &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto &label = band.add<report::Label>(name, rect, text);
    label.setFont(font);
    label.setAlignment(alignment);
    return label;
}

// "Base Cálculo" and "Valor Imposto" sums of a band, under their columns.
void somas(report::Band &band, const QString &prefixo, double topo, bool negrito)
{
    // Positions are looked up by field name, so the sums follow when a column moves in the table.
    // The prefix keeps the names apart between bands, as in "ppSubTotalBASE_CALCULO" and
    // "ppTotalBASE_CALCULO".
    for (const QStringView campo : {u"BASE_CALCULO", u"IMPOSTO_CREDITADO"}) {
        auto &soma = band.add<report::SumField>(prefixo + campo.toString(),
                                                report::ColumnTable::span(colunas().column(campo), topo, 4),
                                                campo.toString(), formatoValor.toString());
        soma.setFont(report::font(7, negrito));
        soma.setAlignment(Qt::AlignRight);
    }
}

// Builds every band once, with positions in millimetres, and fills the form's pointers to the
// logo, the parameter labels and the check box. Those pointers are unset until this has run.
// Groups are added from the outermost to the innermost.
void monta(TF_RConferenciaDIRF &form, report::Report &relatorio)
{
    relatorio.pageSetup().paper = QPageSize::A4;
    relatorio.pageSetup().orientation = QPageLayout::Landscape;
    relatorio.pageSetup().margins = QMarginsF(6.35, 6.35, 6.35, 12.192);
    relatorio.setAllowPrintToFile(true);
    relatorio.setDeviceType(report::DeviceType::Screen);
    // Taken after paper and orientation are set. The left and right margins are 6.35 each, so a
    // width of 297 leaves 284.3, enough for the columns, which end at 282. Elements aligned to the
    // right edge are placed from this value.
    const double largura = relatorio.pageSetup().paperSize().width() - 2 * 6.35;

    // Page header: logo, title, the parameters of the click, report code.
    report::Band &cabecalho = relatorio.pageHeader();
    cabecalho.setHeight(36);
    // Added without a picture; `RB_RelatorioBeforePrint` supplies it.
    form.ppImage1 = &cabecalho.add<report::ImageBox>(QStringLiteral("ppImage1"), QRectF(0, 0, 45, 15));
    form.ppImage1->setStretch(true);
    rotulo(cabecalho, QStringLiteral("ppLabelTitulo"), QRectF(60, 0, largura - 60, 8),
           QStringLiteral("Relatório Conferência DIRF"), report::font(14, true), Qt::AlignRight);
    const QFont negrito = report::font(8, true);
    const QFont normal = report::font(8);
    // Ties a caption to the name of its value label and to the form member that will point at that
    // label, so one loop can create all the pairs.
    struct Parametro {
        const char16_t *titulo;
        const char16_t *nome;
        report::Label *TF_RConferenciaDIRF::*membro;
    };
    const Parametro parametros[] = {
        {u"Empresa Contribuinte:", u"ppLbEmpresa", &TF_RConferenciaDIRF::ppLbEmpresa},
        {u"Filiais:", u"ppLbl_Filiais", &TF_RConferenciaDIRF::ppLbl_Filiais},
        {u"Tipo Imposto:", u"ppLbTipoImposto", &TF_RConferenciaDIRF::ppLbTipoImposto},
        {u"Fornecedor:", u"ppLbFornecedor", &TF_RConferenciaDIRF::ppLbFornecedor},
        {u"Período:", u"ppLbPeriodo", &TF_RConferenciaDIRF::ppLbPeriodo},
    };
    double topo = 16;
    // The tops run 16, 19.6, 23.2, 26.8 and 30.4. Another entry would start at 34 and run into the
    // line at 35, so the header height and that line would have to move with it.
    for (const Parametro &parametro : parametros) {
        // `mid(4)` drops "ppLb" from the value label's name: "ppLbTipoImposto" gets the caption
        // "ppLabelTipoImposto", and "ppLbl_Filiais" gets "ppLabell_Filiais".
        rotulo(cabecalho, QStringLiteral("ppLabel") + QString::fromUtf16(parametro.nome).mid(4), QRectF(0, topo, 38, 4),
               QString::fromUtf16(parametro.titulo), negrito);
        // The value label starts empty; its text is meant to be set through the form member before
        // printing.
        form.*parametro.membro =
            &rotulo(cabecalho, QString::fromUtf16(parametro.nome), QRectF(39, topo, 180, 4), QString(), normal);
        topo += 3.6;
    }
    // The box starts 50 from the right edge and is 3.5 wide, which leaves 1.5 before its caption
    // at 45.
    form.myCheckBox1 =
        &cabecalho.add<report::CheckBox>(QStringLiteral("myCheckBox1"), QRectF(largura - 50, 30, 3.5, 3.5));
    rotulo(cabecalho, QStringLiteral("ppLabelTotalizaMesAno"), QRectF(largura - 45, 29.8, 45, 4),
           QStringLiteral("Totalizar por Mês/Ano"), normal);
    rotulo(cabecalho, QStringLiteral("ppLabelCodigo"), QRectF(largura - 30, 10, 30, 5), QStringLiteral("FIS004"),
           report::font(9, true), Qt::AlignRight);
    // Below the last parameter's text (its label ends at 34.4).
    cabecalho.add<report::Line>(QStringLiteral("ppLineCabecalho"), QRectF(0, 35, largura, 1));

    // Group 1: the tax.
    report::Group &imposto = relatorio.addGroup(QStringLiteral("DESCRICAO_IMPOSTO"));
    imposto.header().setHeight(6);
    rotulo(imposto.header(), QStringLiteral("ppLabelImposto"), QRectF(0, 1.5, 19, 4), QStringLiteral("Imposto:"),
           report::font(9, true));
    imposto.header()
        .add<report::DataField>(QStringLiteral("ppDBDescricaoImposto"), QRectF(20, 1.5, 120, 4),
                                QStringLiteral("DESCRICAO_IMPOSTO"))
        .setFont(report::font(9, true));

    // Group 2: the company, with the column headings.
    report::Group &empresa = relatorio.addGroup(QStringLiteral("CODIGO_EMPRESA"));
    empresa.header().setHeight(11);
    rotulo(empresa.header(), QStringLiteral("ppLabelEmpresa"), QRectF(0, 1, 19, 4), QStringLiteral("Empresa:"),
           negrito);
    empresa.header()
        .add<report::DataField>(QStringLiteral("ppDBRazaoSocialEmpresa"), QRectF(20, 1, 150, 4),
                                QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
        .setFont(normal);
    // The headings take 6 to 10 of the header's 11, leaving room for the line at 10.5. They come
    // from the same table as the detail values, so the two cannot drift apart.
    colunas().addHeadings(empresa.header(), u"ppTitulo", 6, 4, report::font(6.5, true));
    empresa.header().add<report::Line>(QStringLiteral("ppLineTitulos"), QRectF(0, 10.5, largura, 0.5));

    // Group 3: the retention code, footer only.
    report::Group &retencao = relatorio.addGroup(QStringLiteral("CODIGO_RETENCAO"));
    retencao.footer().setHeight(5);
    rotulo(retencao.footer(), QStringLiteral("ppLabelSubTotal"), QRectF(75, 0.5, 30, 4),
           QStringLiteral("SubTotal Retenção"), report::font(7, true));
    {
        // Placed with the span of the detail's own code column, so the code stands right under the
        // values it subtotals.
        auto &codigo = retencao.footer().add<report::DataField>(
            QStringLiteral("ppDBSubTotalRetencao"),
            report::ColumnTable::span(colunas().column(u"CODIGO_RETENCAO"), 0.5, 4), QStringLiteral("CODIGO_RETENCAO"));
        codigo.setFont(report::font(7, true));
        codigo.setAlignment(Qt::AlignRight);
    }
    somas(retencao.footer(), QStringLiteral("ppSubTotal"), 0.5, true);

    // Detail: one line per tax of an invoice.
    report::Band &detalhe = relatorio.detail();
    detalhe.setHeight(4);
    // Values occupy 0.3 to 3.8 of the 4 high row; a larger font needs both heights raised.
    colunas().addValues(detalhe, u"ppDB", 0.3, 3.5, report::font(7));

    // Footers: the tax's total; the company's footer stays empty.
    imposto.footer().setHeight(7);
    // Starts at 175 and runs to the right edge, above the sums, which begin at 1.5.
    imposto.footer().add<report::Line>(QStringLiteral("ppLineTotalImposto"), QRectF(175, 0.5, largura - 175, 0.5));
    rotulo(imposto.footer(), QStringLiteral("ppLabelTotalImposto"), QRectF(75, 1.5, 30, 4),
           QStringLiteral("Total Imposto"), report::font(7, true));
    somas(imposto.footer(), QStringLiteral("ppTotalImposto"), 1.5, true);

    // Repeats the layout of the tax footer, but its sums cover the whole report.
    report::Band &resumo = relatorio.summary();
    resumo.setHeight(7);
    resumo.add<report::Line>(QStringLiteral("ppLineTotal"), QRectF(175, 0.5, largura - 175, 0.5));
    rotulo(resumo, QStringLiteral("ppLabelTotal"), QRectF(75, 1.5, 30, 4), QStringLiteral("Total"),
           report::font(8, true));
    somas(resumo, QStringLiteral("ppTotal"), 1.5, true);

    // Page footer.
    report::Band &rodape = relatorio.pageFooter();
    rodape.setHeight(6);
    rodape.add<report::Line>(QStringLiteral("ppLineRodape"), QRectF(0, 0, largura, 1));
    rotulo(rodape, QStringLiteral("ppLabelSistema"), QRectF(0, 1.5, 50, 4), QStringLiteral("CORVANTA Software"),
           report::font(7));
    rotulo(rodape, QStringLiteral("ppLabelUsuario"), QRectF(70, 1.5, 13, 4), QStringLiteral("Usuário:"),
           report::font(7));
    // The user name is a column of the statement, the database session's user, and not a value
    // held by the form.
    rodape.add<report::DataField>(QStringLiteral("ppDBUsuario"), QRectF(83, 1.5, 50, 4), QStringLiteral("USUARIO"))
        .setFont(report::font(7));
    rotulo(rodape, QStringLiteral("ppLabelEmissao"), QRectF(150, 1.5, 14, 4), QStringLiteral("Emissão:"),
           report::font(7));
    // Shows the moment of printing; minutes are written "nn" because "mm" stands for the month.
    rodape
        .add<report::SystemValue>(QStringLiteral("ppSystemVariableEmissao"), QRectF(164, 1.5, 30, 4),
                                  report::SystemValue::Kind::PrintDateTime, QStringLiteral("dd/mm/yyyy h:nn"))
        .setFont(report::font(7));
    auto &pagina =
        rodape.add<report::SystemValue>(QStringLiteral("ppSystemVariablePagina"), QRectF(largura - 40, 1.5, 40, 4),
                                        report::SystemValue::Kind::PageSetDescription);
    pagina.setFont(report::font(7));
    pagina.setAlignment(Qt::AlignRight);
}

} // namespace

TF_RConferenciaDIRF::TF_RConferenciaDIRF(QWidget *parent) : forms::TF_Print_Form(parent)
{
    setObjectName(QStringLiteral("F_RConferenciaDIRF"));
    setWindowTitle(QStringLiteral("Relatório Conferência DIRF"));

    // The form is the query's parent and deletes it in its base destructor, after the form's own
    // members. The pipeline and the report, held by unique pointers, are thus gone before the
    // query they read from.
    Q_Relatorio = new db::Query(QStringLiteral("Data_Base"), this);
    Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->setSql(relatorioSql());

    ppDB_Relatorio = std::make_unique<report::QueryPipeline>(*Q_Relatorio);
    RB_Relatorio = std::make_unique<report::Report>();
    // Has to come before any printing, since the before-print handler dereferences `ppImage1`,
    // which is set here.
    monta(*this, *RB_Relatorio);
    RB_Relatorio->setPipeline(ppDB_Relatorio.get());
    // Capturing `this` works because the form owns the report, so the callback does not outlive
    // the form.
    RB_Relatorio->setBeforePrint([this] { RB_RelatorioBeforePrint(); });
}

// Defined here, where the report types are complete, as the unique pointers need in order to
// delete them.
TF_RConferenciaDIRF::~TF_RConferenciaDIRF() = default;

void TF_RConferenciaDIRF::RB_RelatorioBeforePrint()
{
    // The tag marks that the logo was already requested: 0 is not yet, anything else is done. A
    // hidden image leaves the tag alone, so the logo can still load in a later print once the
    // image is visible.
    if (!ppImage1->isVisible() || ppImage1->tag() != 0)
        return;
    // Set before the attempt, so a failed load is not repeated on every print of this form.
    ppImage1->setTag(1);
    // LogotipoEmpresa answers nothing for any failure: the image stays empty.
    if (const auto logo = frame::LogotipoEmpresa())
        ppImage1->setImage(*logo);
}

} // namespace dirf

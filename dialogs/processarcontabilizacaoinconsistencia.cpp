/*
 * Shows the accounting inconsistencies in a grid and prints them as a report. One query feeds
 * both: the grid reads it through a data source and the report through a pipeline, so they work on
 * the same rows. The constructor builds the widgets, lays out the report, opens the query and then
 * stores the company and period texts. Those texts reach the report only when printing starts,
 * through a callback that finds the two labels by name.
 */
#include "processarcontabilizacaoinconsistencia.h"

#include <frame/libraryformat.h>
#include <frame/rotinas.h>

#include <db/query.h>
#include <report/columntable.h>
#include <report/label.h>
#include <report/line.h>
#include <report/memo.h>
#include <report/querypipeline.h>
#include <report/report.h>
#include <report/systemvalue.h>
#include <ui/datasource.h>
#include <ui/pictures.h>
#include <ui/tablegrid.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace dialogs {

// A QPointer turns null by itself when the form is destroyed, so it does not keep a stale address.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

// Positions are relative to the band that holds the component. The names given here are also
// lookup keys: RelatorioBeforePrint finds pplbEmpresa and pplbPeriodo by them, so a rename must be
// made in both places.
void layOutReport(report::Report &relatorio)
{
    relatorio.pageSetup().paper = QPageSize::A4;
    relatorio.pageSetup().orientation = QPageLayout::Portrait;
    relatorio.pageSetup().margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    // The usable width is the paper less the left and right margins. For A4, 210 mm wide, that is
    // 210 - 12.7 = 197.3, and what is aligned to the right edge is measured from it.
    const double width = relatorio.pageSetup().paperSize().width() - 2 * 6.35;

    report::Band &header = relatorio.pageHeader();
    // The 30 units are used from top to bottom: title 0 to 7, company 10 to 15, period 15 to 20,
    // column headings 23 to 28, and the rule at 28.5. Anything added or made taller has to fit
    // this stack.
    header.setHeight(30);
    auto &title = header.add<report::Label>(QStringLiteral("ppLabelTitulo"), QRectF(0, 0, width, 7),
                                            QStringLiteral("Relação Inconsistências Contabilização"));
    title.setFont(report::font(12, true));
    title.setAlignment(Qt::AlignRight);
    header.add<report::Label>(QStringLiteral("ppLabelEmpresa"), QRectF(0, 10, 18, 5), QStringLiteral("Empresa:"))
        .setFont(report::font(9, true));
    // The dash is a placeholder that RelatorioBeforePrint replaces with the company name.
    header.add<report::Label>(QStringLiteral("pplbEmpresa"), QRectF(19, 10, width - 19, 5), QStringLiteral("-"))
        .setFont(report::font(9));
    header.add<report::Label>(QStringLiteral("ppLabelPeriodo"), QRectF(0, 15, 18, 5), QStringLiteral("Período:"))
        .setFont(report::font(9, true));
    header.add<report::Label>(QStringLiteral("pplbPeriodo"), QRectF(19, 15, width - 19, 5), QStringLiteral("-"))
        .setFont(report::font(9));
    // Wide enough for the host's usual kinds ("DUPLICATA A PAGAR") and
    // documents; the description takes the rest of the line.
    const report::ColumnTable columns{
        {u"Empresa", u"CODIGO_EMPRESA", 0, 14, Qt::AlignRight},
        {u"Data", u"DATA", 17, 17},
        {u"Chave", u"CHAVE", 35, 16, Qt::AlignRight},
        {u"Espécie", u"ESPECIE", 54, 36},
        {u"Documento", u"DOCUMENTO", 92, 30},
        {u"Descrição", u"DESCRICAO_ERRO", 124, width - 124},
    };
    // Headings and detail values are both placed from the same column table, so changing an offset
    // or width there moves the two together. The columns must not overlap: Chave, for example,
    // ends at 35 + 16 = 51 and Espécie starts at 54. The description starts at 124 and gets about
    // 73.3 units on A4.
    columns.addHeadings(header, u"ppHeading", 23, 5, report::font(8, true));
    header.add<report::Line>(QStringLiteral("ppLineCabecalho"), QRectF(0, 28.5, width, 1), report::Line::Position::Top);

    report::Band &detail = relatorio.detail();
    // Values sit 0.5 below the top and are 4 high, so they end at 4.5 and leave a small gap before
    // the next row.
    detail.setHeight(5);
    // The description stretches its line.
    for (const report::Column &column : columns.columns()) {
        if (column.field == u"DESCRICAO_ERRO") {
            // Takes the full DESCRICAO_ERRO field, not the shortened DESCRICAO that the grid
            // shows, so long texts print whole.
            detail
                .add<report::Memo>(QStringLiteral("ppDBMemoDescricao"), report::ColumnTable::span(column, 0.5, 4),
                                   column.field.toString())
                .setFont(report::font(8));
            // Skips the plain value below; without this the description would be placed twice.
            continue;
        }
        report::ColumnTable::addValue(detail, column, u"ppDB", 0.5, 4, report::font(8));
    }

    report::Band &footer = relatorio.pageFooter();
    footer.setHeight(8);
    footer.add<report::Line>(QStringLiteral("ppLineRodape"), QRectF(0, 0, width, 1), report::Line::Position::Top);
    footer
        .add<report::Label>(QStringLiteral("ppLabelSistema"), QRectF(0, 2, 90, 5),
                            QStringLiteral("Talvo - Sistemas Corporativos - RB"))
        .setFont(report::font(7));
    // "Pag.:" and its number side by side at the right edge.
    footer
        .add<report::Label>(QStringLiteral("ppLabelEmissao"), QRectF(width - 56, 2, 12, 5), QStringLiteral("Emissão:"))
        .setFont(report::font(7));
    // Footer items are placed back from the right edge: the caption spans width - 56 to width -
    // 44, the date width - 43 to width - 23, "Pag.:" width - 17 to width - 10, and the page number
    // fills the last 10.
    footer
        .add<report::SystemValue>(QStringLiteral("ppSystemVariableData"), QRectF(width - 43, 2, 20, 5),
                                  report::SystemValue::Kind::PrintDate)
        .setFont(report::font(7));
    footer.add<report::Label>(QStringLiteral("ppLabelPagina"), QRectF(width - 17, 2, 7, 5), QStringLiteral("Pag.:"))
        .setFont(report::font(7));
    auto &page = footer.add<report::SystemValue>(QStringLiteral("ppSystemVariablePagina"), QRectF(width - 10, 2, 10, 5),
                                                 report::SystemValue::Kind::PageNumber);
    page.setFont(report::font(7));
}

} // namespace

// The order matters: the data source needs the query, the grid needs the data source, and the
// report needs its pipeline. The query is opened only after these are connected.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : forms::TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    Q_Inconsistencia = new db::Query(QStringLiteral("Data_Base"), this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // Selects the description twice: whole as descricao_erro through i.*, for the report, and cut
    // to its first 250 characters as descricao, for the grid. Rows come sorted by date and then by
    // especie, which is the order on screen and on paper.
    Q_Inconsistencia->setSql(
        QStringList{QStringLiteral("select i.*,"), QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                    QStringLiteral("  from talvo_fis.inconsistencia_contabilizacao i"),
                    QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"), QStringLiteral(" ")});
    DS_Inconsistencia = new ui::DataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setQuery(Q_Inconsistencia);

    ToolButton1 = ToolBar1->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = new ui::ToolButton(ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setCaption(QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setPicture(ui::printerPicture());
    B_Imprime->setOnClick([this] { B_ImprimeClick(); });
    ToolBar1->addButton(B_Imprime);

    cxGrid1 = new ui::TableGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setColumns({
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 76},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 74},
        {QStringLiteral("Chave"), QStringLiteral("CHAVE"), 69},
        {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 126},
        {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 146},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 0},
    });
    cxGrid1->addFooterSummary({QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Total:,0")});
    cxGrid1->setDataSource(DS_Inconsistencia);
    clientLayout()->addWidget(cxGrid1);

    // The pipeline works on the grid's own query and not on a copy, so the query has to exist for
    // as long as the pipeline is used.
    Q_Relatorio = std::make_unique<report::QueryPipeline>(*Q_Inconsistencia);
    Relatorio = std::make_unique<report::Report>();
    layOutReport(*Relatorio);
    // The report receives a bare pointer while the form keeps ownership, so Q_Relatorio must not
    // be reset while Relatorio may still print.
    Relatorio->setPipeline(Q_Relatorio.get());
    Relatorio->setBeforePrint([this] { RelatorioBeforePrint(); });

    // The query is open from the form's creation on.
    Q_Inconsistencia->open();
    // Called by hand as the last step. If opening the query throws, the constructor ends before
    // this and the form is never completed.
    FormCreate();
}

// Defined here because destroying the unique_ptr members needs the complete report types, which
// this file includes.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = frame::NomeDaEmpresa(frame::EmpresaAtual().toDouble());
    // The server clock is read once for each end of the period.
    const QString &format = frame::libraryFormat().shortDateFormat;
    const QString from = frame::DataHoraServidor().toString(format);
    // Both ends come from the server's clock at this moment, so the period normally shows the same
    // day twice, joined by " a ". The text is stored once and does not change if the report is
    // printed later.
    sPeriodoContabil = from + QStringLiteral(" a ") + frame::DataHoraServidor().toString(format);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // The labels were added as report::Label in layOutReport, and the type asked for here has to
    // agree with that.
    Relatorio->component<report::Label>(QStringLiteral("pplbEmpresa")).setText(sEmpresaContabil);
    Relatorio->component<report::Label>(QStringLiteral("pplbPeriodo")).setText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Set on each click before print(), so the output goes to the printer whatever device type the
    // report had before.
    Relatorio->setDeviceType(report::DeviceType::Printer);
    Relatorio->print();
}

} // namespace dialogs

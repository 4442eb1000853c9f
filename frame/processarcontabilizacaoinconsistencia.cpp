/*
 * Builds a form that lists accounting inconsistencies. Rows flow from a query through a data
 * source into the grid, and the constructor wires that chain before it opens the query. FormCreate
 * runs last and fills the company and period texts through the shared routines, which run further
 * queries of their own. An error in any of these steps leaves the constructor as an exception.
 */
#include "processarcontabilizacaoinconsistencia.h"

#include "formatsettings.h"
#include "rotinas.h"

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/tablegrid.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// A QPointer turns null by itself once the form is destroyed, so test it before use.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    Q_Inconsistencia = new db::Query(QStringLiteral("Data_Base"), this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // The alias descricao holds the first 250 characters of descricao_erro, and the grid's
    // DESCRICAO column reads this alias. Renaming it here means changing the column list too.
    Q_Inconsistencia->setSql(QStringList{QStringLiteral("select i.*,"),
                                         QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                                         QStringLiteral("  from talvo_fis.inconsistencia_contabilizacao i"),
                                         QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                                         QStringLiteral(" ")});
    DS_Inconsistencia = new ui::DataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setQuery(Q_Inconsistencia);

    ToolButton1 = ToolBar1->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = new ui::ToolButton(ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setCaption(QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setPicture(style()->standardIcon(QStyle::SP_DriveFDIcon));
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
    // The grid gets its columns and its source while the query is still closed, so the open below
    // is what brings the rows in.
    cxGrid1->setDataSource(DS_Inconsistencia);
    clientLayout()->addWidget(cxGrid1);

    // The query is open from the form's creation on.
    Q_Inconsistencia->open();
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // The current company comes as an integer variant and the name look-up takes a double. A
    // current company of 0 gives "<Todas>" here.
    sEmpresaContabil = NomeDaEmpresa(EmpresaAtual().toDouble());
    // The server clock is read once for each end of the period.
    const QString &format = libraryFormat().shortDateFormat;
    // Both ends come from the server's present time, so the text shows the same date twice unless
    // midnight passes between the two reads.
    const QString from = DataHoraServidor().toString(format);
    sPeriodoContabil = from + QStringLiteral(" a ") + DataHoraServidor().toString(format);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
}

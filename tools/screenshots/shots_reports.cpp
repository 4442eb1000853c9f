// The report base forms and the export dialog.

#include "camera.h"
#include "shots.h"

#include <forms/numedit.h>
#include <forms/printform.h>
#include <forms/printform5.h>
#include <forms/relatorioexportar.h>

#include <db/query.h>
#include <report/report.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace screenshots {

namespace {

// A parameter form as descendants build them: a company, a year, an amount
// and branches, with the export button shown.
class DemoParameters : public forms::TF_Print_Form5
{
public:
    DemoParameters()
    {
        setWindowTitle(QStringLiteral("Relatório de Empresas"));
        // With minimum and maximum both pinned to 481 by 260, the rows added below cannot stretch
        // the window.
        setFixedSize(481, 260);
        auto *fields = new QFormLayout;
        fields->setContentsMargins(12, 12, 12, 12);
        fields->addRow(QStringLiteral("Empresa"), new QLineEdit(QStringLiteral("1 - TALVO TRANSPORTES LTDA"), this));
        auto *amount = new forms::TNumEdit(this);
        amount->setValue(1234567.89);
        fields->addRow(QStringLiteral("Valor mínimo"), amount);
        // Two lines of text, so the box holds 2 and 3 on separate rows.
        auto *branches = new QPlainTextEdit(QStringLiteral("2\n3"), this);
        fields->addRow(QStringLiteral("Filiais"), branches);
        // The layout was created without a parent; adding it here hands its ownership to the
        // client layout, while the fields already belong to the form.
        clientLayout()->addLayout(fields);
        B_Exportar->show();
    }
};

} // namespace

// Takes three pictures in turn. The parameter form stays alive throughout because the export
// dialog is opened through it.
void shotReportForms(Camera &camera)
{
    DemoParameters parameters;
    camera.take(&parameters, QStringLiteral("report_base_form"));

    forms::TF_Print_Form older;
    older.setWindowTitle(QStringLiteral("Relatório Conferência"));
    camera.take(&older, QStringLiteral("older_report_base_form"));

    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select codigo_empresa, razao_social from talvo_fis.empresa"));
    query.open();
    report::Report report;
    // The first lambda captures by reference, so form, query and report must outlive its run. The
    // last one tests the global pointer first, so a null dialog counts as not visible instead of
    // being dereferenced.
    camera.takeModal(
        QStringLiteral("export_dialog"), [&] { parameters.exportar_relatorio(query, report, 0); }, {},
        [] { return forms::F_RelatorioExportar && forms::F_RelatorioExportar->isVisible(); });
    parameters.close();
    older.close();
}

} // namespace screenshots

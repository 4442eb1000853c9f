/*
 * Runs one report from a request: it creates the report form, binds the query's parameters, opens
 * it, and then prints or previews. The form sits in the global F_RConferenciaDIRF for the length
 * of the call, and a guard deletes it on return or exception. Labels are filled only once the
 * query has shown a row, and both outputs use the same report object.
 */
#include "checkingreport.h"

#include <dirf/abandon.h>
#include <dirf/formrelease.h>
#include <dirf/rconferenciadirf.h>
#include <forms/preview.h>

#include <base/error.h>
#include <base/finally.h>
#include <base/walltime.h>
#include <db/query.h>
#include <report/checkbox.h>
#include <report/label.h>
#include <report/report.h>
#include <ui/application.h>

#include <optional>

namespace dirf {

namespace {

// The report's period: calendar year `year` from its first to its last day.
struct Period {
    QDateTime first;
    QDateTime last;
    QString text;
};

// The library's date format writes a year with four digits, so another year
// forms no date: a conversion error.
Period periodOfYear(int year)
{
    // 1000 and 9999 pass; 999 and 10000 throw.
    if (year < 1000 || year > 9999)
        throw talvo::Error(QStringLiteral("'01/01/%1' is not a valid date and time").arg(year));
    return {talvo::wallTime(QDate(year, 1, 1)), talvo::wallTime(QDate(year, 12, 31)),
            QStringLiteral("01/01/%1 à 31/12/%1").arg(year)};
}

} // namespace

void runCheckingReport(const CheckingReportRequest &request, QWidget *parent)
{
    // While the database works; the printer's dialog and the preview show
    // the normal cursor.
    std::optional<ui::HourglassCursor> hourglass(std::in_place);
    F_RConferenciaDIRF = new TF_RConferenciaDIRF;
    ui::Application::instance().own(F_RConferenciaDIRF);
    // Set up before anything that can throw, so a refused year, a failed open or the abandon below
    // still deletes the form and clears the pointer.
    const auto release = talvo::finally([] {
        delete F_RConferenciaDIRF.data();
        F_RConferenciaDIRF = nullptr;
    });
    TF_RConferenciaDIRF &report = *F_RConferenciaDIRF;

    db::Query &q = *report.Q_Relatorio;
    q.close();
    const Period period = periodOfYear(request.calendarYear);
    q.param(QStringLiteral("DATA_INICIAL")).setDateTime(period.first);
    q.param(QStringLiteral("DATA_FINAL")).setDateTime(period.last);
    q.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(request.taxTypeCode);
    q.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(request.supplierCode);
    // One value feeds both the query parameter and the report's check box, which keeps the printed
    // box in step with the data; at 0 the box is unchecked.
    const int totalByMonth = 0;
    q.param(QStringLiteral("TOTALIZA_MES_ANO")).setInteger(totalByMonth);
    q.open();
    // Ended before the row test, so the message about missing data also appears without the
    // hourglass.
    hourglass.reset();
    if (q.eof())
        abandon(ui::MessageKind::Information,
                QStringLiteral("Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!."));

    report.ppLbEmpresa->setText(request.company);
    report.ppLbl_Filiais->setText(request.branches.join(u','));
    report.ppLbPeriodo->setText(period.text);
    report.ppLbTipoImposto->setText(request.taxTypeText);
    report.ppLbFornecedor->setText(request.supplierText);
    report.myCheckBox1->setChecked(totalByMonth == 1);

    report::Report &rb = *report.RB_Relatorio;
    if (request.print) {
        rb.setAllowPrintToFile(true);
        rb.setDeviceType(report::DeviceType::Printer);
        rb.print();
        return;
    }
    rb.setDeviceType(report::DeviceType::Screen);
    // Guards end in reverse order: the preview's first, then the query closes, and the form that q
    // was reached through is deleted last.
    const auto close = talvo::finally([&q] { q.close(); });
    auto *preview = new forms::TF_Preview(parent);
    const auto releasePreview = releasedAtEnd(preview);
    preview->Execute(rb);
}

} // namespace dirf

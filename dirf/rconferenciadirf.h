#pragma once

#include <forms/printform.h>

#include <QPointer>

#include <memory>

namespace db {
class Query;
}
namespace report {
class CheckBox;
class ImageBox;
class Label;
class QueryPipeline;
class Report;
} // namespace report

namespace dirf {

/// The checking report "Relatório Conferência DIRF" (FIS004): the withheld
/// taxes of supplier invoices of a period for the companies of scratch key 1,
/// grouped by tax, company and retention code. The DIRF form creates it for
/// one click, binds Q_Relatorio, fills the header labels and previews or
/// prints RB_Relatorio; the form itself is never shown.
class TF_RConferenciaDIRF : public forms::TF_Print_Form
{
    Q_OBJECT
public:
    explicit TF_RConferenciaDIRF(QWidget *parent = nullptr);
    ~TF_RConferenciaDIRF() override;

    /// Parameters DATA_INICIAL, DATA_FINAL, CODIGO_TIPO_IMPOSTO,
    /// CODIGO_FORNECEDOR (0 for all) and TOTALIZA_MES_ANO (1: by month).
    db::Query *Q_Relatorio;
    std::unique_ptr<report::QueryPipeline> ppDB_Relatorio;
    std::unique_ptr<report::Report> RB_Relatorio;
    report::ImageBox *ppImage1;
    report::Label *ppLbEmpresa;
    report::Label *ppLbl_Filiais;
    report::Label *ppLbPeriodo;
    report::Label *ppLbTipoImposto;
    report::Label *ppLbFornecedor;
    report::CheckBox *myCheckBox1;

    /// Puts the current company's logo into the header image, once per form;
    /// a logo that cannot be had leaves the image empty.
    void RB_RelatorioBeforePrint();
};

/// The report form during the DIRF form's click.
extern QPointer<TF_RConferenciaDIRF> F_RConferenciaDIRF;

} // namespace dirf

#pragma once

#include <forms/singleform5.h>

#include <QPointer>

#include <memory>

namespace db {
class Query;
}
namespace report {
class QueryPipeline;
class Report;
} // namespace report
namespace ui {
class DataSource;
class TableGrid;
} // namespace ui

namespace dialogs {

/// The list of the accounting inconsistencies that the host's database
/// recorded for an on-line accounting error, with its printed report.
/// Created by the error dialog for one error.
class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    /// The company and period printed in the report's header.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    db::Query *Q_Inconsistencia;
    ui::DataSource *DS_Inconsistencia;
    QWidget *ToolButton1;
    ui::ToolButton *B_Imprime;
    ui::TableGrid *cxGrid1;
    /// The printed list, over Q_Inconsistencia.
    std::unique_ptr<report::QueryPipeline> Q_Relatorio;
    std::unique_ptr<report::Report> Relatorio;

    /// Prints the report on the printer.
    void B_ImprimeClick();
    /// Puts the company and the period into the report's header.
    void RelatorioBeforePrint();

private:
    void FormCreate();
};

/// The form while the error dialog shows it.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

} // namespace dialogs

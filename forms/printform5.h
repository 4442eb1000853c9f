#pragma once

#include <forms/printformbase.h>

#include <QString>

class QObject;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class ToolButton;
class Translation;
} // namespace ui

namespace forms {

/// The base of the library's parameter forms for reports and files: a tool
/// bar with preview, print and exit (export and e-mail hidden), its texts in
/// the host's language, the guard around the descendants' preview and print
/// handlers (PrintFormBase), and the export of a report's data.
class TF_Print_Form5 : public PrintFormBase
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    ui::ToolButton *B_Exportar;
    ui::ToolButton *B_Envia;
    ui::ToolButton *B_Sair;
    QWidget *ToolButton1;
    ui::Translation *siLang_F_Print_Form5;

    // For descendants; the base reads none of them.
    db::Query *MainTable = nullptr;
    report::Report *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    /// Closes the form (offered to descendants; bound to no control).
    void ToolButton6Click();

    /// Previews `Report` modally in a TF_Preview created for the call.
    void Preview(QObject *Sender, report::Report &Report);

    /// Runs the export dialog on the query's rows and the report.
    void exportar_relatorio(db::Query &Q_Registro, report::Report &relatorio, int NumeroTotalColunas);
    /// Writes the query's rows to a workbook at `arquivo` (replaced without
    /// a question); every error ends in one information message.
    void exportar_excel2(db::Query &Q_Registro, const QString &arquivo);
    /// Prints the report to a PDF file at `arquivo`, asking before it
    /// replaces a file.
    void exportar_pdf(report::Report &relatorio, const QString &arquivo);
    /// Writes the query's rows to a workbook through the spreadsheet
    /// program's automation (0 columns: every field).
    void exportar_excel(db::Query &Q_Registro, const QString &arquivo, int NumeroTotalColunas);

protected:
    /// Enter in a multi-line edit makes a new line.
    bool keepsEnter(const QWidget *control) const override;

private:
    void createTranslation();
    void AbrirPlanilha(const QString &fileName);
    void AbrirPlanilhaExcel(const QString &fileName);
    void AbrirPlanilhaOpenOffice(const QString &fileName);
};

} // namespace forms

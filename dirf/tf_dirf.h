#pragma once

#include <forms/lookupdialog.h>
#include <forms/printform5.h>

#include <QList>
#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace db {
class Query;
}
namespace forms {
class TNumEdit;
}
namespace report {
class QueryPipeline;
class Report;
} // namespace report
namespace ui {
class DBLookupComboBox;
class RadioGroup;
class SaveDialog;
class TableGrid;
class ToolButton;
} // namespace ui

namespace dirf {

class CorrectionTab;
class LegalEntityPage;
class NaturalPersonPage;
struct DirfDeclaration;
struct Refusal;
enum class DeclarationField;

/// The DIRF declaration form (form name F_DIRF, caption "DIRF"): company and
/// branches, years, filters, the person responsible, purpose and receipt,
/// target file, the declarant's particulars on the page that fits the
/// company, and the correction tab. Created and shown by Ex_F_DIRF.
///
/// The generation ("&Gerar Arquivo") lives in tf_dirf_geracao.cpp, the
/// correction tab in correctiontab.*, the checking report in
/// checkingreport.*.
class TF_DIRF : public forms::TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_DIRF(QWidget *parent = nullptr);
    ~TF_DIRF() override;

    // Loading, company and branches, years, purpose.
    void FormShow() override;
    void DBLkCEmpresaCloseUp();
    void Q_EmpresaAfterScroll();
    void Qr_NaturezaDeclarenteAfterScroll();
    void SpdB_FilialClick();
    void SpnEdt_Ano_CalendarioChange();
    void RdG_FinalidadeArquivoClick();

    // Lookups (F3 in an edit clicks its button) and exit checks.
    void SpdB_TipoImpostoClick();
    void SpdB_ResponsavelClick();
    void SpdB_FornecedorClick();
    void Edt_TipoImpostoExit();
    void Edt_ResponsavelExit();
    void Edt_FornecedorExit();
    void SpeedButton2Click();

    // Declarant pages.
    void Edt_CPF_ResponsavelExit();
    void Edt_CpfInvesntarianteExit();

    // Generation (tf_dirf_geracao.cpp), correction tab, checking report.
    void SpeedButton1Click();
    void B_LocalizaClick();
    /// The page control switched to another tab by the user.
    void PgC_IdentificadorPessoaChange();
    void B_VisualizaClick(QObject *Sender) override;
    /// "&Imprime" runs the same handler as "&Visualiza".
    void B_ImprimeClick(QObject *Sender) override;

    /// The companies of the memo, one per non-empty line. Throws the
    /// conversion error for a line that is not an integer.
    QList<int> branchesInMemo() const;
    /// The chosen company: the combo's key value as an integer (0 for none).
    int chosenCompany() const;

private:
    // Tool bar, besides the inherited buttons.
    ui::ToolButton *B_Localiza;
    ui::ToolButton *SpeedButton1;

    // Parameter panel, in tab order.
    QFrame *Panel3;
    ui::DBLookupComboBox *DBLkCEmpresa;
    QPlainTextEdit *MemoFilial;
    ui::ToolButton *SpdB_Filial;
    QSpinBox *SpnEdt_Ano_Calendario;
    QSpinBox *SpEdt_AnoReferencia;
    forms::TNumEdit *Edt_TipoImposto;
    ui::ToolButton *SpdB_TipoImposto;
    QLabel *Lbl_DescricaoTipoImposto;
    forms::TNumEdit *Edt_Responsavel;
    ui::ToolButton *SpdB_Responsavel;
    QLabel *Lbl_Responsavel;
    forms::TNumEdit *Edt_Fornecedor;
    ui::ToolButton *SpdB_Fornecedor;
    QLabel *Lbl_Fornecedor;
    ui::RadioGroup *RdG_FinalidadeArquivo;
    QLineEdit *Edt_Recibo;
    QLineEdit *Edt_SalvarEm;
    ui::ToolButton *SpeedButton2;

    // The page control: the two declarant pages and the correction tab.
    QTabWidget *PgC_IdentificadorPessoa;
    NaturalPersonPage *TbS_PessoaFisica;
    LegalEntityPage *TbS_PessoaJuridica;
    CorrectionTab *TbS_ImpostoSemRetencao;

    // Statements (all on "Data_Base").
    db::Query *Q_Empresa;
    db::Query *Qr_NaturezaDeclarente;
    db::Query *Qr_Tipo_Retencao_Irrf;
    db::Query *Q_ConferenciaNotaEntrada;
    std::unique_ptr<report::Report> ppReportConferenciaNotaEntrada;
    std::unique_ptr<report::QueryPipeline> ppDBConferenciaNotaEntrada;

    ui::SaveDialog *SaveDialog1;

    void buildPanel();
    void buildPages();
    /// Creates the generation's entry-invoice report and sets its statement.
    void setUpGenerationParts();

    /// Clears scratch key `chave` and stores under it the chosen company
    /// (when `withCompany`) and then the memo's companies.
    void storeCompanies(int chave, bool withCompany);

    void CarregaFiliais();
    void CarregaClausulaInEmpresas();
    QString LeiauteDirf(int AnoReferencia, int AnoCalendario);
    void ValidaCPF(const QString &NumeroCPF);
    /// Writes `declaration`, completed with the supplier's entity.
    void GeraArquivo(DirfDeclaration declaration, double supplierCode);
    double IdEntidadeFornecedor(double supplierCode);

    /// The declaration as the user entered it on the panel and on the
    /// declarant page of the company's person type; the layout and the
    /// supplier's entity are found later.
    DirfDeclaration enteredDeclaration() const;
    /// The control where the user enters `field` (a declarant page's for a
    /// natural person when `naturalPerson`, else the legal entity's).
    QWidget *controlOf(DeclarationField field, bool naturalPerson) const;
    /// Shows the refusal's message, puts the focus on its field's control
    /// (only when the control can take it, with `onlyWhenFocusable`) and
    /// abandons the event.
    [[noreturn]] void refuse(const Refusal &refusal, bool naturalPerson, bool onlyWhenFocusable);
    /// Reloads the correction tab for `calendarYear` and the two filters
    /// (B_LocalizaClick reloads it with the values the user sees).
    void reloadCorrectionList(int calendarYear, double supplierCode, double taxTypeCode);

    /// Opens the shared lookup on `sql`; a chosen value goes into `edit`,
    /// whose exit check then runs.
    void lookUp(forms::TNumEdit *edit, const QString &sql, void (TF_DIRF::*exitCheck)(),
                const forms::LookupParams &params = {});
    /// Shows the declarant page that fits the company, the other hidden.
    void showDeclarantPage(const QString &tipoPessoa);
    /// Makes the visible declarant page the current tab (the legal-entity
    /// page when neither is visible).
    void showFittingPage();
    /// Another company was chosen: its branches, keys and page.
    void companyChanged();

    QString V_LeiauteDirf;
    /// Tab changes made by the program are no switch by the user.
    bool m_changingPages = false;
    /// The show handling loads the company it proposes.
    bool m_showing = false;
    /// The company whose branches the memo was loaded with.
    int m_companyOfBranches = 0;
};

/// The DIRF form created by the latest Ex_F_DIRF.
extern TF_DIRF *F_DIRF;

} // namespace dirf

/*
 * Runs the DIRF window: the user picks a company, its branches, years and filter codes, then
 * previews or prints the checking report or works on the correction list. The constructor creates
 * the queries, then the panel and pages that use them; FormShow opens the lists and sets the
 * starting values. A change of company reloads the branch memo, and the memo feeds two scratch
 * keys in the database: 1 for the branches, joined by the company before a report, and 10 for
 * company and branches. m_showing and m_changingPages keep changes made by the program from being
 * handled as the user's.
 */
#include "tf_dirf.h"

#include <dirf/abandon.h>
#include <dirf/checkingreport.h>
#include <dirf/correcaoretencao.h>
#include <dirf/correctiontab.h>
#include <dirf/declarantpages.h>
#include <dirf/declarationchecks.h>
#include <dirf/formsql.h>
#include <forms/numedit.h>
#include <forms/pesquisaglobal5.h>
#include <forms/pesquisamultiplaselecao5.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <report/querypipeline.h>
#include <report/report.h>
#include <ui/application.h>
#include <ui/lookupcombo.h>
#include <ui/maskedit.h>
#include <ui/messageservice.h>
#include <ui/radiogroup.h>
#include <ui/savedialog.h>
#include <ui/spinedit.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <functional>
#include <optional>

namespace dirf {

TF_DIRF *F_DIRF = nullptr;

namespace {

const QString cpfMask = QStringLiteral("!999.999.999-99;1;_");

// Returns the control under its own type, so that creating, naming and assigning fit in one
// expression.
template <typename T>
T *named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

db::Query *statement(QObject *owner, const QString &name)
{
    return named(new db::Query(QStringLiteral("Data_Base"), owner), name);
}

// A speed button beside an edit: no focus, a picture, a hint.
ui::ToolButton *speedButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture, const QString &hint)
{
    auto *button = named(new ui::ToolButton(parent), name);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setPicture(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(24, 22);
    button->setHint(hint);
    button->setAutoRaise(false);
    return button;
}

forms::TNumEdit *numEdit(QWidget *parent, const QString &name)
{
    auto *edit = named(new forms::TNumEdit(parent), name);
    edit->setDecimals(0);
    edit->setShowSeparator(true);
    edit->setFixedWidth(80);
    edit->setValue(0);
    return edit;
}

QSpinBox *yearEdit(QWidget *parent, const QString &name)
{
    auto *spin = named(new ui::SpinEdit(parent), name);
    // QSpinBox by default stops at 99 and would clamp a year, so the range is opened to every int;
    // the edit itself refuses no year.
    spin->setRange(INT_MIN, INT_MAX);
    spin->setFixedWidth(80);
    return spin;
}

// A branch code as typed: white space before the number is allowed, anything
// after it is not.
int integerOf(const QString &line)
{
    bool ok = false;
    const int value = QStringView(line).trimmed().toInt(&ok);
    // trimmed() also drops white space at the end, so that is tested apart: " 12" gives 12, while
    // "12 ", "12a" and a line of blanks throw.
    if (!ok || (!line.isEmpty() && line.back().isSpace()))
        throw talvo::Error(QStringLiteral("'%1' is not a valid integer value").arg(line));
    return value;
}

// What an exit check found for a code: its problem, else its description;
// and a notice that leaves the entry standing.
struct ExitCheck {
    static ExitCheck refused(const QString &problem) { return {problem, {}, {}}; }
    static ExitCheck found(const QString &description) { return {{}, description, {}}; }

    // Empty means the code is accepted; otherwise this text is the warning shown, and the
    // description is ignored.
    QString problem;
    QString description;
    // Independent of the problem, so a refused code can carry a notice too.
    std::optional<QString> notice;
};

// The exit check of a code edit: 0 shows `none`; any other code is looked
// up by `check`, and its description goes to `label`, or its problem is
// shown as a warning, the label emptied and the focus sent back to `edit`.
void runExitCheck(forms::TNumEdit *edit, QLabel *label, const QString &none,
                  const std::function<ExitCheck(double code)> &check)
{
    // Zero is the edit's way of saying that no code was chosen, so it is accepted without a query.
    if (edit->value() == 0) {
        label->setText(none);
        return;
    }
    const ExitCheck found = check(edit->value());
    if (found.problem.isEmpty()) {
        label->setText(found.description);
    } else {
        // The warning comes before the focus call, so the cursor is back in the edit once the user
        // has read it.
        ui::showMessage(ui::MessageKind::Warning, found.problem);
        label->clear();
        edit->setFocus(Qt::OtherFocusReason);
    }
    // Shown last and whatever the outcome: a code that is refused and has a notice brings up two
    // messages, the warning first.
    if (found.notice)
        ui::showMessage(ui::MessageKind::Information, *found.notice);
}

} // namespace

TF_DIRF::TF_DIRF(QWidget *parent) : forms::TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_DIRF"));
    setWindowTitle(QStringLiteral("DIRF"));
    // Closing the last DIRF window hides it; it never ends the host.
    setAttribute(Qt::WA_QuitOnClose, false);

    B_Localiza = named(new ui::ToolButton(ToolBar1), QStringLiteral("B_Localiza"));
    B_Localiza->setCaption(QStringLiteral("&Localiza"));
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    B_Localiza->setPicture(style()->standardIcon(QStyle::SP_BrowserReload));
    B_Localiza->setOnClick([this] { B_LocalizaClick(); });
    ToolBar1->addButton(B_Localiza);
    SpeedButton1 = named(new ui::ToolButton(ToolBar1), QStringLiteral("SpeedButton1"));
    SpeedButton1->setCaption(QStringLiteral("&Gerar Arquivo"));
    SpeedButton1->setHint(QStringLiteral("Exportar"));
    SpeedButton1->setPicture(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton1->setOnClick([this] { SpeedButton1Click(); });
    ToolBar1->addButton(SpeedButton1);

    // The queries must exist before buildPanel and buildPages run, since those hand them to the
    // combo boxes and the correction tab. They get their SQL here but are opened only in FormShow.
    Q_Empresa = statement(this, QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(formsql::companies());
    Qr_NaturezaDeclarente = statement(this, QStringLiteral("Qr_NaturezaDeclarente"));
    Qr_NaturezaDeclarente->setSql(formsql::declarantNatures());
    Qr_Tipo_Retencao_Irrf = statement(this, QStringLiteral("Qr_Tipo_Retencao_Irrf"));
    Qr_Tipo_Retencao_Irrf->setSql(correcao::tipoRetencaoIrrfSql());
    Q_ConferenciaNotaEntrada = statement(this, QStringLiteral("Q_ConferenciaNotaEntrada"));

    SaveDialog1 = named(new ui::SaveDialog(this), QStringLiteral("SaveDialog1"));
    SaveDialog1->setDefaultExt(QStringLiteral("TXT"));
    SaveDialog1->setFilter(QStringLiteral("Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*"));
    SaveDialog1->setInitialDir(QStringLiteral("C:\\"));

    buildPanel();
    buildPages();
    setUpGenerationParts();

    // The natural size: everything shown, the form's border fixed.
    adjustSize();
    // At least 860 wide; the 0 leaves the height entirely to the size hint. This has to follow the
    // building of panel and pages, because the hint comes from their contents.
    setFixedSize(sizeHint().expandedTo(QSize(860, 0)));
}

TF_DIRF::~TF_DIRF() = default;

// Lays the entry fields out in a grid of four columns, with captions in 0 and 2 and controls in 1
// and 3. Rows 0 to 2 are fixed; from the lookup edits on, `row` counts the rows, so a new field
// there moves the later ones down by itself.
void TF_DIRF::buildPanel()
{
    Panel3 = named(new QFrame(this), QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Panel3);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    auto label = [this, grid](const QString &caption, int row, int column, QWidget *buddy) {
        auto *text = new QLabel(caption, Panel3);
        text->setBuddy(buddy);
        grid->addWidget(text, row, column);
    };
    // The stretch at the end keeps the controls at the left in their own width. The layout is
    // created without a parent, so each result has to be added to the grid, which then owns it.
    auto line = [this](std::initializer_list<QWidget *> controls, bool stretch = true) {
        auto *box = new QHBoxLayout;
        box->setSpacing(4);
        for (QWidget *control : controls)
            box->addWidget(control);
        if (stretch)
            box->addStretch();
        return box;
    };

    DBLkCEmpresa = named(new ui::DBLookupComboBox(Panel3), QStringLiteral("DBLkCEmpresa"));
    DBLkCEmpresa->setListSource(Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    DBLkCEmpresa->setMinimumWidth(420);
    DBLkCEmpresa->setOnCloseUp([this] { DBLkCEmpresaCloseUp(); });
    // Scrolling and closing the list are both watched: the first catches a company chosen without
    // opening the list, the second reloads the branches once it closes.
    DBLkCEmpresa->setOnListScroll([this] { Q_EmpresaAfterScroll(); });
    label(QStringLiteral("Empresa Contribuinte"), 0, 0, DBLkCEmpresa);
    grid->addLayout(line({DBLkCEmpresa}), 0, 1, 1, 3);

    MemoFilial = named(new QPlainTextEdit(Panel3), QStringLiteral("MemoFilial"));
    MemoFilial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this the Tab key would write a tab into the memo instead of moving on, and a branch
    // line ending in one would fail in integerOf.
    MemoFilial->setTabChangesFocus(true);
    MemoFilial->setFixedSize(110, 58);
    SpdB_Filial = speedButton(Panel3, QStringLiteral("SpdB_Filial"), QStyle::SP_FileDialogContentsView,
                              QStringLiteral("Selecionar as filiais"));
    SpdB_Filial->setOnClick([this] { SpdB_FilialClick(); });
    label(QStringLiteral("Filial"), 1, 0, MemoFilial);
    auto *filial = line({MemoFilial, SpdB_Filial});
    filial->setAlignment(SpdB_Filial, Qt::AlignTop);
    // Spans rows 1 and 2, beside the two year fields that share those rows in columns 2 and 3.
    grid->addLayout(filial, 1, 1, 2, 1);

    SpnEdt_Ano_Calendario = yearEdit(Panel3, QStringLiteral("SpnEdt_Ano_Calendario"));
    connect(SpnEdt_Ano_Calendario, &QSpinBox::valueChanged, this,
            ui::guarded([this] { SpnEdt_Ano_CalendarioChange(); }));
    label(QStringLiteral("Ano Calendário"), 1, 2, SpnEdt_Ano_Calendario);
    grid->addLayout(line({SpnEdt_Ano_Calendario}), 1, 3);
    SpEdt_AnoReferencia = yearEdit(Panel3, QStringLiteral("SpEdt_AnoReferencia"));
    label(QStringLiteral("Ano Referência"), 2, 2, SpEdt_AnoReferencia);
    grid->addLayout(line({SpEdt_AnoReferencia}), 2, 3);

    // The three numeric edits: F3 clicks the lookup button, leaving checks.
    struct Lookup {
        // References to the form's own pointer members, which are still unset when the table is
        // built; the loop below creates the controls and stores them through these references.
        forms::TNumEdit *&edit;
        ui::ToolButton *&button;
        QLabel *&description;
        QString name;
        QString caption;
        QString initial;
        void (TF_DIRF::*click)();
        void (TF_DIRF::*exit)();
    };
    // One row for each edit that has a lookup. The name is the common part of the object names, so
    // "Fornecedor" gives Edt_Fornecedor, SpdB_Fornecedor and Lbl_Fornecedor. The initial text
    // matches what the exit check shows for code 0.
    const Lookup lookups[] = {
        {Edt_TipoImposto, SpdB_TipoImposto, Lbl_DescricaoTipoImposto, QStringLiteral("TipoImposto"),
         QStringLiteral("Tipo Imposto"), QStringLiteral("<Todos>"), &TF_DIRF::SpdB_TipoImpostoClick,
         &TF_DIRF::Edt_TipoImpostoExit},
        {Edt_Responsavel, SpdB_Responsavel, Lbl_Responsavel, QStringLiteral("Responsavel"),
         QStringLiteral("Responsável"), QStringLiteral("<Nenhum>"), &TF_DIRF::SpdB_ResponsavelClick,
         &TF_DIRF::Edt_ResponsavelExit},
        {Edt_Fornecedor, SpdB_Fornecedor, Lbl_Fornecedor, QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"),
         QStringLiteral("<Todos>"), &TF_DIRF::SpdB_FornecedorClick, &TF_DIRF::Edt_FornecedorExit},
    };
    // The three lookup rows take 3 to 5, which puts the file purpose in row 6 and the path in row
    // 7.
    int row = 3;
    for (const Lookup &lookup : lookups) {
        lookup.edit = numEdit(Panel3, QStringLiteral("Edt_") + lookup.name);
        lookup.button = speedButton(Panel3, QStringLiteral("SpdB_") + lookup.name, QStyle::SP_FileDialogContentsView,
                                    QStringLiteral("Pesquisar (F3)"));
        lookup.description = new QLabel(lookup.initial, Panel3);
        // The tax type's label is the one that does not follow the common name pattern.
        lookup.description->setObjectName(lookup.name == u"TipoImposto" ? QStringLiteral("Lbl_DescricaoTipoImposto")
                                                                        : QStringLiteral("Lbl_") + lookup.name);
        lookup.description->setMinimumWidth(330);
        // Names read from the database, shown as they are stored.
        lookup.description->setTextFormat(Qt::PlainText);
        // Copied into locals because the handlers run long after this function has returned, when
        // the table and `lookup` are gone; capturing the loop variable by reference would leave
        // them dangling.
        const auto click = lookup.click;
        const auto exit = lookup.exit;
        ui::ToolButton *button = lookup.button;
        button->setOnClick([this, click] { (this->*click)(); });
        lookup.edit->setOnExit([this, exit] { ui::dispatch([this, exit] { (this->*exit)(); }); });
        lookup.edit->setOnKeyDown([button](int &key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3) {
                key = 0;
                // The key goes through the button's own click, so key and mouse share one path to
                // the lookup.
                ui::dispatch([button] { button->runClick(); });
            }
        });
        label(lookup.caption, row, 0, lookup.edit);
        grid->addLayout(line({lookup.edit, lookup.button, lookup.description}), row, 1, 1, 3);
        ++row;
    }

    RdG_FinalidadeArquivo = named(new ui::RadioGroup(Panel3), QStringLiteral("RdG_FinalidadeArquivo"));
    // The order matters: index 0 is the original and 1 the rectifying declaration, and both
    // FormShow and RdG_FinalidadeArquivoClick go by these indexes.
    RdG_FinalidadeArquivo->setItems(
        {{QStringLiteral("Original"), QStringLiteral("N")}, {QStringLiteral("Retificadora"), QStringLiteral("S")}}, 2);
    RdG_FinalidadeArquivo->setOnClick([this] { RdG_FinalidadeArquivoClick(); });
    label(QStringLiteral("Finalidade Arquivo"), row, 0, RdG_FinalidadeArquivo);
    Edt_Recibo = named(new QLineEdit(Panel3), QStringLiteral("Edt_Recibo"));
    Edt_Recibo->setFixedWidth(160);
    auto *recibo = new QLabel(QStringLiteral("Recibo"), Panel3);
    recibo->setBuddy(Edt_Recibo);
    grid->addLayout(line({RdG_FinalidadeArquivo, recibo, Edt_Recibo}), row, 1, 1, 3);
    ++row;

    Edt_SalvarEm = named(new QLineEdit(Panel3), QStringLiteral("Edt_SalvarEm"));
    Edt_SalvarEm->setMinimumWidth(420);
    SpeedButton2 = speedButton(Panel3, QStringLiteral("SpeedButton2"), QStyle::SP_DialogOpenButton,
                               QStringLiteral("Escolher o arquivo"));
    SpeedButton2->setOnClick([this] { SpeedButton2Click(); });
    label(QStringLiteral("Salvar em"), row, 0, Edt_SalvarEm);
    grid->addLayout(line({Edt_SalvarEm, SpeedButton2}), row, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    QWidget *order[] = {DBLkCEmpresa,    MemoFilial,     SpnEdt_Ano_Calendario, SpEdt_AnoReferencia, Edt_TipoImposto,
                        Edt_Responsavel, Edt_Fornecedor, RdG_FinalidadeArquivo, Edt_Recibo,          Edt_SalvarEm};
    // Each call places one control right after the one before it, so the pairs must be linked from
    // first to last for the whole chain to hold.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    clientLayout()->addWidget(Panel3);
}

// Builds the three tabs and wires the parts of the declarant pages that need the form: the list of
// natures and the two CPF checks. Both declarant tabs are added here whatever the company;
// showDeclarantPage later hides the one that does not apply.
void TF_DIRF::buildPages()
{
    PgC_IdentificadorPessoa = named(new QTabWidget(this), QStringLiteral("PgC_IdentificadorPessoa"));
    TbS_PessoaFisica = new NaturalPersonPage(PgC_IdentificadorPessoa);
    TbS_PessoaJuridica = new LegalEntityPage(PgC_IdentificadorPessoa);
    TbS_ImpostoSemRetencao = new CorrectionTab(Qr_Tipo_Retencao_Irrf, PgC_IdentificadorPessoa);
    PgC_IdentificadorPessoa->addTab(TbS_PessoaFisica, QStringLiteral("Identificador Pessoa Física"));
    PgC_IdentificadorPessoa->addTab(TbS_PessoaJuridica, QStringLiteral("Identificador Pessoa Jurídica"));
    PgC_IdentificadorPessoa->addTab(TbS_ImpostoSemRetencao, QStringLiteral("Relação de Impostos Retidos na Fonte"));
    // Connected only after the tabs are added, because the first addTab already changes the
    // current page. The flag is tested when the signal arrives, so that switches made by
    // showFittingPage or showDeclarantPage do not start a reload of the correction list.
    connect(PgC_IdentificadorPessoa, &QTabWidget::currentChanged, this, [this] {
        if (!m_changingPages)
            ui::dispatch([this] { PgC_IdentificadorPessoaChange(); });
    });

    LegalEntityPage *pj = TbS_PessoaJuridica;
    pj->LkpC_NaturezaDeclarente->setListSource(Qr_NaturezaDeclarente, QStringLiteral("CODIGO"),
                                               QStringLiteral("DESCRICAO"));
    pj->LkpC_NaturezaDeclarente->setOnListScroll([this] { Qr_NaturezaDeclarenteAfterScroll(); });
    pj->Edt_CPF_Responsavel->setOnExit([this] { Edt_CPF_ResponsavelExit(); });
    TbS_PessoaFisica->Edt_CpfInvesntariante->setOnExit([this] { Edt_CpfInvesntarianteExit(); });

    // Stretch 1 gives the tabs the height that the panel above does not need.
    clientLayout()->addWidget(PgC_IdentificadorPessoa, 1);
}

void TF_DIRF::FormShow()
{
    forms::TF_Print_Form5::FormShow();
    // The company set here is loaded by the steps below, not as a change.
    const QScopedValueRollback showing(m_showing, true);
    const ui::HourglassCursor hourglass;
    // The company and nature lists.
    Q_Empresa->close();
    Q_Empresa->open();
    Qr_NaturezaDeclarente->close();
    Qr_NaturezaDeclarente->open();
    // The head company of the session's company; the years before the
    // server's.
    const int ano = frame::DataHoraServidor().date().year();
    DBLkCEmpresa->setKeyValue(frame::EmpresaMatriz(double(frame::EmpresaAtual().toInt64())));
    // With a server date in 2024 a first showing gives calendar year 2023, and
    // SpnEdt_Ano_CalendarioChange then sets the reference year to 2024.
    SpnEdt_Ano_Calendario->setValue(ano - 1);
    // An original declaration, with the company's branches.
    RdG_FinalidadeArquivo->setItemIndex(0);
    // Called directly because m_showing keeps Q_EmpresaAfterScroll from doing it through
    // companyChanged.
    CarregaFiliais();
    // The declarant pages, empty, with the page that fits the company.
    TbS_PessoaJuridica->LkpC_NaturezaDeclarente->setKeyValue(0);
    TbS_PessoaJuridica->Edt_CPF_Responsavel->setEditMask(cpfMask);
    TbS_PessoaFisica->Edt_CpfInvesntariante->setEditMask(cpfMask);
    // Goes by which declarant tab is visible, so it has to come after the company is set.
    showFittingPage();
    // The retention types the correction grid offers.
    Qr_Tipo_Retencao_Irrf->close();
    Qr_Tipo_Retencao_Irrf->open();
}

// Serves the button, the opening of the correction tab and a change of company alike, with the
// filters as the edits hold them at that moment.
void TF_DIRF::B_LocalizaClick()
{
    reloadCorrectionList(SpnEdt_Ano_Calendario->value(), Edt_Fornecedor->value(), Edt_TipoImposto->value());
}

// Writes scratch key 10 afresh from the memo before the tab reloads, so that branches typed since
// the last load count. A memo line that is no number throws here, and the list stays as it was.
void TF_DIRF::reloadCorrectionList(int calendarYear, double supplierCode, double taxTypeCode)
{
    const ui::HourglassCursor hourglass;
    CarregaClausulaInEmpresas();
    TbS_ImpostoSemRetencao->reload(calendarYear, supplierCode, taxTypeCode);
}

void TF_DIRF::PgC_IdentificadorPessoaChange()
{
    if (PgC_IdentificadorPessoa->currentWidget() == TbS_ImpostoSemRetencao)
        B_LocalizaClick();
}

// Handles both preview and print, which differ only in the Sender. The entries are checked first,
// then scratch key 1 is filled, then the request is put together from what the controls show and
// handed to the report.
void TF_DIRF::B_VisualizaClick(QObject *Sender)
{
    forms::TF_Print_Form5::B_VisualizaClick(Sender);
    if (const std::optional<Refusal> refusal = checkReportParameters(enteredDeclaration()))
        refuse(*refusal, false, false);
    {
        // The inner block ends the hourglass cursor before the report comes up.
        const ui::HourglassCursor hourglass;
        // Elsewhere key 1 holds the branches alone. The report takes its companies from that key,
        // so it is written again here with the chosen company included.
        storeCompanies(1, true);
    }
    CheckingReportRequest request;
    request.company = DBLkCEmpresa->currentText();
    // The branches as the user typed them, not as they were read.
    request.branches = MemoFilial->toPlainText().split(u'\n');
    // Blank lines in the memo would otherwise appear as empty branches: "10", "" and "20" leave
    // two entries.
    request.branches.removeAll(QString());
    request.calendarYear = SpnEdt_Ano_Calendario->value();
    // The codes as their edits show them.
    request.taxTypeCode = Edt_TipoImposto->value();
    request.taxTypeText = Edt_TipoImposto->formattedText() + QStringLiteral(" - ") + Lbl_DescricaoTipoImposto->text();
    request.supplierCode = Edt_Fornecedor->value();
    request.supplierText = Edt_Fornecedor->formattedText() + QStringLiteral(" - ") + Lbl_Fornecedor->text();
    request.print = Sender == B_Imprime;
    runCheckingReport(request, this);
}

// Passes its Sender on unchanged, since comparing it with B_Imprime is what makes the shared
// handler print rather than preview.
void TF_DIRF::B_ImprimeClick(QObject *Sender)
{
    B_VisualizaClick(Sender);
}

void TF_DIRF::Q_EmpresaAfterScroll()
{
    // Without a current row the type is passed as an empty text, which hides both declarant tabs.
    const bool onRow = Q_Empresa->isActive() && !Q_Empresa->eof();
    showDeclarantPage(onRow ? Q_Empresa->fieldByName(QStringLiteral("TIPO_PESSOA")).asString() : QString());
    // Compared with the company whose branches were last loaded, so that scrolling onto the same
    // company again does not throw away branches typed by hand.
    if (!m_showing && chosenCompany() != m_companyOfBranches)
        companyChanged();
}

// Brings everything that depends on the company into line with the new one. CarregaFiliais goes
// first: it records the company in m_companyOfBranches, so further scroll events on the same row
// no longer count as a change.
void TF_DIRF::companyChanged()
{
    // However the company was chosen (mouse, keyboard, program), nothing of
    // the previous one may stay: its branches, the scratch keys, the
    // correction list. The declarant page of the new one comes up.
    CarregaFiliais();
    showFittingPage();
    if (PgC_IdentificadorPessoa->currentWidget() == TbS_ImpostoSemRetencao)
        B_LocalizaClick();
    else
        TbS_ImpostoSemRetencao->clear(); // reloaded when the tab is shown
}

// Brings the visible declarant page to the front, falling back to the legal entity's when the
// natural person's is hidden. The guard mutes the page handler meanwhile and restores the flag's
// earlier value on leaving.
void TF_DIRF::showFittingPage()
{
    const QScopedValueRollback guard(m_changingPages, true);
    const bool fisica = PgC_IdentificadorPessoa->isTabVisible(PgC_IdentificadorPessoa->indexOf(TbS_PessoaFisica));
    PgC_IdentificadorPessoa->setCurrentWidget(fisica ? static_cast<QWidget *>(TbS_PessoaFisica)
                                                     : static_cast<QWidget *>(TbS_PessoaJuridica));
}

// "J" shows the legal entity's tab and "F" the natural person's; any other type hides both, and
// the correction tab is left alone. Hiding the current tab makes QTabWidget select another one,
// and the guard keeps that from being taken for a user's choice.
void TF_DIRF::showDeclarantPage(const QString &tipoPessoa)
{
    const QScopedValueRollback guard(m_changingPages, true);
    PgC_IdentificadorPessoa->setTabVisible(PgC_IdentificadorPessoa->indexOf(TbS_PessoaJuridica), tipoPessoa == u"J");
    PgC_IdentificadorPessoa->setTabVisible(PgC_IdentificadorPessoa->indexOf(TbS_PessoaFisica), tipoPessoa == u"F");
}

// Follows the list of natures and lets the page enable its fields for the current code; without a
// current row the fields stay as they are.
void TF_DIRF::Qr_NaturezaDeclarenteAfterScroll()
{
    if (Qr_NaturezaDeclarente->isActive() && !Qr_NaturezaDeclarente->eof())
        TbS_PessoaJuridica->enableForNature(
            int(Qr_NaturezaDeclarente->fieldByName(QStringLiteral("CODIGO")).asInteger()));
}

// Runs whenever the list closes, even on the same company, and fills the memo with that company's
// active branches from the database again.
void TF_DIRF::DBLkCEmpresaCloseUp()
{
    CarregaFiliais();
}

int TF_DIRF::chosenCompany() const
{
    return int(DBLkCEmpresa->keyValueAsInteger());
}

// Turns the memo into codes, one to a line and in the order typed. Empty lines are skipped, so
// "10", "" and " 20" give 10 and 20; any other line that is no number makes integerOf throw.
QList<int> TF_DIRF::branchesInMemo() const
{
    QList<int> codes;
    for (const QString &line : MemoFilial->toPlainText().split(u'\n')) {
        if (!line.isEmpty())
            codes << integerOf(line);
    }
    return codes;
}

// Replaces the contents of scratch key `chave` with the memo's branches, preceded by the company
// if asked. With company 5 and branches 6 and 7 the key receives 5, 6, 7, or only 6, 7 without it.
// Because the memo is read first, a bad line throws while the key still holds its former codes.
void TF_DIRF::storeCompanies(int chave, bool withCompany)
{
    // Every line is read before anything is written.
    const QList<int> filiais = branchesInMemo();
    frame::LimpaClausulaIn(chave);
    if (withCompany)
        frame::InsereClausulaIn(chave, talvo::Variant(std::int32_t(chosenCompany())));
    for (const int filial : filiais)
        frame::InsereClausulaIn(chave, talvo::Variant(std::int32_t(filial)));
}

// Loads the active branches of the chosen company into the memo, then writes both scratch keys
// from it: 1 with the branches alone, 10 with the company too. The memo has to be complete before
// that, since storeCompanies reads the codes back from its text.
void TF_DIRF::CarregaFiliais()
{
    const ui::HourglassCursor hourglass;
    // Recorded before the reading starts, so that Q_EmpresaAfterScroll already takes this company
    // as handled.
    m_companyOfBranches = chosenCompany();
    MemoFilial->clear();
    {
        // The block ends the query before the scratch keys are written.
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(formsql::activeBranches());
        query.param(QStringLiteral("codigo_empresa")).setInteger(chosenCompany());
        query.open();
        for (; !query.eof(); query.next())
            MemoFilial->appendPlainText(query.fieldByName(QStringLiteral("codigo_empresa_filial")).asString());
    }
    storeCompanies(1, false);
    CarregaClausulaInEmpresas();
}

void TF_DIRF::CarregaClausulaInEmpresas()
{
    storeCompanies(10, true);
}

void TF_DIRF::SpdB_FilialClick()
{
    // Brings key 1 up to date with the memo before the dialog opens; a line that is no number
    // throws here, before any dialog exists.
    storeCompanies(1, false);
    MemoFilial->setFocus(Qt::OtherFocusReason);
    const QString sql = formsql::branchLookup();
    {
        auto *dialog = new forms::TF_PesquisaMultiplaSelecao5(nullptr);
        // Releases the dialog on every way out of the block, including an exception thrown by
        // Open.
        const auto release = talvo::finally([dialog] { ui::Application::instance().release(dialog); });
        const std::unique_ptr<QStringList> list =
            dialog->Open(sql, 1, 1, 3, forms::pgWordSearchMultiplaSelecao, QString(),
                         {{QStringLiteral("codigo_empresa"), chosenCompany()}});
        // Cancelled or closed: the branches stay as they were.
        if (list) {
            // The selection replaces the memo rather than adding to it, so a list that is returned
            // empty leaves no branches.
            MemoFilial->clear();
            for (const QString &codigo : *list)
                MemoFilial->appendPlainText(codigo);
        }
    }
    CarregaClausulaInEmpresas();
}

// The reference year follows the calendar year by one, 2023 giving 2024. It can still be changed
// on its own afterwards, until the calendar year changes again.
void TF_DIRF::SpnEdt_Ano_CalendarioChange()
{
    SpEdt_AnoReferencia->setValue(SpnEdt_Ano_Calendario->value() + 1);
}

// Only a rectifying declaration, index 1, has a receipt to enter. The text is kept when the edit
// is disabled, so switching back brings it up again.
void TF_DIRF::RdG_FinalidadeArquivoClick()
{
    const bool retificadora = RdG_FinalidadeArquivo->itemIndex() == 1;
    Edt_Recibo->setEnabled(retificadora);
    // The window colour when enabled, the menu colour when not.
    QPalette palette = Edt_Recibo->palette();
    palette.setColor(QPalette::Base, retificadora ? QColor(Qt::white) : QColor(240, 240, 240));
    Edt_Recibo->setPalette(palette);
}

// ---- Lookups and exit checks ----------------------------------------------------

void TF_DIRF::lookUp(forms::TNumEdit *edit, const QString &sql, void (TF_DIRF::*exitCheck)(),
                     const forms::LookupParams &params)
{
    // The speed buttons take no focus, so the edit is given it here, whichever control had it
    // before.
    edit->setFocus(Qt::OtherFocusReason);
    // A form left open across the host's LibExit outlives the dialog.
    if (!forms::F_PesquisaGlobal5)
        throw talvo::Error(QStringLiteral("The library was shut down (LibExit): its lookups are no longer available"));
    const QVariant value = forms::F_PesquisaGlobal5->Open(sql, 1, 1, 1, forms::pgWordSearch, QString(), params);
    // No choice was made, so the code and its description stay as they were.
    if (forms::isNull(value))
        return;
    // The exit check is then called directly, so a code from the lookup is tested like a typed one
    // and its description appears at once.
    edit->setValue(value.toDouble());
    (this->*exitCheck)();
}

void TF_DIRF::SpdB_TipoImpostoClick()
{
    lookUp(Edt_TipoImposto, formsql::taxTypeLookup(), &TF_DIRF::Edt_TipoImpostoExit);
}

void TF_DIRF::SpdB_FornecedorClick()
{
    lookUp(Edt_Fornecedor, formsql::supplierLookup(), &TF_DIRF::Edt_FornecedorExit);
}

// Limits the lookup by the company chosen at this moment, which the other two lookups do not.
void TF_DIRF::SpdB_ResponsavelClick()
{
    lookUp(Edt_Responsavel, formsql::responsibleLookup(), &TF_DIRF::Edt_ResponsavelExit,
           {{QStringLiteral("codigo_empresa"), chosenCompany()}});
}

// Accepts a tax type only if it exists and its retencao_fonte is not 0. Existence is tested first,
// because the second refusal quotes the description from the row.
void TF_DIRF::Edt_TipoImpostoExit()
{
    runExitCheck(Edt_TipoImposto, Lbl_DescricaoTipoImposto, QStringLiteral("<Todos>"), [](double code) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(formsql::taxType());
        query.param(QStringLiteral("codigo_tipo_imposto")).setFloat(code);
        query.open();
        if (query.eof())
            return ExitCheck::refused(QStringLiteral("Atenção! Tipo Imposto informado não foi encontrado!"));
        const QString descricao = query.fieldByName(QStringLiteral("descricao")).asString();
        if (query.fieldByName(QStringLiteral("retencao_fonte")).asInteger() == 0)
            return ExitCheck::refused(
                QStringLiteral("Atenção! Tipo Imposto \"%1\" não é do tipo Retenção na Fonte!").arg(descricao));
        return ExitCheck::found(descricao);
    });
}

// Accepts a supplier only if it exists and its situacao is "A"; the refusal of an inactive one
// names it, so the user can see which code was typed.
void TF_DIRF::Edt_FornecedorExit()
{
    runExitCheck(Edt_Fornecedor, Lbl_Fornecedor, QStringLiteral("<Todos>"), [](double code) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(formsql::supplier());
        query.param(QStringLiteral("codigo_fornecedor")).setFloat(code);
        query.open();
        if (query.eof())
            return ExitCheck::refused(QStringLiteral("Atenção! Fornecedor informado não foi encontrado!"));
        const QString razaoSocial = query.fieldByName(QStringLiteral("razao_social")).asString();
        if (query.fieldByName(QStringLiteral("situacao")).asString() != u"A")
            return ExitCheck::refused(QStringLiteral("Atenção! Fornecedor \"%1\" Inativo!").arg(razaoSocial));
        return ExitCheck::found(razaoSocial);
    });
}

// Accepts a person who exists, whose situacao is "A" and whose tipo_entidade is "F". The missing
// phone is looked at apart from these, so an inactive person without one brings up both the
// warning and the notice.
void TF_DIRF::Edt_ResponsavelExit()
{
    runExitCheck(Edt_Responsavel, Lbl_Responsavel, QStringLiteral("<Nenhum>"), [](double code) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(formsql::responsible());
        query.param(QStringLiteral("codigo_funcionario")).setFloat(code);
        query.open();
        if (query.eof())
            return ExitCheck::refused(QStringLiteral("Atenção! Responsável informado não foi encontrado!"));
        const QString nome = query.fieldByName(QStringLiteral("nome")).asString();
        ExitCheck check = ExitCheck::found(nome);
        // The problem is added to a result that already has its description; runExitCheck looks at
        // the problem first, so the name is not shown. Being inactive takes precedence over the
        // wrong entity type, and only one of the two is reported.
        if (query.fieldByName(QStringLiteral("situacao")).asString() != u"A")
            check.problem = QStringLiteral("Atenção! Responsável \"%1\" Inativo!").arg(nome);
        else if (query.fieldByName(QStringLiteral("tipo_entidade")).asString() != u"F")
            check.problem =
                QStringLiteral("Atenção! Responsável \"%1\" não é do Tipo de Entidade Funcionário!").arg(nome);
        // The file needs the phone: told, but the entry stands.
        check.notice = responsiblePhoneMissing(nome, query.fieldByName(QStringLiteral("ddd")).asString(),
                                               query.fieldByName(QStringLiteral("telefone")).asString());
        return check;
    });
}

void TF_DIRF::SpeedButton2Click()
{
    SaveDialog1->setFileName(QStringLiteral("DIRF.txt"));
    // Cancelling the dialog leaves the path already entered untouched.
    if (SaveDialog1->Execute())
        Edt_SalvarEm->setText(SaveDialog1->fileName());
}

// Looks up the layout for the pair of years. A pair without a row and a row whose LEIAUTE is null
// both give an empty string, so a caller cannot tell them apart. Only the first row counts.
QString TF_DIRF::LeiauteDirf(int AnoReferencia, int AnoCalendario)
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(formsql::layout());
    query.param(QStringLiteral("ANO_REFERENCIA")).setInteger(AnoReferencia);
    query.param(QStringLiteral("ANO_CALENDARIO")).setInteger(AnoCalendario);
    query.open();
    if (query.eof() || query.fieldByName(QStringLiteral("LEIAUTE")).isNull())
        return {};
    return query.fieldByName(QStringLiteral("LEIAUTE")).asString();
}

// ---- Declarant pages: the CPF check --------------------------------------------

void TF_DIRF::Edt_CPF_ResponsavelExit()
{
    // Two forms of the same entry are used: cpfTyped decides on the edit's plain text whether
    // there is anything to check, and ValidaCPF receives the masked text.
    const ui::MaskEdit *edit = TbS_PessoaJuridica->Edt_CPF_Responsavel;
    if (cpfTyped(edit->editText()))
        ValidaCPF(edit->maskedText());
}

void TF_DIRF::Edt_CpfInvesntarianteExit()
{
    // The same steps as for the legal entity's CPF, on the natural person's page.
    const ui::MaskEdit *edit = TbS_PessoaFisica->Edt_CpfInvesntariante;
    if (cpfTyped(edit->editText()))
        ValidaCPF(edit->maskedText());
}

// Shared by both CPF edits. The kind of person is taken from the visible declarant tab, not from
// the edit that was left, and it decides both the check and the way the refusal is reported.
void TF_DIRF::ValidaCPF(const QString &NumeroCPF)
{
    const bool fisica = PgC_IdentificadorPessoa->isTabVisible(PgC_IdentificadorPessoa->indexOf(TbS_PessoaFisica));
    // The last argument asks for the focus only when the control can take it, unlike the report
    // check, which passes false.
    if (const std::optional<Refusal> refusal = cpfRefusal(NumeroCPF, fisica))
        refuse(*refusal, fisica, true);
}

// ---- Refused entries ------------------------------------------------------------

QWidget *TF_DIRF::controlOf(DeclarationField field, bool naturalPerson) const
{
    const NaturalPersonPage &pf = *TbS_PessoaFisica;
    const LegalEntityPage &pj = *TbS_PessoaJuridica;
    // There is no default case, so a compiler that warns about switches can point out a field
    // added to the enumeration without a control here.
    switch (field) {
    case DeclarationField::Company:
        return DBLkCEmpresa;
    case DeclarationField::CalendarYear:
        return SpnEdt_Ano_Calendario;
    case DeclarationField::ReferenceYear:
        return SpEdt_AnoReferencia;
    case DeclarationField::Responsible:
        return Edt_Responsavel;
    case DeclarationField::Receipt:
        return Edt_Recibo;
    case DeclarationField::Path:
        return Edt_SalvarEm;
    case DeclarationField::EventDate:
        // The event date is the one field found on both declarant pages, so naturalPerson matters
        // only here. The cast gives the two edits a common pointer type.
        return naturalPerson ? static_cast<QWidget *>(pf.Edt_DataEvento) : pj.Edt_DataEventoPessoaJuridica;
    case DeclarationField::EventType:
        return pf.RdG_TipoEvento;
    case DeclarationField::DeathDate:
        return pf.Edt_DataObito;
    case DeclarationField::InventoryTakerCpf:
        return pf.Edt_CpfInvesntariante;
    case DeclarationField::ResponsibleCpf:
        return pj.Edt_CPF_Responsavel;
    case DeclarationField::ExemptEntities:
        return pj.RdG_Entidade_Detem_Maioria_Capital;
    case DeclarationField::PublicFoundation:
        return pj.RdG_Fundacao_Publica_Direito;
    }
    // Reached only by a value outside the listed fields; the refusal then has no control to point
    // to.
    return nullptr;
}

// The common way to report a refused entry: the check names a field, controlOf turns it into the
// control on this form, and abandon receives that together with the kind and text of the message.
void TF_DIRF::refuse(const Refusal &refusal, bool naturalPerson, bool onlyWhenFocusable)
{
    abandon(refusal.kind, refusal.message, {controlOf(refusal.field, naturalPerson), onlyWhenFocusable});
}

} // namespace dirf

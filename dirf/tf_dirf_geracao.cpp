// The DIRF form's generation ("&Gerar Arquivo"), correction tab and checking
// report ("&Visualiza", "&Imprime").

#include "tf_dirf.h"

#include <dirf/abandon.h>
#include <dirf/conferencianotaentrada.h>
#include <dirf/correcaoretencao.h>
#include <dirf/declarantpages.h>
#include <dirf/declarationchecks.h>
#include <dirf/declarationfields.h>
#include <dirf/dirfdeclaration.h>
#include <dirf/invoicechecks.h>
#include <dirf/rconferenciadirf.h>
#include <dirf/tf_geraarquivodirf.h>
#include <forms/numedit.h>
#include <forms/preview.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <report/checkbox.h>
#include <report/displayformat.h>
#include <report/label.h>
#include <report/querypipeline.h>
#include <report/report.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/lookupcombo.h>
#include <ui/maskedit.h>
#include <ui/messageservice.h>
#include <ui/radiogroup.h>
#include <ui/samekey.h>
#include <ui/tablegrid.h>
#include <ui/toolbutton.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace dirf {

namespace {

const QString dataVazia = QStringLiteral("/  /");
const QString atencao = QStringLiteral("Atenção");

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The date in `edit` as entered: nothing, a whole date, or a half-typed one.
EnteredDate dataDe(const ui::DateEdit *edit)
{
    if (edit->maskedText().trimmed() == dataVazia)
        return {};
    return EnteredDate::whole(edit->date());
}

// Reads into `member` of `declaration` what `control` holds: a date as
// entered, a radio group's value (an index when none is chosen is 9), a
// CPF with its literals, a code.
void readControl(const QWidget &control, const DeclarationMember &member, DirfDeclaration &declaration)
{
    const auto *radio = qobject_cast<const ui::RadioGroup *>(&control);
    std::visit(Overloaded{
                   [&](double DirfDeclaration::*field) {
                       if (const auto *spin = qobject_cast<const QSpinBox *>(&control))
                           declaration.*field = spin->value();
                       else if (const auto *code = qobject_cast<const forms::TNumEdit *>(&control))
                           declaration.*field = code->value();
                       else if (const auto *combo = qobject_cast<const ui::DBLookupComboBox *>(&control))
                           declaration.*field = double(combo->keyValueAsInteger());
                   },
                   [&](int DirfDeclaration::*field) {
                       if (radio)
                           declaration.*field = radio->itemIndex() < 0 ? 9 : radio->value().toInt();
                       else if (const auto *combo = qobject_cast<const ui::DBLookupComboBox *>(&control))
                           declaration.*field = int(combo->keyValueAsInteger());
                   },
                   [&](QString DirfDeclaration::*field) {
                       if (radio)
                           declaration.*field = radio->value().trimmed();
                       else if (const auto *mask = qobject_cast<const ui::MaskEdit *>(&control))
                           declaration.*field = mask->maskedText().trimmed();
                       else if (const auto *edit = qobject_cast<const QLineEdit *>(&control))
                           declaration.*field = edit->text();
                   },
                   [&](EnteredDate DirfDeclaration::*field) {
                       declaration.*field = dataDe(qobject_cast<const ui::DateEdit *>(&control));
                   },
               },
               member);
}

// The checking report's period: calendar year `year` from its first to its
// last day.
struct Period {
    QDateTime first;
    QDateTime last;
    QString text;
};

// The library's date format writes a year with four digits, so another year
// forms no date: a conversion error.
Period periodOfYear(int year)
{
    if (year < 1000 || year > 9999)
        throw talvo::Error(QStringLiteral("'01/01/%1' is not a valid date and time").arg(year));
    return {talvo::wallTime(QDate(year, 1, 1)), talvo::wallTime(QDate(year, 12, 31)),
            QStringLiteral("01/01/%1 à 31/12/%1").arg(year)};
}

// Releases the form once the current event has been handled, when the
// returned guard goes (also on failure).
auto liberacao(QWidget *form)
{
    return talvo::finally([form = QPointer<QWidget>(form)] {
        if (form)
            ui::Application::instance().release(form);
    });
}

} // namespace

// ---- Parts the form gets from here --------------------------------------------

void TF_DIRF::setUpGenerationParts()
{
    Qr_ImpostoSemRetencao->setSql(correcao::impostoSemRetencaoSql());
    Q_ConferenciaNotaEntrada->setSql(conferencianota::sql());

    // The correction tab's grid: only "Retenção" can be changed, by choosing
    // a retention code; the choice is posted at once.
    auto *linhas = new ui::DataSource(this);
    linhas->setObjectName(QStringLiteral("DS_ImpostoSemRetencao"));
    linhas->setQuery(Qr_ImpostoSemRetencao);
    Grid_RetidoFonte = new ui::TableGrid(TbS_ImpostoSemRetencao);
    Grid_RetidoFonte->setObjectName(QStringLiteral("Grid_RetidoFonte"));
    View_ImpostoSemRetencao = Grid_RetidoFonte->view();
    View_ImpostoSemRetencao->setObjectName(QStringLiteral("View_ImpostoSemRetencao"));
    Grid_RetidoFonte->setColumns({
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 60},
        {QStringLiteral("Nº Nota"), QStringLiteral("NOTA_ENTRADA"), 70},
        {QStringLiteral("Data"), QStringLiteral("DATABASE_RETENCAO"), 80},
        {QStringLiteral("Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR"), 75},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CGC"), 130},
        {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL"), 0},
        {QStringLiteral("Imposto"), QStringLiteral("DESCRICAO_IMPOSTO"), 140},
        {QStringLiteral("Retenção"), QStringLiteral("CODIGO_RETENCAO"), 70},
        {QStringLiteral("Base Cálculo"), QStringLiteral("BASE_CALCULO"), 95},
        {QStringLiteral("Valor Imposto"), QStringLiteral("IMPOSTO_CREDITADO"), 95},
        {QString(), QStringLiteral("CODIGO_TIPO_IMPOSTO"), 0},
    });
    View_ImpostoSemRetencao->setColumnHidden(10, true);
    // No code, date, document or tax cut: the company names take what is left.
    Grid_RetidoFonte->setColumnsFitContents(true);
    // Each retention type with its description: two types may share a code
    // (1708 on the book date and on payment), and the one chosen is stored.
    const auto tiposRetencao = [this] {
        std::vector<ui::TableGridChoice> tipos;
        if (Qr_Tipo_Retencao_Irrf->isActive()) {
            for (Qr_Tipo_Retencao_Irrf->first(); !Qr_Tipo_Retencao_Irrf->eof(); Qr_Tipo_Retencao_Irrf->next())
                tipos.push_back({{Qr_Tipo_Retencao_Irrf->fieldByName(QStringLiteral("CODIGO_RETENCAO")).asString(),
                                  Qr_Tipo_Retencao_Irrf->fieldByName(QStringLiteral("DESCRICAO")).asString()},
                                 Qr_Tipo_Retencao_Irrf->fieldByName(QStringLiteral("ID_TIPO_RETENCAO_IRRF")).value()});
            Qr_Tipo_Retencao_Irrf->first();
        }
        return tipos;
    };
    Grid_RetidoFonte->setLookupColumn(QStringLiteral("CODIGO_RETENCAO"), QStringLiteral("ID_TIPO_RETENCAO_IRRF"),
                                      tiposRetencao, QColor(255, 255, 202),
                                      {QStringLiteral("Código"), QStringLiteral("Descrição")});
    Grid_RetidoFonte->setOnEdited([linhas, tiposRetencao](int row, const QString &, const QVariant &id) {
        for (const ui::TableGridChoice &tipo : tiposRetencao()) {
            if (ui::sameKey(tipo.key, id))
                correcao::gravaRetencao(*linhas, row, {tipo.key, tipo.texts.front().toDouble()});
        }
    });
    for (const QString &campo : {QStringLiteral("BASE_CALCULO"), QStringLiteral("IMPOSTO_CREDITADO")}) {
        Grid_RetidoFonte->setColumnFormatter(campo, [](const QVariant &valor) {
            return valor.isNull() ? QString() : report::formatFloat(QStringLiteral("#,0.00"), valor.toDouble());
        });
        Grid_RetidoFonte->addFooterSum(
            campo, [](double soma) { return report::formatFloat(QStringLiteral(" ,0.00;- ,0.00"), soma); });
    }
    Grid_RetidoFonte->setDataSource(linhas);
    auto *layout = new QVBoxLayout(TbS_ImpostoSemRetencao);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Grid_RetidoFonte);

    ppReportConferenciaNotaEntrada = std::make_unique<report::Report>();
    conferencianota::layOut(*ppReportConferenciaNotaEntrada);
    ppDBConferenciaNotaEntrada = std::make_unique<report::QueryPipeline>(*Q_ConferenciaNotaEntrada);
    ppReportConferenciaNotaEntrada->setPipeline(ppDBConferenciaNotaEntrada.get());
}

// ---- Correction tab -------------------------------------------------------------

void TF_DIRF::B_LocalizaClick()
{
    reloadCorrectionList(SpnEdt_Ano_Calendario->value(), Edt_Fornecedor->value(), Edt_TipoImposto->value());
}

void TF_DIRF::reloadCorrectionList(int calendarYear, double supplierCode, double taxTypeCode)
{
    const ui::HourglassCursor hourglass;
    CarregaClausulaInEmpresas();
    correcao::reabre(*Qr_ImpostoSemRetencao, calendarYear, supplierCode, taxTypeCode);
}

void TF_DIRF::PgC_IdentificadorPessoaChange()
{
    if (PgC_IdentificadorPessoa->currentWidget() == TbS_ImpostoSemRetencao)
        B_LocalizaClick();
}

// ---- "&Gerar Arquivo" -----------------------------------------------------------

DirfDeclaration TF_DIRF::enteredDeclaration() const
{
    DirfDeclaration d;
    d.Tipo_Pessoa = Q_Empresa->isActive() && !Q_Empresa->eof()
                        ? Q_Empresa->fieldByName(QStringLiteral("TIPO_PESSOA")).asString()
                        : QString();
    // Only the page of the company's person type: the other one's answers
    // are not the declarant's.
    const bool naturalPerson = d.isNaturalPerson();
    for (const DeclarationFieldDescription &field : declarationFields()) {
        if (const char *name = naturalPerson ? field.naturalPersonControl : field.legalEntityControl)
            readControl(*findChild<QWidget *>(QLatin1StringView(name)), field.member, d);
    }
    return d;
}

void TF_DIRF::SpeedButton1Click()
{
    V_LeiauteDirf.clear();
    // The click works on what the form holds now, read once.
    DirfDeclaration declaration = enteredDeclaration();
    const double supplierCode = Edt_Fornecedor->value();
    const QString calendarYearText = SpnEdt_Ano_Calendario->text();
    const QString referenceYearText = SpEdt_AnoReferencia->text();
    const bool naturalPerson = declaration.isNaturalPerson();
    if (const std::optional<Refusal> refusal = checkParameters(declaration))
        refuse(*refusal, naturalPerson, false);

    // From here on the database works; messages and the preview show the
    // normal cursor.
    const ui::HourglassCursor hourglass;

    // The year's invoices: taxes without a retention code, entry invoices
    // without their IRRF retention type.
    CarregaClausulaInEmpresas();
    checkInvoices(declaration, supplierCode, *Qr_ImpostoSemRetencao, *Q_ConferenciaNotaEntrada, [this] {
        const auto fecha = talvo::finally([query = Q_ConferenciaNotaEntrada] { query->close(); });
        auto *preview = new forms::TF_Preview(this);
        const auto liberaPreview = liberacao(preview);
        ppReportConferenciaNotaEntrada->setDeviceType(report::DeviceType::Screen);
        preview->Execute(*ppReportConferenciaNotaEntrada);
    });

    // The declarant, by the page that fits the company.
    if (const std::optional<Refusal> refusal = checkDeclarant(declaration)) {
        // A missing responsible CPF brings its page up.
        if (refusal->field == DeclarationField::ResponsibleCpf && !cpfTyped(declaration.Cpf_Responsavel))
            PgC_IdentificadorPessoa->setCurrentWidget(TbS_PessoaJuridica);
        refuse(*refusal, naturalPerson, true);
    }

    // The head company first, then the branches, for every statement of
    // the generator.
    storeCompanies(2, true);

    V_LeiauteDirf = LeiauteDirf(int(declaration.AnoReferencia), int(declaration.Ano_base));
    if (V_LeiauteDirf.isEmpty())
        abandon(ui::MessageKind::Warning,
                QStringLiteral("Atenção! Não foi encontrado um leiaute previsto para o Ano Referência %1 e Ano "
                               "Calendário %2 escolhidos!")
                    .arg(referenceYearText, calendarYearText),
                {SpnEdt_Ano_Calendario, true});
    declaration.Identificador_Estrutura = V_LeiauteDirf;

    GeraArquivo(std::move(declaration), supplierCode);
}

double TF_DIRF::IdEntidadeFornecedor(double supplierCode)
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringList{QStringLiteral("select id_entidade"), QStringLiteral("  from talvo_mat.fornecedor"),
                             QStringLiteral(" where codigo_fornecedor = :codigo_fornecedor")});
    query.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(supplierCode);
    query.open();
    return query.eof() ? 0.0 : query.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
}

void TF_DIRF::GeraArquivo(DirfDeclaration declaration, double supplierCode)
{
    declaration.Id_Entidade = IdEntidadeFornecedor(supplierCode);
    TF_GeraArquivoDirf &gerador = *new TF_GeraArquivoDirf(std::move(declaration), this);
    const auto libera = liberacao(&gerador);
    gerador.Pr_GerarArquivo();
}

// ---- Checking report ("&Visualiza", "&Imprime") ---------------------------------

void TF_DIRF::B_VisualizaClick(QObject *Sender)
{
    forms::TF_Print_Form5::B_VisualizaClick(Sender);
    const bool imprime = Sender == B_Imprime;
    const int calendarYear = SpnEdt_Ano_Calendario->value();
    if (const std::optional<Refusal> refusal = checkReportParameters(enteredDeclaration()))
        refuse(*refusal, false, false);

    // While the database works; the printer's dialog and the preview show
    // the normal cursor.
    std::optional<ui::HourglassCursor> hourglass(std::in_place);
    storeCompanies(1, true);
    // The branches as the user typed them, not as they were read.
    QStringList filiais = MemoFilial->toPlainText().split(u'\n');
    filiais.removeAll(QString());

    F_RConferenciaDIRF = new TF_RConferenciaDIRF;
    ui::Application::instance().own(F_RConferenciaDIRF);
    const auto libera = talvo::finally([] {
        delete F_RConferenciaDIRF.data();
        F_RConferenciaDIRF = nullptr;
    });
    TF_RConferenciaDIRF &relatorio = *F_RConferenciaDIRF;

    db::Query &q = *relatorio.Q_Relatorio;
    q.close();
    const Period period = periodOfYear(calendarYear);
    q.param(QStringLiteral("DATA_INICIAL")).setDateTime(period.first);
    q.param(QStringLiteral("DATA_FINAL")).setDateTime(period.last);
    q.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(Edt_TipoImposto->value());
    q.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(Edt_Fornecedor->value());
    const int totalizaMesAno = 0;
    q.param(QStringLiteral("TOTALIZA_MES_ANO")).setInteger(totalizaMesAno);
    q.open();
    hourglass.reset();
    if (q.eof())
        abandon(ui::MessageKind::Information,
                QStringLiteral("Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!."));

    relatorio.ppLbEmpresa->setText(DBLkCEmpresa->currentText());
    relatorio.ppLbl_Filiais->setText(filiais.join(u','));
    relatorio.ppLbPeriodo->setText(period.text);
    // The codes as their edits show them.
    relatorio.ppLbTipoImposto->setText(Edt_TipoImposto->formattedText() + QStringLiteral(" - ") +
                                       Lbl_DescricaoTipoImposto->text());
    relatorio.ppLbFornecedor->setText(Edt_Fornecedor->formattedText() + QStringLiteral(" - ") + Lbl_Fornecedor->text());
    relatorio.myCheckBox1->setChecked(totalizaMesAno == 1);

    report::Report &rb = *relatorio.RB_Relatorio;
    if (imprime) {
        rb.setAllowPrintToFile(true);
        rb.setDeviceType(report::DeviceType::Printer);
        rb.print();
        return;
    }
    rb.setDeviceType(report::DeviceType::Screen);
    const auto fecha = talvo::finally([&q] { q.close(); });
    auto *preview = new forms::TF_Preview(this);
    const auto liberaPreview = liberacao(preview);
    preview->Execute(rb);
}

} // namespace dirf

// The DIRF form's generation ("&Gerar Arquivo"): the declaration read from
// the controls, its checks, the file.

#include "tf_dirf.h"

#include <dirf/abandon.h>
#include <dirf/conferencianotaentrada.h>
#include <dirf/correctiontab.h>
#include <dirf/declarantpages.h>
#include <dirf/declarationchecks.h>
#include <dirf/declarationfields.h>
#include <dirf/dirfdeclaration.h>
#include <dirf/formrelease.h>
#include <dirf/formsql.h>
#include <dirf/invoicechecks.h>
#include <dirf/tf_geraarquivodirf.h>
#include <forms/numedit.h>
#include <forms/preview.h>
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
#include <ui/toolbutton.h>

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <optional>

namespace dirf {

namespace {

const QString emptyDateText = QStringLiteral("/  /");

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The date in `edit` as entered: nothing, a whole date, or a half-typed one.
EnteredDate enteredDate(const ui::DateEdit *edit)
{
    if (edit->maskedText().trimmed() == emptyDateText)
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
                       declaration.*field = enteredDate(qobject_cast<const ui::DateEdit *>(&control));
                   },
               },
               member);
}

} // namespace

// ---- Parts the form gets from here --------------------------------------------

void TF_DIRF::setUpGenerationParts()
{
    Q_ConferenciaNotaEntrada->setSql(conferencianota::sql());
    ppReportConferenciaNotaEntrada = std::make_unique<report::Report>();
    conferencianota::layOut(*ppReportConferenciaNotaEntrada);
    ppDBConferenciaNotaEntrada = std::make_unique<report::QueryPipeline>(*Q_ConferenciaNotaEntrada);
    ppReportConferenciaNotaEntrada->setPipeline(ppDBConferenciaNotaEntrada.get());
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
    checkInvoices(declaration, supplierCode, *TbS_ImpostoSemRetencao->statement(), *Q_ConferenciaNotaEntrada, [this] {
        const auto fecha = talvo::finally([query = Q_ConferenciaNotaEntrada] { query->close(); });
        auto *preview = new forms::TF_Preview(this);
        const auto liberaPreview = releasedAtEnd(preview);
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
    query.setSql(formsql::supplierEntity());
    query.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(supplierCode);
    query.open();
    return query.eof() ? 0.0 : query.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
}

void TF_DIRF::GeraArquivo(DirfDeclaration declaration, double supplierCode)
{
    declaration.Id_Entidade = IdEntidadeFornecedor(supplierCode);
    TF_GeraArquivoDirf &gerador = *new TF_GeraArquivoDirf(std::move(declaration), this);
    const auto libera = releasedAtEnd(&gerador);
    gerador.Pr_GerarArquivo();
}

} // namespace dirf

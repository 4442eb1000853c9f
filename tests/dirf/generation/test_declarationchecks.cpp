// The declaration's checks without a form: each row changes one entry of an
// accepted declaration and names the refusal it brings.
#include <dirf/declarationchecks.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using dirf::DeclarationField;
using dirf::DirfDeclaration;
using dirf::EnteredDate;
using Kind = ui::MessageKind;

// The check digits 25 follow from the first nine digits. Weighted 10 down to 2 these sum to 295,
// whose remainder by 11 is 9, and 11 - 9 gives 2. With that 2 appended and weights 11 down to 2
// the sum is 347, remainder 6, and 11 - 6 gives 5.
const QString validCpf = QStringLiteral("529.982.247-25");

// A legal entity's declaration that every check accepts.
DirfDeclaration accepted()
{
    // Fields not set here keep their defaults, and rows depend on that: "public foundation with
    // nature 0" sets no Natureza_Declarante, and the rectifying row without a receipt starts from
    // an unset Numero_Recibo.
    DirfDeclaration d;
    d.Codigo_Empresa = 1;
    d.Ano_base = 2024;
    d.AnoReferencia = 2025;
    d.Codigo_Responsavel = 10;
    d.Indicador_Retificadora = QStringLiteral("N");
    d.Caminho_Arquivo = QStringLiteral("/tmp/DIRF.txt");
    d.Tipo_Pessoa = QStringLiteral("J");
    d.Cpf_Responsavel = validCpf;
    // With "N" the event's date is not asked for, so Data_Evento may stay unset; the
    // special-situation rows switch this to "S".
    d.Situacao_Especial = QStringLiteral("N");
    d.Entidade_Detem_Maioria_Capital = QStringLiteral("N");
    d.Fundacao_Publica_Direito = QStringLiteral("N");
    return d;
}

// Starts from the legal entity's declaration and switches the person type, so it still carries a
// Cpf_Responsavel. One row of NaturalPerson clears that field to show it plays no part here.
DirfDeclaration naturalPerson()
{
    DirfDeclaration d = accepted();
    d.Tipo_Pessoa = QStringLiteral("F");
    d.Declarante_Falecido = QStringLiteral("N");
    // A 9 counts as no event type once there is an event: the row that adds an event and keeps 9
    // is refused, the one that sets 2 passes. Without an event the 9 is accepted.
    d.Tipo_Evento = 9;
    d.Situacao_Espolio = 9;
    return d;
}

// The expected side of a dirf::Refusal. The message is a plain pointer, here to string literals,
// which live as long as the program, so copies of a Refused may share it.
struct Refused {
    Kind kind;
    const char *message;
    DeclarationField field;
};

// One row of a table. An empty optional means the declaration is accepted in that scope; `change`
// is a std::function so that lambdas with captures, such as those using `yes` or `withEvent`, fit
// beside plain ones.
struct CheckCase {
    const char *name;
    std::function<void(DirfDeclaration &)> change;
    std::optional<Refused> all;   // what every check answers
    std::optional<Refused> batch; // what the checks the generator does not repeat answer
};

// Compares whether there is a refusal before looking into it, so neither optional is dereferenced
// while empty. The ASSERT leaves this helper alone, and runChecks goes on with the next scope or
// row.
void expectRefusal(const std::optional<dirf::Refusal> &actual, const std::optional<Refused> &expected)
{
    // When a refusal comes unexpectedly its text is printed, which tells at once which check
    // fired; "accepted" is printed when an expected one stays out.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << (actual ? actual->message.toStdString() : "accepted");
    if (!expected)
        return;
    EXPECT_EQ(actual->message, QString::fromUtf8(expected->message));
    EXPECT_EQ(actual->kind, expected->kind);
    EXPECT_EQ(actual->field, expected->field);
}

// Runs each row twice on the same changed declaration, first with the full scope and then with the
// narrower one. `check` is a function pointer, so checkParameters and checkDeclarant share this
// loop.
void runChecks(const std::vector<CheckCase> &cases, const DirfDeclaration &base,
               std::optional<dirf::Refusal> (*check)(const DirfDeclaration &, dirf::CheckScope))
{
    for (const CheckCase &c : cases) {
        // The comparisons sit on the same lines for all rows, so a failure could not be told apart
        // without the row's name.
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps one row's change from leaking into the next.
        DirfDeclaration d = base;
        c.change(d);
        expectRefusal(check(d, dirf::CheckScope::All), c.all);
        expectRefusal(check(d, dirf::CheckScope::NotRepeatedByGenerator), c.batch);
    }
}

// Used by Parameters as it is and by ReportParameters for its message and field, with another
// kind.
const Refused noCompany{Kind::Warning, "Atenção! A Empresa Contribuinte deve ser informada!",
                        DeclarationField::Company};
const Refused noCalendarYear{Kind::Warning, "Atenção! O Ano Calendário deve ser informado!",
                             DeclarationField::CalendarYear};

// The two scopes differ in two rows: a missing responsible and a blank receipt are refused under
// All and pass under NotRepeatedByGenerator. The other rows expect the same answer from both.
TEST(DeclarationChecksTest, Parameters)
{
    const Refused noResponsible{Kind::Warning, "Atenção! O Responsável deve ser informado!",
                                DeclarationField::Responsible};
    const Refused noReceipt{Kind::Warning, "Atenção! O Número do Recibo deve ser informado!",
                            DeclarationField::Receipt};
    // The year rows walk the edges of the accepted range: -1 is refused as not informed, 0 and
    // 9999 pass, and 10000 is refused for its fifth digit. Calendar and reference year have
    // separate messages and fields.
    runChecks(
        {
            {"accepted", [](DirfDeclaration &) {}, std::nullopt, std::nullopt},
            {"no company", [](DirfDeclaration &d) { d.Codigo_Empresa = 0; }, noCompany, noCompany},
            {"the company comes first",
             [](DirfDeclaration &d) {
                 // Two entries are wrong at once. A check returns a single refusal, so this row
                 // pins the order: the company is reported before the year.
                 d.Codigo_Empresa = 0;
                 d.Ano_base = -1;
             },
             noCompany, noCompany},
            {"negative calendar year", [](DirfDeclaration &d) { d.Ano_base = -1; }, noCalendarYear, noCalendarYear},
            {"calendar year 0 finds no layout later", [](DirfDeclaration &d) { d.Ano_base = 0; }, std::nullopt,
             std::nullopt},
            {"five-digit calendar year", [](DirfDeclaration &d) { d.Ano_base = 10000; },
             Refused{Kind::Warning, "Atenção! O Ano Calendário deve ter no máximo 4 dígitos!",
                     DeclarationField::CalendarYear},
             Refused{Kind::Warning, "Atenção! O Ano Calendário deve ter no máximo 4 dígitos!",
                     DeclarationField::CalendarYear}},
            {"year 9999", [](DirfDeclaration &d) { d.Ano_base = d.AnoReferencia = 9999; }, std::nullopt, std::nullopt},
            {"negative reference year", [](DirfDeclaration &d) { d.AnoReferencia = -1; },
             Refused{Kind::Warning, "Atenção! O Ano Referência deve ser informado!", DeclarationField::ReferenceYear},
             Refused{Kind::Warning, "Atenção! O Ano Referência deve ser informado!", DeclarationField::ReferenceYear}},
            {"five-digit reference year", [](DirfDeclaration &d) { d.AnoReferencia = 10000; },
             Refused{Kind::Warning, "Atenção! O Ano Referência deve ter no máximo 4 dígitos!",
                     DeclarationField::ReferenceYear},
             Refused{Kind::Warning, "Atenção! O Ano Referência deve ter no máximo 4 dígitos!",
                     DeclarationField::ReferenceYear}},
            {"no responsible", [](DirfDeclaration &d) { d.Codigo_Responsavel = 0; }, noResponsible, std::nullopt},
            {"rectifying without a receipt",
             [](DirfDeclaration &d) {
                 d.Indicador_Retificadora = QStringLiteral("S");
                 // Three blanks count as no receipt, so the text has to be judged without its
                 // surrounding spaces.
                 d.Numero_Recibo = QStringLiteral("   ");
             },
             noReceipt, std::nullopt},
            {"rectifying with a receipt",
             [](DirfDeclaration &d) {
                 d.Indicador_Retificadora = QStringLiteral("S");
                 d.Numero_Recibo = QStringLiteral("123");
             },
             std::nullopt, std::nullopt},
            {"blank path", [](DirfDeclaration &d) { d.Caminho_Arquivo = QStringLiteral("  "); },
             Refused{Kind::Warning, "Atenção! Especifique o arquivo antes de continuar.", DeclarationField::Path},
             Refused{Kind::Warning, "Atenção! Especifique o arquivo antes de continuar.", DeclarationField::Path}},
        },
        accepted(), dirf::checkParameters);
}

// The narrower scope lets pass a missing CPF and the two nature rules; malformed CPFs and the
// event's date are refused in both scopes.
TEST(DeclarationChecksTest, LegalEntity)
{
    // A CPF left out is a warning and a wrong one an error, although both point at the same field.
    const Refused noCpf{Kind::Warning, "Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!",
                        DeclarationField::ResponsibleCpf};
    const Refused badCpf{Kind::Error, "\"CPF do responsável perante o CNPJ\" inválido  !",
                         DeclarationField::ResponsibleCpf};
    // The two nature rules accept different sets, 0, 1, 3, 8 here and 1, 2, 8 for the foundation.
    // Hence nature 2 is the refused example here and nature 0 the refused one there.
    const Refused exempt{Kind::Error,
                         "Atenção! O Campo \"Existe pagamento de valores a entidades imunes/isentas\" com a opção "
                         "\"Sim\" só é permitido quando a Natureza do Declarante, igual a \"0\", \"1\", \"3\" ou "
                         "\"8\" !",
                         DeclarationField::ExemptEntities};
    const Refused foundation{Kind::Error,
                             "Atenção! O Campo \"Fundação pública de direito privado instituída pela União, Estados, "
                             "Municípios ou Distrito Federal\" com a opção \"Sim\" só é permitido quando a Natureza "
                             "do Declarante, igual a \"1\", \"2\" ou \"8\" !",
                             DeclarationField::PublicFoundation};
    const Refused noEventDate{Kind::Warning, "Atenção! Data Evento deve ser informada.", DeclarationField::EventDate};
    const auto yes = QStringLiteral("S");
    // The repeated-digit row needs a rule of its own: 111.111.111-11 satisfies the check-digit
    // arithmetic, since the sums 54 and 65 both leave 10 and 11 - 10 gives 1. An unfilled mask,
    // dots and dash among blanks, counts as no CPF.
    runChecks(
        {
            {"accepted", [](DirfDeclaration &) {}, std::nullopt, std::nullopt},
            // The generator refuses a missing CPF itself.
            {"no CPF typed", [](DirfDeclaration &d) { d.Cpf_Responsavel = QStringLiteral("   .   .   -  "); }, noCpf,
             std::nullopt},
            {"wrong check digits", [](DirfDeclaration &d) { d.Cpf_Responsavel = QStringLiteral("529.982.247-26"); },
             badCpf, badCpf},
            {"one repeated digit", [](DirfDeclaration &d) { d.Cpf_Responsavel = QStringLiteral("111.111.111-11"); },
             badCpf, badCpf},
            {"exempt entities with nature 2",
             [yes](DirfDeclaration &d) {
                 d.Entidade_Detem_Maioria_Capital = yes;
                 d.Natureza_Declarante = 2;
             },
             exempt, std::nullopt},
            {"exempt entities with nature 8",
             [yes](DirfDeclaration &d) {
                 d.Entidade_Detem_Maioria_Capital = yes;
                 d.Natureza_Declarante = 8;
             },
             std::nullopt, std::nullopt},
            {"public foundation with nature 0", [yes](DirfDeclaration &d) { d.Fundacao_Publica_Direito = yes; },
             foundation, std::nullopt},
            {"special situation without its date", [yes](DirfDeclaration &d) { d.Situacao_Especial = yes; },
             noEventDate, noEventDate},
            {"special situation with a half-typed date",
             [yes](DirfDeclaration &d) {
                 d.Situacao_Especial = yes;
                 // A half-typed date is a state apart from an empty one and brings its own
                 // message; losing that difference would report it as not informed.
                 d.Data_Evento = EnteredDate::incomplete();
             },
             Refused{Kind::Warning, "Atenção! Data Evento incompleta ou inválida.", DeclarationField::EventDate},
             Refused{Kind::Warning, "Atenção! Data Evento incompleta ou inválida.", DeclarationField::EventDate}},
            {"a person type neither F nor J is checked as a legal entity",
             [](DirfDeclaration &d) {
                 d.Tipo_Pessoa = QStringLiteral("X");
                 // The CPF is cleared as well so that the legal-entity path shows itself through
                 // its refusal; with a valid CPF, acceptance would not tell which path was taken.
                 d.Cpf_Responsavel.clear();
             },
             noCpf, std::nullopt},
        },
        accepted(), dirf::checkDeclarant);
}

// The two scopes agree in each row here, unlike for the legal entity.
TEST(DeclarationChecksTest, NaturalPerson)
{
    const auto yes = QStringLiteral("S");
    // Sets the flag together with a whole date, so that the event's type is what remains to be
    // refused.
    const auto withEvent = [yes](DirfDeclaration &d) {
        d.Situacao_Especial = yes;
        d.Data_Evento = EnteredDate::whole(QDate(2024, 5, 1));
    };
    const Refused noEventType{Kind::Warning, "Atenção! Tipo Evento deve ser informado.", DeclarationField::EventType};
    const Refused badDeath{Kind::Warning, "Atenção! Data Óbito incompleta ou inválida.", DeclarationField::DeathDate};
    // The row's 123.456.789-00 has the right first check digit and the wrong second one: the nine
    // digits call for 09.
    const Refused badInventoryTaker{Kind::Error, "\"CPF Inventariante\" inválido !",
                                    DeclarationField::InventoryTakerCpf};
    runChecks(
        {
            {"accepted", [](DirfDeclaration &) {}, std::nullopt, std::nullopt},
            {"the legal entity's CPF is not asked", [](DirfDeclaration &d) { d.Cpf_Responsavel.clear(); }, std::nullopt,
             std::nullopt},
            {"event without a type", withEvent, noEventType, noEventType},
            {"event of type 2",
             [withEvent](DirfDeclaration &d) {
                 withEvent(d);
                 d.Tipo_Evento = 2;
             },
             std::nullopt, std::nullopt},
            {"deceased, death date half typed",
             [yes](DirfDeclaration &d) {
                 d.Declarante_Falecido = yes;
                 // For the death date a half-typed entry is refused while an empty one is
                 // accepted, even for a deceased declarant.
                 d.Data_Obito = EnteredDate::incomplete();
             },
             badDeath, badDeath},
            {"deceased without a death date", [yes](DirfDeclaration &d) { d.Declarante_Falecido = yes; }, std::nullopt,
             std::nullopt},
            {"inventory taker's CPF wrong",
             [](DirfDeclaration &d) { d.CPF_Inventariante = QStringLiteral("123.456.789-00"); }, badInventoryTaker,
             badInventoryTaker},
            {"inventory taker's CPF right", [](DirfDeclaration &d) { d.CPF_Inventariante = validCpf; }, std::nullopt,
             std::nullopt},
        },
        naturalPerson(), dirf::checkDeclarant);
}

// The checking report asks for the company and the calendar year only, and
// tells rather than warns.
TEST(DeclarationChecksTest, ReportParameters)
{
    // One declaration is repaired step by step: company and year missing, then the year alone,
    // then neither. The person responsible and the file stay unset throughout, so the last
    // acceptance shows that the report does not ask for them.
    DirfDeclaration d;
    d.Ano_base = -1;
    expectRefusal(dirf::checkReportParameters(d), Refused{Kind::Information, noCompany.message, noCompany.field});
    d.Codigo_Empresa = 1;
    expectRefusal(dirf::checkReportParameters(d),
                  Refused{Kind::Information, noCalendarYear.message, noCalendarYear.field});
    d.Ano_base = 0;
    expectRefusal(dirf::checkReportParameters(d), std::nullopt);
}

// The answer is a ready message naming the person, or nullopt when both parts are given; the area
// code and the number have separate texts.
TEST(DeclarationChecksTest, ResponsiblePhone)
{
    const QString name = QStringLiteral("Ana");
    EXPECT_EQ(dirf::responsiblePhoneMissing(name, {}, QStringLiteral("1234")),
              QStringLiteral("Atenção! O DDD do Responsável \"Ana\" Não foi Informado!"));
    EXPECT_EQ(dirf::responsiblePhoneMissing(name, QStringLiteral("11"), {}),
              QStringLiteral("Atenção! O Telefone do Responsável \"Ana\" Não foi Informado!"));
    EXPECT_EQ(dirf::responsiblePhoneMissing(name, QStringLiteral("11"), QStringLiteral("1234")), std::nullopt);
}

} // namespace

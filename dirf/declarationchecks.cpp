/*
 * Checks a declaration before its file or report is made and answers the first entry that has to
 * be refused, with the message to show and the field it belongs to. The rules are tables of small
 * checks, one for the parameters and one for each kind of declarant, and firstRefusal walks a
 * table in order, so the position of a check decides which message wins. A scope can leave out the
 * checks the generator makes again. The CPF, nature and phone rules are separate functions, usable
 * without a whole declaration.
 */
#include "declarationchecks.h"

#include <dirf/gravalinhaquery.h>

#include <ui/checkcpf.h>

#include <QStringList>

#include <array>
#include <functional>
#include <span>

namespace dirf {

namespace {

using Kind = ui::MessageKind;
using Field = DeclarationField;

// One check: the field it refuses, how its message shows, whether the
// generator makes it again, and the message when it refuses.
struct InputCheck {
    Field field;
    Kind kind;
    // True means the check is skipped under CheckScope::NotRepeatedByGenerator. Set it only where
    // the generator really refuses the same entry, or the batch mode would let that entry through.
    bool repeatedByGenerator;
    // Gives the message when the entry is refused and nullopt when it passes; kind and field are
    // added by firstRefusal.
    std::function<std::optional<QString>(const DirfDeclaration &)> refuses;
};

// The message is built by the caller before the test is looked at, so it must be valid to build
// even when nothing is refused.
std::optional<QString> when(bool refused, const QString &message)
{
    return refused ? std::optional<QString>(message) : std::nullopt;
}

// Keeps the text only. The kind and field of the inner refusal are dropped, and those of the
// InputCheck row are used instead, so the two should agree.
std::optional<QString> messageOf(const std::optional<Refusal> &refusal)
{
    return refusal ? std::optional<QString>(refusal->message) : std::nullopt;
}

// Blanks around the answer are ignored; an empty answer counts as no.
bool answeredYes(const QString &answer)
{
    return answer.trimmed() == u"S";
}

// A special situation needs the date of its event, typed whole; both
// declarant pages ask for it.
const InputCheck eventDateGiven{Field::EventDate, Kind::Warning, false, [](const DirfDeclaration &d) {
                                    return when(answeredYes(d.Situacao_Especial) && d.Data_Evento.isEmpty(),
                                                QStringLiteral("Atenção! Data Evento deve ser informada."));
                                }};
const InputCheck eventDateWhole{Field::EventDate, Kind::Warning, false, [](const DirfDeclaration &d) {
                                    // Listed after eventDateGiven in both tables, so an empty date
                                    // gets the message for a missing one and this check speaks for
                                    // a date typed in part.
                                    return when(answeredYes(d.Situacao_Especial) && d.Data_Evento.isIncomplete(),
                                                QStringLiteral("Atenção! Data Evento incompleta ou inválida."));
                                }};

const InputCheck companyGiven{Field::Company, Kind::Warning, false, [](const DirfDeclaration &d) {
                                  return when(d.Codigo_Empresa == 0,
                                              QStringLiteral("Atenção! A Empresa Contribuinte deve ser informada!"));
                              }};
// A year of 0 passes (it is what an emptied year reads as) and finds no
// layout.
const InputCheck calendarYearGiven{Field::CalendarYear, Kind::Warning, false, [](const DirfDeclaration &d) {
                                       return when(d.Ano_base < 0,
                                                   QStringLiteral("Atenção! O Ano Calendário deve ser informado!"));
                                   }};

// The parameter panel, in the order of the click.
const InputCheck parameterChecks[] = {
    companyGiven,
    calendarYearGiven,
    // A year of five digits would be cut in the file's header.
    {Field::CalendarYear, Kind::Warning, false,
     [](const DirfDeclaration &d) {
         // 9999 passes and 10000 is refused. Together with calendarYearGiven this leaves 0 to
         // 9999.
         return when(d.Ano_base > maximumYear,
                     QStringLiteral("Atenção! O Ano Calendário deve ter no máximo 4 dígitos!"));
     }},
    {Field::ReferenceYear, Kind::Warning, false,
     [](const DirfDeclaration &d) {
         // As with the calendar year, 0 passes and only a negative year is refused.
         return when(d.AnoReferencia < 0, QStringLiteral("Atenção! O Ano Referência deve ser informado!"));
     }},
    {Field::ReferenceYear, Kind::Warning, false,
     [](const DirfDeclaration &d) {
         return when(d.AnoReferencia > maximumYear,
                     QStringLiteral("Atenção! O Ano Referência deve ter no máximo 4 dígitos!"));
     }},
    {Field::Responsible, Kind::Warning, true,
     [](const DirfDeclaration &d) {
         return when(d.Codigo_Responsavel == 0, QStringLiteral("Atenção! O Responsável deve ser informado!"));
     }},
    {Field::Receipt, Kind::Warning, true,
     [](const DirfDeclaration &d) {
         // The receipt number matters only for a rectifying declaration; one made of blanks counts
         // as missing.
         return when(answeredYes(d.Indicador_Retificadora) && d.Numero_Recibo.trimmed().isEmpty(),
                     QStringLiteral("Atenção! O Número do Recibo deve ser informado!"));
     }},
    {Field::Path, Kind::Warning, false,
     [](const DirfDeclaration &d) {
         return when(d.Caminho_Arquivo.trimmed().isEmpty(),
                     QStringLiteral("Atenção! Especifique o arquivo antes de continuar."));
     }},
};

// The shared event checks are copied into this table during start-up, which follows the order of
// definition in the file. They must stay defined above the tables that use them, or the copies
// would be taken from objects not yet constructed.
const InputCheck naturalPersonChecks[] = {
    // A special situation needs its event: a whole date and a type.
    eventDateGiven,
    eventDateWhole,
    {Field::EventType, Kind::Warning, false,
     [](const DirfDeclaration &d) {
         // Reached only when the date has passed, so a special situation lacking both date and
         // type asks for the date first. The legal entity has no such check.
         return when(answeredYes(d.Situacao_Especial) && d.Tipo_Evento != 1 && d.Tipo_Evento != 2,
                     QStringLiteral("Atenção! Tipo Evento deve ser informado."));
     }},
    // The date of death is never required, but one typed halfway would be
    // written as none.
    {Field::DeathDate, Kind::Warning, false,
     [](const DirfDeclaration &d) {
         return when(answeredYes(d.Declarante_Falecido) && d.Data_Obito.isIncomplete(),
                     QStringLiteral("Atenção! Data Óbito incompleta ou inválida."));
     }},
    {Field::InventoryTakerCpf, Kind::Error, false,
     [](const DirfDeclaration &d) {
         // The inventory taker's CPF is optional: its digits are judged only once something has
         // been typed.
         return cpfTyped(d.CPF_Inventariante) ? messageOf(cpfRefusal(d.CPF_Inventariante, true))
                                              : std::optional<QString>();
     }},
};

// Also for a person type that is neither "F" nor "J".
const InputCheck legalEntityChecks[] = {
    {Field::ResponsibleCpf, Kind::Warning, true,
     [](const DirfDeclaration &d) { return when(!cpfTyped(d.Cpf_Responsavel), responsibleCpfMissingMessage()); }},
    {Field::ResponsibleCpf, Kind::Error, false,
     [](const DirfDeclaration &d) { return messageOf(cpfRefusal(d.Cpf_Responsavel, false)); }},
    {Field::ExemptEntities, Kind::Error, true,
     [](const DirfDeclaration &d) {
         // The other answer is passed empty, so only the rule on exempt entities can refuse here.
         // The next check does the reverse, which ties each message to its own field.
         return messageOf(natureRefusal(d.Entidade_Detem_Maioria_Capital, QString(), d.Natureza_Declarante));
     }},
    {Field::PublicFoundation, Kind::Error, true,
     [](const DirfDeclaration &d) {
         return messageOf(natureRefusal(QString(), d.Fundacao_Publica_Direito, d.Natureza_Declarante));
     }},
    eventDateGiven,
    eventDateWhole,
};

// Stops at the first refusal. For example, with company and years in order, no person responsible
// and an empty path, CheckScope::All answers with the person responsible; NotRepeatedByGenerator
// skips that check and the receipt's, and answers with the path.
std::optional<Refusal> firstRefusal(std::span<const InputCheck> checks, const DirfDeclaration &declaration,
                                    CheckScope scope)
{
    for (const InputCheck &check : checks) {
        if (scope == CheckScope::NotRepeatedByGenerator && check.repeatedByGenerator)
            continue;
        if (std::optional<QString> message = check.refuses(declaration))
            return Refusal{check.kind, *std::move(message), check.field};
    }
    return std::nullopt;
}

} // namespace

std::optional<Refusal> checkParameters(const DirfDeclaration &declaration, CheckScope scope)
{
    return firstRefusal(parameterChecks, declaration, scope);
}

std::optional<Refusal> checkReportParameters(const DirfDeclaration &declaration)
{
    // Reuses the two checks of the parameter panel so that the messages stay the same. Neither is
    // marked as repeated by the generator, so the scope makes no difference.
    std::optional<Refusal> refusal =
        firstRefusal(std::array{companyGiven, calendarYearGiven}, declaration, CheckScope::All);
    // The checks themselves carry Warning; the kind is changed on the returned refusal, which
    // leaves the shared checks as they are.
    if (refusal)
        refusal->kind = Kind::Information;
    return refusal;
}

std::optional<Refusal> checkDeclarant(const DirfDeclaration &declaration, CheckScope scope)
{
    if (declaration.isNaturalPerson())
        return firstRefusal(naturalPersonChecks, declaration, scope);
    return firstRefusal(legalEntityChecks, declaration, scope);
}

// An empty text or a bare mask such as "___.___.___-__" gives false, while a single digit is
// enough for true. It says nothing about the number being complete or valid; cpfRefusal does that.
bool cpfTyped(const QString &cpf)
{
    for (const QChar c : cpf) {
        if (!c.isSpace() && c != u'.' && c != u'-' && c != u'_')
            return true;
    }
    return false;
}

// The flag naturalPerson chooses only the message and the field; the test on the number is the
// same for both.
std::optional<Refusal> cpfRefusal(const QString &cpf, bool naturalPerson)
{
    // The rule's own check digits let a number of one repeated digit pass.
    static const QStringList repeated = [] {
        // Built once, on the first call, and kept for later ones.
        QStringList list;
        for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
            QString number(11, QChar(digit));
            // Inserting from right to left keeps the earlier positions valid: 11111111111 becomes
            // 111111111-11, then 111111.111-11, then 111.111.111-11. The punctuation is needed
            // because the CPF is compared with these entries as whole text.
            list << number.insert(9, u'-').insert(6, u'.').insert(3, u'.');
        }
        return list;
    }();
    if (ui::TCheckCPF::isValid(cpf) && !repeated.contains(cpf))
        return std::nullopt;
    if (naturalPerson)
        return Refusal{Kind::Error, QStringLiteral("\"CPF Inventariante\" inválido !"), Field::InventoryTakerCpf};
    return Refusal{Kind::Error, QStringLiteral("\"CPF do responsável perante o CNPJ\" inválido  !"),
                   Field::ResponsibleCpf};
}

// The exempt-entities rule is tried first. With both answers "S", nature 4 is refused for the
// exempt entities, nature 2 likewise, natures 0 and 3 for the public foundation, and natures 1 and
// 8 pass. An answer other than "S" is not refused under any nature.
std::optional<Refusal> natureRefusal(const QString &entidadeDetemMaioriaCapital, const QString &fundacaoPublicaDireito,
                                     qint64 natureza)
{
    // Trimmed as the writer trims what it writes.
    const auto yes = [](const QString &answer) { return trimBlanks(answer) == u"S"; };
    if (yes(entidadeDetemMaioriaCapital) && natureza != 0 && natureza != 1 && natureza != 3 && natureza != 8)
        return Refusal{Kind::Error,
                       QStringLiteral("Atenção! O Campo \"Existe pagamento de valores a entidades imunes/isentas\" "
                                      "com a opção \"Sim\" só é permitido quando a Natureza do Declarante, igual a "
                                      "\"0\", \"1\", \"3\" ou \"8\" !"),
                       Field::ExemptEntities};
    if (yes(fundacaoPublicaDireito) && natureza != 1 && natureza != 2 && natureza != 8)
        return Refusal{Kind::Error,
                       QStringLiteral("Atenção! O Campo \"Fundação pública de direito privado instituída pela "
                                      "União, Estados, Municípios ou Distrito Federal\" com a opção \"Sim\" só é "
                                      "permitido quando a Natureza do Declarante, igual a \"1\", \"2\" ou \"8\" !"),
                       Field::PublicFoundation};
    return std::nullopt;
}

// With both parts empty only the area code is reported; the phone's message appears once the area
// code is there.
std::optional<QString> responsiblePhoneMissing(const QString &name, const QString &ddd, const QString &telefone)
{
    if (ddd.isEmpty())
        return QStringLiteral("Atenção! O DDD do Responsável \"%1\" Não foi Informado!").arg(name);
    if (telefone.isEmpty())
        return QStringLiteral("Atenção! O Telefone do Responsável \"%1\" Não foi Informado!").arg(name);
    return std::nullopt;
}

// Kept in one place so that the legal-entity check and the generator show the same text.
QString responsibleCpfMissingMessage()
{
    return QStringLiteral("Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!");
}

} // namespace dirf

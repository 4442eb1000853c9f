#pragma once

#include <dirf/dirfdeclaration.h>

#include <ui/messageservice.h>

#include <QString>

#include <optional>

namespace dirf {

/// The entries of a declaration that a check can refuse; the DIRF form puts
/// the focus on the control of each.
enum class DeclarationField {
    Company,
    CalendarYear,
    ReferenceYear,
    Responsible,
    Receipt,
    Path,
    EventDate,
    EventType,
    DeathDate,
    InventoryTakerCpf,
    ResponsibleCpf,
    ExemptEntities,
    PublicFoundation,
};

/// A refused entry: the message to show, its kind, and the field to focus.
struct Refusal {
    ui::MessageKind kind;
    QString message;
    DeclarationField field;
};

/// Which checks run. The DIRF form runs them all. The batch mode leaves to
/// the generator the ones the generator makes again on its records (the
/// receipt, the person responsible, the presence of the responsible CPF and
/// the nature rules): its callers have always read the generator's messages
/// for those.
enum class CheckScope { All, NotRepeatedByGenerator };

/// The highest year the DIRF record holds: it keeps four characters of it.
inline constexpr double maximumYear = 9999;

/// The parameter panel's checks in the order "&Gerar Arquivo" makes them:
/// the company, the calendar and the reference year, the person
/// responsible, the receipt of a rectifying declaration, the path. Answers
/// the first refusal.
std::optional<Refusal> checkParameters(const DirfDeclaration &declaration, CheckScope scope = CheckScope::All);

/// The checks of the checking report's click ("&Visualiza", "&Imprime"):
/// the company and the calendar year of "&Gerar Arquivo", shown as
/// information.
std::optional<Refusal> checkReportParameters(const DirfDeclaration &declaration);

/// The declarant's checks, those of the natural person when the person
/// type is "F", else the legal entity's: a special situation's event (its
/// date whole, its type), a date of death typed whole, the CPFs, the
/// nature-bound questions. Answers the first refusal.
std::optional<Refusal> checkDeclarant(const DirfDeclaration &declaration, CheckScope scope = CheckScope::All);

/// Whether a CPF was typed: anything besides the blanks and literals of an
/// empty CPF edit.
bool cpfTyped(const QString &cpf);

/// Refuses a CPF without the revenue service's check digits (TCheckCPF) or
/// made of one repeated digit. The message names the inventory taker's CPF
/// for a natural person, else the CPF of the person responsible.
std::optional<Refusal> cpfRefusal(const QString &cpf, bool naturalPerson);

/// The nature rules of a legal-entity declarant, on the answers ("S" for
/// "Sim") to payments to exempt entities and to the public foundation, and
/// the nature's code. The generator checks its declarant row with it too.
std::optional<Refusal> natureRefusal(const QString &entidadeDetemMaioriaCapital, const QString &fundacaoPublicaDireito,
                                     qint64 natureza);

/// The message for a person responsible named `name` without an area code
/// (`ddd` empty) or, with one, without a phone number; none when both are
/// there. The form's exit check and the generator show it.
std::optional<QString> responsiblePhoneMissing(const QString &name, const QString &ddd, const QString &telefone);

/// "Atenção! O Campo "CPF responsável perante o CNPJ" não foi Informado!",
/// which the generator shows too.
QString responsibleCpfMissingMessage();

} // namespace dirf

#include "dirfbatch.h"

#include <dirf/conferencianotaentrada.h>
#include <dirf/correcaoretencao.h>
#include <dirf/declarationchecks.h>
#include <dirf/invoicechecks.h>
#include <dirf/tf_geraarquivodirf.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/messageservice.h>

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <variant>

namespace plugin {

namespace {

using dirf::DirfDeclaration;
using dirf::EnteredDate;

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Prints each message the run shows and answers it: a question "No", as
// nobody is there to read what a "Yes" would show; anything else with its
// first button.
class PrintedMessages : public ui::ScriptedMessages
{
public:
    ui::MessageButton show(ui::MessageKind kind, const QString &text, const QString &caption,
                           ui::MessageButtons buttons) override
    {
        printError(caption + QStringLiteral(": ") + text);
        if (buttons.testFlag(ui::MessageButton::No))
            answerNext(ui::MessageButton::No);
        return ScriptedMessages::show(kind, text, caption, buttons);
    }
};

// A generator property: its --set name, the field of the declaration it
// fills, and whether it is a year.
using Field = std::variant<double DirfDeclaration::*, int DirfDeclaration::*, QString DirfDeclaration::*,
                           EnteredDate DirfDeclaration::*>;
struct Property {
    const char *name;
    Field field;
    bool year = false;
};

// The generator's published properties, in their order.
const Property properties[] = {
    {"Ano_base", &DirfDeclaration::Ano_base, true},
    {"Indicador_Retificadora", &DirfDeclaration::Indicador_Retificadora},
    {"Numero_Recibo", &DirfDeclaration::Numero_Recibo},
    {"Identificador_Estrutura", &DirfDeclaration::Identificador_Estrutura},
    {"Caminho_Arquivo", &DirfDeclaration::Caminho_Arquivo},
    {"Codigo_Empresa", &DirfDeclaration::Codigo_Empresa},
    {"Id_Entidade", &DirfDeclaration::Id_Entidade},
    {"Codigo_Tipo_Imposto", &DirfDeclaration::Codigo_Tipo_Imposto},
    {"Codigo_Responsavel", &DirfDeclaration::Codigo_Responsavel},
    {"Tipo_Pessoa", &DirfDeclaration::Tipo_Pessoa},
    {"Cpf_Responsavel", &DirfDeclaration::Cpf_Responsavel},
    {"Natureza_Declarante", &DirfDeclaration::Natureza_Declarante},
    {"Socio_Ostensivo", &DirfDeclaration::Socio_Ostensivo},
    {"Depositario_Credito", &DirfDeclaration::Depositario_Credito},
    {"Instituicao_Administradora", &DirfDeclaration::Instituicao_Administradora},
    {"Rendimentos_Residentes", &DirfDeclaration::Rendimentos_Residentes},
    {"Plano_Privado_Assistencia", &DirfDeclaration::Plano_Privado_Assistencia},
    {"Entidade_Detem_Maioria_Capital", &DirfDeclaration::Entidade_Detem_Maioria_Capital},
    {"Fundacao_Publica_Direito", &DirfDeclaration::Fundacao_Publica_Direito},
    {"Situacao_Especial", &DirfDeclaration::Situacao_Especial},
    {"Data_Evento", &DirfDeclaration::Data_Evento},
    {"Declarante_Rendimentos", &DirfDeclaration::Declarante_Rendimentos},
    {"Titular_Servicos", &DirfDeclaration::Titular_Servicos},
    {"Tipo_Evento", &DirfDeclaration::Tipo_Evento},
    {"Declarante_Falecido", &DirfDeclaration::Declarante_Falecido},
    {"Data_Obito", &DirfDeclaration::Data_Obito},
    {"Situacao_Espolio", &DirfDeclaration::Situacao_Espolio},
    {"CPF_Inventariante", &DirfDeclaration::CPF_Inventariante},
    {"Nome_Inventariante", &DirfDeclaration::Nome_Inventariante},
    {"AnoReferencia", &DirfDeclaration::AnoReferencia, true},
};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Numbers hold years and codes: whole numbers only. A year has at most the
// four digits the header record keeps, and 0 is no year here: the batch is
// given its layout instead of looking one up for the years, which is what
// stops a year of 0 on the form.
bool wholeNumberFits(const Property &property, double number)
{
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 1e15)
        return false;
    return !property.year || (number >= 1 && number <= dirf::maximumYear);
}

// Sets the field of `property` from its text; false when the text is no
// value of the field's kind.
bool setField(DirfDeclaration &declaration, const Property &property, const QString &text)
{
    bool ok = true;
    std::visit(Overloaded{
                   [&](double DirfDeclaration::*field) {
                       const double number = text.toDouble(&ok);
                       ok = ok && wholeNumberFits(property, number);
                       declaration.*field = number;
                   },
                   [&](int DirfDeclaration::*field) { declaration.*field = text.toInt(&ok); },
                   [&](QString DirfDeclaration::*field) { declaration.*field = text; },
                   [&](EnteredDate DirfDeclaration::*field) {
                       QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                       if (!date.isValid())
                           date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
                       ok = date.isValid() || text.isEmpty();
                       declaration.*field = text.isEmpty() ? EnteredDate() : EnteredDate::whole(date);
                   },
               },
               property.field);
    return ok;
}

void assign(DirfDeclaration &declaration, const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(u'=');
    if (eq < 0)
        throw talvo::Error(QStringLiteral("missing \"=\" in the assignment (Name=value): ") + assignment);
    const QString name = assignment.left(eq);
    const auto property = std::find_if(std::begin(properties), std::end(properties),
                                       [&name](const Property &p) { return name == QLatin1StringView(p.name); });
    if (property == std::end(properties))
        throw talvo::Error(QStringLiteral("unknown generator property: ") + assignment);
    const QString value = assignment.mid(eq + 1);
    if (!setField(declaration, *property, value))
        throw talvo::Error(QStringLiteral("invalid value for %1: %2").arg(QLatin1StringView(property->name), value));
}

} // namespace

BatchResult GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies)
{
    PrintedMessages messages;
    try {
        DirfDeclaration declaration;
        // The declaring company is the head of the list, unless named apart.
        declaration.Codigo_Empresa = companies.value(0);
        for (const QString &assignment : assignments)
            assign(declaration, assignment);
        // The form's checks in its order, but those the generator makes
        // again itself.
        const auto refuse = [](const std::optional<dirf::Refusal> &refusal) {
            if (refusal) {
                ui::showMessage(refusal->kind, refusal->message);
                throw talvo::SilentAbort();
            }
        };
        refuse(dirf::checkParameters(declaration, dirf::CheckScope::NotRepeatedByGenerator));
        frame::LimpaClausulaIn(10);
        for (double company : companies)
            frame::InsereClausulaIn(10, talvo::Variant(company));
        {
            db::Query correctionList(QStringLiteral("Data_Base"));
            correctionList.setSql(dirf::correcao::impostoSemRetencaoSql());
            db::Query entryInvoices(QStringLiteral("Data_Base"));
            entryInvoices.setSql(dirf::conferencianota::sql());
            // Every supplier: the batch names an entity, not a supplier.
            dirf::checkInvoices(declaration, 0, correctionList, entryInvoices, {});
        }
        refuse(dirf::checkDeclarant(declaration, dirf::CheckScope::NotRepeatedByGenerator));
        frame::LimpaClausulaIn(2);
        for (double company : companies)
            frame::InsereClausulaIn(2, talvo::Variant(company));
        dirf::TF_GeraArquivoDirf generator(std::move(declaration));
        generator.Pr_GerarArquivo();
        return BatchResult::Generated;
    } catch (const talvo::SilentAbort &) {
        return BatchResult::CheckFailed;
    } catch (const talvo::Error &error) {
        printError(error.message());
        if (!error.details().isEmpty())
            printError(error.details());
    } catch (const std::exception &error) {
        printError(QString::fromLocal8Bit(error.what()));
    }
    return BatchResult::Error;
}

} // namespace plugin

/*
 * Runs one DIRF generation without a form and turns its outcome into a BatchResult. The
 * assignments fill a declaration, the checks run on it, and the generator then takes it over. The
 * company codes are written to the scratch lists on the way, before the step that follows each
 * list. One set of catch clauses around the whole run decides the result, and a PrintedMessages
 * object lives as long as the run to print and answer its messages.
 */
#include "dirfbatch.h"

#include <dirf/abandon.h>
#include <dirf/conferencianotaentrada.h>
#include <dirf/correcaoretencao.h>
#include <dirf/declarationchecks.h>
#include <dirf/declarationfields.h>
#include <dirf/invoicechecks.h>
#include <dirf/tf_geraarquivodirf.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/messageservice.h>

#include <cstdio>
#include <optional>

namespace plugin {

namespace {

using dirf::DirfDeclaration;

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
        // Set before the base call below, which gives the answer; without a No button nothing is
        // set and the base class chooses.
        if (buttons.testFlag(ui::MessageButton::No))
            answerNext(ui::MessageButton::No);
        return ScriptedMessages::show(kind, text, caption, buttons);
    }
};

void assign(DirfDeclaration &declaration, const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(u'=');
    // Only the first "=" splits: "Name=a=b" gives the value "a=b", and "Name=" an empty one.
    if (eq < 0)
        throw talvo::Error(QStringLiteral("missing \"=\" in the assignment (Name=value): ") + assignment);
    const dirf::DeclarationFieldDescription *field = dirf::findDeclarationField(QStringView(assignment).left(eq));
    if (!field)
        throw talvo::Error(QStringLiteral("unknown generator property: ") + assignment);
    const QString value = assignment.mid(eq + 1);
    if (!dirf::setFieldFromText(declaration, *field, value))
        throw talvo::Error(QStringLiteral("invalid value for %1: %2").arg(QLatin1StringView(field->name), value));
}

} // namespace

BatchResult GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies)
{
    PrintedMessages messages;
    try {
        DirfDeclaration declaration;
        // The declaring company is the head of the list, unless named apart.
        declaration.Codigo_Empresa = companies.value(0);
        // Runs after the default above, so an assignment to Codigo_Empresa replaces it; with no
        // companies that default is 0.
        for (const QString &assignment : assignments)
            assign(declaration, assignment);
        // The form's checks in its order, but those the generator makes
        // again itself.
        const auto refuse = [](const std::optional<dirf::Refusal> &refusal) {
            if (refusal)
                dirf::abandon(refusal->kind, refusal->message);
        };
        refuse(dirf::checkParameters(declaration, dirf::CheckScope::NotRepeatedByGenerator));
        frame::LimpaClausulaIn(10);
        for (double company : companies)
            frame::InsereClausulaIn(10, talvo::Variant(company));
        {
            // The inner block ends the life of both queries before the declarant check and the
            // generator run.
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
        // The declaration is moved from here, so it must not be read after this line.
        dirf::TF_GeraArquivoDirf generator(std::move(declaration));
        generator.Pr_GerarArquivo();
        return BatchResult::Generated;
    } catch (const talvo::SilentAbort &) {
        // A silent abort prints nothing here; it only becomes the result.
        return BatchResult::CheckFailed;
    } catch (const talvo::Error &error) {
        printError(error.message());
        if (!error.details().isEmpty())
            printError(error.details());
    } catch (const std::exception &error) {
        // what() is read as local 8-bit text, the same encoding printError writes.
        printError(QString::fromLocal8Bit(error.what()));
    }
    // Both error clauses arrive here once they have printed their message.
    return BatchResult::Error;
}

} // namespace plugin

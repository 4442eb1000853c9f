// The checks "&Gerar Arquivo" makes before it hands the form's answers to
// the generator: their messages, the field that gets the focus, and that a
// stopped click writes no file.
#include "dirfformtest.h"
#include "dirfformuser.h"

#include <support/dirflayout.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

namespace ui {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MessageKind; a failed comparison of kinds then prints a name instead of a number.
inline void PrintTo(MessageKind kind, std::ostream *os)
{
    // The enum's integer value is the index, so the names must keep the order of its values; a
    // kind added beyond the fifth needs its name here, or the lookup reads past the end of the
    // array.
    static const char *const names[] = {"Warning", "Error", "Information", "Confirmation", "Custom"};
    *os << names[int(kind)];
}
} // namespace ui

namespace {

using namespace dirfuser;

// Besides being an expected text, this marks the accepted click: run() compares a check's message
// with it to decide whether a file must exist afterwards.
const QString concluido = QStringLiteral("Processamento Concluído!");
const QString juridica = QStringLiteral("Alfa Comercial Ltda");
const QString fisica = QStringLiteral("Beatriz Souza");
// Messages are compared as whole strings, so the two spaces before the exclamation mark count.
const QString cpfInvalido = QStringLiteral("\"CPF do responsável perante o CNPJ\" inválido  !");

// One click: the company chosen in the drop-down (none when empty), what
// the user enters beyond a declaration that passes every check, whether the
// user then clicks into the branch memo before "&Gerar Arquivo" (so that a
// focus found elsewhere was put there by the click), and what the click
// shows: its one message and the control that gets the focus.
struct Check {
    // Names the trace and also the output file, so names must differ within one test: a stopped
    // click that reused the name of an accepted one would find that one's file and fail.
    const char *name;
    QString company;
    // Runs after the valid defaults are typed, so whatever it enters replaces them; a row states
    // just what differs from a good declaration.
    std::function<void(QWidget *form)> answer;
    bool moveOn;
    QString message;
    ui::MessageKind kind;
    // The control's name; when empty the focus is not checked, as in the rows that end in success.
    QString focus;
};

// For rows whose outcome follows from the company and the defaults alone.
const auto nothing = [](QWidget *) {};

// Drives the whole form through user actions, one freshly opened form for each Check. GoogleTest
// builds a new fixture for each TEST_F, so the output directory is shared by the checks of one
// test but not between tests.
class GenerationCheckTest : public DirfFormTest
{
protected:
    // Adds to the base rows the employee whose number 17 run() types for the natural person;
    // without this row those checks would name a person responsible whom company 5 does not have.
    void loadRows() override
    {
        DirfFormTest::loadRows();
        // The natural-person company's own person responsible.
        db().exec(QStringLiteral("insert into talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, "
                                 "id_entidade, situacao) values (5, 17, 'Ana Norte', 7, 'A')"));
    }

    // Fills in a valid declaration, lets the check spoil or extend it, clicks once, and compares
    // message, kind, focus and file. The order matters: the session's company is set before the
    // form opens, and the check's own entries come after the defaults they override.
    void run(const Check &check)
    {
        SCOPED_TRACE(check.name);
        // A failed ASSERT leaves run() but not the calling test, whose loop goes on with the next
        // check. No form is open yet at this point, so nothing leaks.
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QString::fromLatin1(check.name) + QStringLiteral(".txt"));
        // Without a chosen company the session's company is none of the list.
        db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(%1)").arg(check.company.isEmpty() ? 99 : 1));
        QWidget *form = openForm();
        if (!check.company.isEmpty())
            chooseFromList(form, QStringLiteral("DBLkCEmpresa"), check.company);
        // Decides the person responsible (17 or 10) and which declarant page is filled in; any
        // other company, or none, takes the legal-entity branch.
        const bool pessoaFisica = check.company == fisica;
        typeText(form, QStringLiteral("SpnEdt_Ano_Calendario"), QStringLiteral("2024"));
        typeText(form, QStringLiteral("Edt_Responsavel"), pessoaFisica ? QStringLiteral("17") : QStringLiteral("10"));
        typeText(form, QStringLiteral("Edt_SalvarEm"), path);
        const QString pagina = pessoaFisica ? QStringLiteral("Identificador Pessoa Física")
                                            : QStringLiteral("Identificador Pessoa Jurídica");
        // The page may be hidden, as for the company of type X. The CPF is then left untyped,
        // which is what the check \"person type neither F nor J\" relies on to get its message.
        if (pageShown(form, pagina)) {
            clickTab(form, pagina);
            if (!pessoaFisica)
                typeText(form, QStringLiteral("Edt_CPF_Responsavel"), QStringLiteral("52998224725"));
        }
        check.answer(form);
        // Leaving the last edit moves the focus away and lets its exit handling run before the
        // click. Rows with false keep the focus where the typing left it.
        if (check.moveOn) {
            auto *memo = control<QPlainTextEdit>(form, QStringLiteral("MemoFilial"));
            QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        }
        // Messages raised while the form was being filled in must not count; from here on the list
        // holds what the click alone shows.
        m_messages.clear();
        click(form, QStringLiteral("SpeedButton1"));

        // Comparing the full list makes a second message fail as surely as a missing one.
        EXPECT_EQ(m_messages.texts(), QStringList{check.message});
        // EXPECT_EQ does not stop the function, so the list can still be empty here, and
        // constFirst() needs an element.
        if (!m_messages.shown().isEmpty()) {
            EXPECT_EQ(m_messages.shown().constFirst().kind, check.kind);
        }
        if (!check.focus.isEmpty()) {
            EXPECT_EQ(focusedControl(form), check.focus);
        }
        // Works in both directions: success must leave the file, and any other message must leave
        // none at this path.
        EXPECT_EQ(QFile::exists(path), check.message == concluido);
        if (check.message == concluido) {
            EXPECT_TRUE(talvo::test::followsDirfLayout(path));
        }
        EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
        delete form;
    }

    // Looks the tab up by caption, since a hidden tab still counts in the QTabWidget and keeps its
    // index. A caption that no tab has gives false, the same as a hidden tab.
    static bool pageShown(const QWidget *form, const QString &caption)
    {
        const auto *pages = control<QTabWidget>(form, QStringLiteral("PgC_IdentificadorPessoa"));
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->tabText(i) == caption)
                return pages->isTabVisible(i);
        }
        return false;
    }

    // Removed with its files when the fixture is destroyed, so no output of one test can satisfy
    // another.
    QTemporaryDir m_dir;
};

// Each row but the first and the last spoils a single entry of a valid declaration, which ties its
// message to that entry. The last row spoils two, to fix which check comes first.
TEST_F(GenerationCheckTest, TheFormsEntriesStopTheClickInOrder)
{
    const Check checks[] = {
        {"everything given", juridica, nothing, true, concluido, ui::MessageKind::Information, {}},
        {"no company",
         {},
         nothing,
         true,
         QStringLiteral("Atenção! A Empresa Contribuinte deve ser informada!"),
         ui::MessageKind::Warning,
         QStringLiteral("DBLkCEmpresa")},
        {"calendar year below 0", juridica,
         [](QWidget *form) { typeText(form, QStringLiteral("SpnEdt_Ano_Calendario"), QStringLiteral("-1")); }, true,
         QStringLiteral("Atenção! O Ano Calendário deve ser informado!"), ui::MessageKind::Warning,
         QStringLiteral("SpnEdt_Ano_Calendario")},
        {"reference year below 0", juridica,
         [](QWidget *form) { typeText(form, QStringLiteral("SpEdt_AnoReferencia"), QStringLiteral("-1")); }, true,
         QStringLiteral("Atenção! O Ano Referência deve ser informado!"), ui::MessageKind::Warning,
         QStringLiteral("SpEdt_AnoReferencia")},
        {"no person responsible", juridica,
         [](QWidget *form) { typeText(form, QStringLiteral("Edt_Responsavel"), QStringLiteral("0")); }, true,
         QStringLiteral("Atenção! O Responsável deve ser informado!"), ui::MessageKind::Warning,
         QStringLiteral("Edt_Responsavel")},
        {"Retificadora with a blank receipt", juridica,
         [](QWidget *form) {
             // Three blanks must count as no receipt, so a test for an empty string alone would
             // let this row through.
             clickItem(form, QStringLiteral("RdG_FinalidadeArquivo"), QStringLiteral("Retificadora"));
             typeText(form, QStringLiteral("Edt_Recibo"), QStringLiteral("   "));
         },
         true, QStringLiteral("Atenção! O Número do Recibo deve ser informado!"), ui::MessageKind::Warning,
         QStringLiteral("Edt_Recibo")},
        {"a blank path", juridica,
         [](QWidget *form) { typeText(form, QStringLiteral("Edt_SalvarEm"), QStringLiteral("  ")); }, true,
         QStringLiteral("Atenção! Especifique o arquivo antes de continuar."), ui::MessageKind::Warning,
         QStringLiteral("Edt_SalvarEm")},
        {"no person responsible and no path: the first check speaks", juridica,
         [](QWidget *form) {
             // Both entries would stop the click by themselves; expecting the message about the
             // person responsible pins that check before the one for the path.
             typeText(form, QStringLiteral("Edt_Responsavel"), QStringLiteral("0"));
             typeText(form, QStringLiteral("Edt_SalvarEm"), QStringLiteral(" "));
         },
         true, QStringLiteral("Atenção! O Responsável deve ser informado!"), ui::MessageKind::Warning,
         QStringLiteral("Edt_Responsavel")},
    };
    for (const Check &check : checks)
        run(check);
}

// The two pages have separate controls and different rules: a natural person needs a date and then
// a type of event, while a legal entity passes with the date alone.
TEST_F(GenerationCheckTest, ASpecialSituationNeedsItsEventOnBothDeclarantPages)
{
    const QString semData = QStringLiteral("Atenção! Data Evento deve ser informada.");
    const Check checks[] = {
        {"natural person, Sim alone", fisica,
         [](QWidget *form) { clickItem(form, QStringLiteral("RdG_SituacaoEspecial"), QStringLiteral("Sim")); }, true,
         semData, ui::MessageKind::Warning, QStringLiteral("Edt_DataEvento")},
        {"natural person, Sim and a date", fisica,
         [](QWidget *form) {
             // The date is typed as bare digits, day first: 15082024 is 15 August 2024. With the
             // date present the check moves on to the missing type.
             clickItem(form, QStringLiteral("RdG_SituacaoEspecial"), QStringLiteral("Sim"));
             typeText(form, QStringLiteral("Edt_DataEvento"), QStringLiteral("15082024"));
         },
         true, QStringLiteral("Atenção! Tipo Evento deve ser informado."), ui::MessageKind::Warning,
         QStringLiteral("RdG_TipoEvento")},
        {"natural person, Sim, a date and a type",
         fisica,
         [](QWidget *form) {
             clickItem(form, QStringLiteral("RdG_SituacaoEspecial"), QStringLiteral("Sim"));
             typeText(form, QStringLiteral("Edt_DataEvento"), QStringLiteral("15082024"));
             clickItem(form, QStringLiteral("RdG_TipoEvento"), QStringLiteral("Encerramento de espólio"));
         },
         true,
         concluido,
         ui::MessageKind::Information,
         {}},
        {"natural person, Não", fisica, nothing, true, concluido, ui::MessageKind::Information, {}},
        {"legal entity, Sim alone", juridica,
         [](QWidget *form) { clickItem(form, QStringLiteral("RdG_Situacao_Especial"), QStringLiteral("Sim")); }, true,
         semData, ui::MessageKind::Warning, QStringLiteral("Edt_DataEventoPessoaJuridica")},
        {"legal entity, Sim and a date",
         juridica,
         [](QWidget *form) {
             // No type of event is chosen here, yet the click must succeed, unlike the same
             // entries on the natural person's page.
             clickItem(form, QStringLiteral("RdG_Situacao_Especial"), QStringLiteral("Sim"));
             typeText(form, QStringLiteral("Edt_DataEventoPessoaJuridica"), QStringLiteral("31102024"));
         },
         true,
         concluido,
         ui::MessageKind::Information,
         {}},
    };
    for (const Check &check : checks)
        run(check);
}

// With moveOn false, no exit from the edit can report the CPF first, so the message must come from
// the click itself.
TEST_F(GenerationCheckTest, TheResponsibleCpfIsCheckedAtGeneration)
{
    // A company that is neither a natural person nor a legal entity shows no
    // declarant page; the legal-entity rules apply to it.
    db().exec(QStringLiteral("alter table talvo_fis.empresa drop constraint if exists empresa_tipo_pessoa_check; "
                             "insert into talvo_fis.empresa (codigo_empresa, razao_social, tipo_pessoa) "
                             "values (7, 'Outra Pessoa', 'X')"));
    // The CPF is typed and "&Gerar Arquivo" clicked at once: the edit's own
    // exit check has not run.
    const auto cpf = [](const char *typed) {
        // The pointer is captured by value because the returned closure outlives this call; the
        // literals it points to last for the whole program.
        return [typed](QWidget *form) {
            typeText(form, QStringLiteral("Edt_CPF_Responsavel"), QString::fromLatin1(typed));
        };
    };
    // 52998224725 ends in its right check digits 25, so 26 must fail. Eleven ones do satisfy the
    // digit rule, as the TCheckCPF test shows, so refusing them takes a further condition at
    // generation. A malformed CPF is an Error, a CPF not given a Warning.
    const Check checks[] = {
        {"valid", juridica, cpf("52998224725"), false, concluido, ui::MessageKind::Information, {}},
        {"wrong check digits", juridica, cpf("52998224726"), false, cpfInvalido, ui::MessageKind::Error,
         QStringLiteral("Edt_CPF_Responsavel")},
        {"one repeated digit", juridica, cpf("11111111111"), false, cpfInvalido, ui::MessageKind::Error,
         QStringLiteral("Edt_CPF_Responsavel")},
        {"partly typed", juridica, cpf("52998"), false, cpfInvalido, ui::MessageKind::Error,
         QStringLiteral("Edt_CPF_Responsavel")},
        {"person type neither F nor J", QStringLiteral("Outra Pessoa"), nothing, false,
         QStringLiteral("Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!"),
         ui::MessageKind::Warning, QStringLiteral("Edt_CPF_Responsavel")},
    };
    for (const Check &check : checks)
        run(check);
}

} // namespace

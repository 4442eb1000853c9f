// The same declaration entered on the DIRF form and given to the host's
// batch mode: both accept it, or both refuse it, row by row. The form shows
// one message and puts the focus on the field; the batch mode prints the
// message and exits 1 (a refused entry) or 2 (a value it cannot read).
#include "dirfformtest.h"
#include "dirfformuser.h"
#include "hostbatch.h"

#include <support/dirflayout.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace dirfuser;

const QString concluido = QStringLiteral("Processamento Concluído!");
const QString juridica = QStringLiteral("Alfa Comercial Ltda");
const QString fisica = QStringLiteral("Beatriz Souza");

// One declaration, entered on the form and given to the batch mode. The
// form starts from a declaration that passes every check on the page of
// `company`; `answer` changes what the user enters there, and `moveOn`
// clicks into the branch memo before "&Gerar Arquivo" (a focus found on
// the field afterwards was put there by the click). The batch mode gets the
// same declaration with `batch` on top. Both show `message`; the batch mode
// its own `batchMessage` where it has one.
struct Row {
    // Also the stem of both output file names, so it must be unique among the rows and hold no
    // slash.
    const char *name;
    // Empty means that no company is chosen on the form; otherwise the text decides between the
    // legal entity's page and the natural person's.
    QString company;
    std::function<void(QWidget *form)> answer;
    bool moveOn;
    // Appended after the standard assignments, so a key can occur twice, as in
    // Codigo_Responsavel=10 followed by Codigo_Responsavel=0. The rows count on the later one
    // winning.
    QStringList batch;
    QString message;
    // Name of the control that must hold the focus after the click; empty skips that check, as for
    // accepted declarations.
    QString focus;
    // Expected from the batch process, but it rules the form's half too: 0 means that the output
    // file must exist and follow the layout, any other value that no file may appear.
    int exitCode;
    // Left empty, the batch mode is held to `message`. The default lets a row end at its exit
    // code.
    QString batchMessage = {};
};

// A callable that does nothing, since calling an empty std::function would throw
// std::bad_function_call.
const auto nothing = [](QWidget *) {};

// Only the two pointers are captured, so pass string literals or other text that outlives the row.
// The text is read as UTF-8, the field name as Latin-1.
std::function<void(QWidget *)> typing(const char *field, const char *text)
{
    return [field, text](QWidget *form) { typeText(form, QString::fromLatin1(field), QString::fromUtf8(text)); };
}

// Runs the steps strictly in the order given, which matters where one answer opens the way for the
// next. Nest it for three steps, as the row with the date 31022024 does.
std::function<void(QWidget *)> both(std::function<void(QWidget *)> first, std::function<void(QWidget *)> second)
{
    return [first, second](QWidget *form) {
        first(form);
        second(form);
    };
}

// Answers "Sim" in the named group; rows combine it with typing() where the answer calls for a
// date.
std::function<void(QWidget *)> sim(const char *group)
{
    return [group](QWidget *form) { clickItem(form, QString::fromLatin1(group), QStringLiteral("Sim")); };
}

class FormAndBatchTest : public DirfFormTest
{
protected:
    void loadRows() override
    {
        // The base rows go in first, because the employee added below belongs to a company and an
        // entity that must already be there.
        DirfFormTest::loadRows();
        // The natural-person company's own person responsible.
        db().exec(QStringLiteral("insert into talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, "
                                 "id_entidade, situacao) values (5, 17, 'Ana Norte', 7, 'A')"));
    }

    // Enters a complete declaration, lets the row spoil or extend it, then clicks the button and
    // compares messages, focus and file. The row's answer comes last so that it overwrites a
    // standard entry: "10" in Edt_Responsavel becomes "0" in the row without a person responsible.
    void onTheForm(const Row &row, const QString &path)
    {
        SCOPED_TRACE("form");
        // Without a chosen company the session's company is none of the list.
        db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(%1)").arg(row.company.isEmpty() ? 99 : 1));
        QWidget *form = openForm();
        // An empty company counts as a legal entity here and in inTheBatch, so both halves of the
        // "no company" row use person 10.
        const bool pessoaFisica = row.company == fisica;
        if (!row.company.isEmpty()) {
            chooseFromList(form, QStringLiteral("DBLkCEmpresa"), row.company);
            clickTab(form, pessoaFisica ? QStringLiteral("Identificador Pessoa Física")
                                        : QStringLiteral("Identificador Pessoa Jurídica"));
            // Only the legal entity's page asks for this CPF. It is typed without punctuation,
            // while the batch mode gets the same number as 529.982.247-25.
            if (!pessoaFisica)
                typeText(form, QStringLiteral("Edt_CPF_Responsavel"), QStringLiteral("52998224725"));
        }
        typeText(form, QStringLiteral("SpnEdt_Ano_Calendario"), QStringLiteral("2024"));
        typeText(form, QStringLiteral("Edt_Responsavel"), pessoaFisica ? QStringLiteral("17") : QStringLiteral("10"));
        typeText(form, QStringLiteral("Edt_SalvarEm"), path);
        row.answer(form);
        if (row.moveOn)
            QTest::mouseClick(control<QPlainTextEdit>(form, QStringLiteral("MemoFilial"))->viewport(), Qt::LeftButton);
        // Drops whatever was shown while the fields were being filled, so the comparison below
        // sees the click's messages alone.
        m_messages.clear();
        click(form, QStringLiteral("SpeedButton1"));

        // Compares the whole list, so a second message fails the row just as a missing one does.
        EXPECT_EQ(m_messages.texts(), QStringList{row.message});
        if (!row.focus.isEmpty()) {
            EXPECT_EQ(focusedControl(form), row.focus);
        }
        // A refusal must leave nothing on disk, not even a partly written file.
        EXPECT_EQ(QFile::exists(path), row.exitCode == 0);
        if (row.exitCode == 0) {
            EXPECT_TRUE(talvo::test::followsDirfLayout(path));
        }
        EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
        // Each row opens its own form; deleting this one keeps its answers, and the focus it
        // holds, out of the next row.
        delete form;
    }

    // Gives the same declaration to a separate host process as key=value assignments and judges it
    // by exit code, printed text and output file. It runs on the test's own database, so both
    // halves read the same rows.
    void inTheBatch(const Row &row, const QString &path)
    {
        SCOPED_TRACE("batch");
        const bool pessoaFisica = row.company == fisica;
        QStringList assignments;
        if (pessoaFisica) {
            // These are the natural person's answers that the form half leaves at its defaults,
            // apart from person 17, who is typed there. A row that changes one on the form must
            // repeat it in `batch`.
            assignments << QStringList{QStringLiteral("Codigo_Responsavel=17"), QStringLiteral("Tipo_Pessoa=F"),
                                       QStringLiteral("Situacao_Especial=N"),   QStringLiteral("Declarante_Falecido=N"),
                                       QStringLiteral("Tipo_Evento=9"),         QStringLiteral("Situacao_Espolio=9")};
        } else {
            assignments << QStringList{QStringLiteral("Codigo_Responsavel=10"), QStringLiteral("Tipo_Pessoa=J"),
                                       QStringLiteral("Cpf_Responsavel=529.982.247-25"),
                                       QStringLiteral("Natureza_Declarante=0"), QStringLiteral("Situacao_Especial=N")};
        }
        const BatchOutcome batch = runHostBatch(
            db().name(), pessoaFisica ? QStringLiteral("5") : QStringLiteral("1,1,2"), path, assignments + row.batch);
        // Without a finished process the exit code and the output mean nothing. The assertion
        // leaves only this method, so the remaining rows still run.
        ASSERT_TRUE(batch.finished);
        const QString &printed = batch.printed;
        EXPECT_EQ(batch.exitCode, row.exitCode) << printed.toStdString();
        const QString message = row.batchMessage.isEmpty() ? row.message : row.batchMessage;
        // Looks for the message inside the output, as the process may print other text around it;
        // the form's half compares exactly.
        EXPECT_TRUE(printed.contains(message)) << printed.toStdString();
        EXPECT_EQ(QFile::exists(path), row.exitCode == 0);
        if (row.exitCode == 0) {
            EXPECT_TRUE(talvo::test::followsDirfLayout(path));
        }
    }

    // Runs the form and then the batch mode, each with its own file. With a shared path, the
    // form's file would satisfy the existence check for a batch run that wrote nothing.
    void run(const Row &row)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_dir.isValid());
        const QString name = QString::fromLatin1(row.name);
        onTheForm(row, m_dir.filePath(name + QStringLiteral(" form.txt")));
        inTheBatch(row, m_dir.filePath(name + QStringLiteral(" batch.txt")));
    }

    // Made anew for each test and removed with its contents afterwards, so no output file of an
    // earlier run can be mistaken for a new one.
    QTemporaryDir m_dir;
};

TEST_F(FormAndBatchTest, TheFormAndTheBatchModeAcceptAndRefuseTheSameDeclarations)
{
    // The form's messages are compared character by character, so the two spaces before the
    // exclamation mark belong to the expected text.
    const QString cpfInvalido = QStringLiteral("\"CPF do responsável perante o CNPJ\" inválido  !");
    const QString semCpf = QStringLiteral("Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!");
    const QString semDataEvento = QStringLiteral("Atenção! Data Evento deve ser informada.");
    const QString dataEventoIncompleta = QStringLiteral("Atenção! Data Evento incompleta ou inválida.");
    // Each row departs from the accepted declaration in one respect, so a refusal can be traced to
    // that entry. The first two rows change nothing and show that the starting point itself passes
    // for both kinds of company.
    const Row rows[] = {
        {"legal entity, every entry given", juridica, nothing, true, {}, concluido, {}, 0},
        {"natural person, every entry given", fisica, nothing, true, {}, concluido, {}, 0},
        {"no company",
         {},
         nothing,
         true,
         {QStringLiteral("Codigo_Empresa=0")},
         QStringLiteral("Atenção! A Empresa Contribuinte deve ser informada!"),
         QStringLiteral("DBLkCEmpresa"),
         1},

        // Years: what the header record can hold. The batch mode reads a year
        // as a whole number from 1 to 9999; the form refuses below 0 and
        // beyond four digits, and finds no layout for a year of 0.
        {"calendar year below 0",
         juridica,
         typing("SpnEdt_Ano_Calendario", "-1"),
         true,
         {QStringLiteral("Ano_base=-1")},
         QStringLiteral("Atenção! O Ano Calendário deve ser informado!"),
         QStringLiteral("SpnEdt_Ano_Calendario"),
         2,
         QStringLiteral("invalid value for Ano_base: -1")},
        {"calendar year 0",
         juridica,
         typing("SpnEdt_Ano_Calendario", "0"),
         true,
         {QStringLiteral("Ano_base=0")},
         QStringLiteral("Atenção! Não foi encontrado um leiaute previsto para o Ano Referência 1 e Ano Calendário 0 "
                        "escolhidos!"),
         QStringLiteral("SpnEdt_Ano_Calendario"),
         2,
         QStringLiteral("invalid value for Ano_base: 0")},
        {"calendar year of five digits",
         juridica,
         typing("SpnEdt_Ano_Calendario", "20240"),
         true,
         {QStringLiteral("Ano_base=20240")},
         QStringLiteral("Atenção! O Ano Calendário deve ter no máximo 4 dígitos!"),
         QStringLiteral("SpnEdt_Ano_Calendario"),
         2,
         QStringLiteral("invalid value for Ano_base: 20240")},
        {"reference year of five digits",
         juridica,
         typing("SpEdt_AnoReferencia", "20250"),
         true,
         {QStringLiteral("AnoReferencia=20250")},
         QStringLiteral("Atenção! O Ano Referência deve ter no máximo 4 dígitos!"),
         QStringLiteral("SpEdt_AnoReferencia"),
         2,
         QStringLiteral("invalid value for AnoReferencia: 20250")},

        // What the generator checks again answers in the batch mode with the
        // generator's message.
        {"no person responsible",
         juridica,
         typing("Edt_Responsavel", "0"),
         true,
         {QStringLiteral("Codigo_Responsavel=0")},
         QStringLiteral("Atenção! O Responsável deve ser informado!"),
         QStringLiteral("Edt_Responsavel"),
         1,
         QStringLiteral("Atenção! O CPF do Responsável \"\" Não foi Informado!")},
        {"Retificadora with a blank receipt",
         juridica,
         both(
             [](QWidget *form) {
                 // The purpose is chosen before the receipt is typed, because the receipt is
                 // demanded of a Retificadora. Three blanks must count as no receipt at all.
                 clickItem(form, QStringLiteral("RdG_FinalidadeArquivo"), QStringLiteral("Retificadora"));
             },
             typing("Edt_Recibo", "   ")),
         true,
         {QStringLiteral("Indicador_Retificadora=S"), QStringLiteral("Numero_Recibo=   ")},
         QStringLiteral("Atenção! O Número do Recibo deve ser informado!"),
         QStringLiteral("Edt_Recibo"),
         1,
         QStringLiteral("Atenção! O Campo \"Recibo\" não foi Informado!")},
        {"a blank path",
         juridica,
         typing("Edt_SalvarEm", "  "),
         true,
         {QStringLiteral("Caminho_Arquivo=  ")},
         QStringLiteral("Atenção! Especifique o arquivo antes de continuar."),
         QStringLiteral("Edt_SalvarEm"),
         1},

        // The legal entity's particulars.
        {"responsible CPF missing",
         juridica,
         typing("Edt_CPF_Responsavel", ""),
         true,
         {QStringLiteral("Cpf_Responsavel=")},
         semCpf,
         QStringLiteral("Edt_CPF_Responsavel"),
         1},
        {"responsible CPF with wrong check digits",
         juridica,
         typing("Edt_CPF_Responsavel", "52998224726"),
         false,
         {QStringLiteral("Cpf_Responsavel=529.982.247-26")},
         cpfInvalido,
         QStringLiteral("Edt_CPF_Responsavel"),
         1},
        {"responsible CPF of one repeated digit",
         juridica,
         typing("Edt_CPF_Responsavel", "11111111111"),
         false,
         {QStringLiteral("Cpf_Responsavel=111.111.111-11")},
         cpfInvalido,
         QStringLiteral("Edt_CPF_Responsavel"),
         1},
        // Chosen while nature 0 allowed it; the group keeps it, disabled.
        {"exempt entities with nature 2",
         juridica,
         both(sim("RdG_Entidade_Detem_Maioria_Capital"),
              [](QWidget *form) {
                  // Comes second on purpose: "Sim" has to be chosen while the nature still permits
                  // it, and changing to nature 2 afterwards makes the pair contradictory.
                  chooseFromList(form, QStringLiteral("LkpC_NaturezaDeclarente"), QStringLiteral("2 - "));
              }),
         true,
         {QStringLiteral("Natureza_Declarante=2"), QStringLiteral("Entidade_Detem_Maioria_Capital=S")},
         QStringLiteral(
             "Atenção! O Campo \"Existe pagamento de valores a entidades imunes/isentas\" com a opção "
             "\"Sim\" só é permitido quando a Natureza do Declarante, igual a \"0\", \"1\", \"3\" ou \"8\" !"),
         {},
         1},
        {"legal entity, special situation without its date",
         juridica,
         sim("RdG_Situacao_Especial"),
         true,
         {QStringLiteral("Situacao_Especial=S")},
         semDataEvento,
         QStringLiteral("Edt_DataEventoPessoaJuridica"),
         1},
        {"legal entity, event date typed halfway",
         juridica,
         both(sim("RdG_Situacao_Especial"), typing("Edt_DataEventoPessoaJuridica", "3110")),
         true,
         {QStringLiteral("Situacao_Especial=S"), QStringLiteral("Data_Evento=2024-10")},
         dataEventoIncompleta,
         QStringLiteral("Edt_DataEventoPessoaJuridica"),
         2,
         QStringLiteral("invalid value for Data_Evento: 2024-10")},
        {"legal entity, special situation with its date",
         juridica,
         both(sim("RdG_Situacao_Especial"), typing("Edt_DataEventoPessoaJuridica", "31102024")),
         true,
         {QStringLiteral("Situacao_Especial=S"), QStringLiteral("Data_Evento=2024-10-31")},
         concluido,
         {},
         0},

        // The natural person's particulars.
        {"natural person, special situation without its date",
         fisica,
         sim("RdG_SituacaoEspecial"),
         true,
         {QStringLiteral("Situacao_Especial=S")},
         semDataEvento,
         QStringLiteral("Edt_DataEvento"),
         1},
        {"natural person, event without its type",
         fisica,
         both(sim("RdG_SituacaoEspecial"), typing("Edt_DataEvento", "15082024")),
         true,
         {QStringLiteral("Situacao_Especial=S"), QStringLiteral("Data_Evento=2024-08-15")},
         QStringLiteral("Atenção! Tipo Evento deve ser informado."),
         QStringLiteral("RdG_TipoEvento"),
         1},
        {"natural person, event date that does not exist",
         fisica,
         both(both(sim("RdG_SituacaoEspecial"), typing("Edt_DataEvento", "31022024")),
              [](QWidget *form) {
                  // With the event type chosen, the impossible date 31 February is the one thing
                  // left to refuse. Without it the row could meet the "Tipo Evento" message
                  // instead.
                  clickItem(form, QStringLiteral("RdG_TipoEvento"), QStringLiteral("Encerramento de espólio"));
              }),
         true,
         {QStringLiteral("Situacao_Especial=S"), QStringLiteral("Data_Evento=2024-02-31"),
          QStringLiteral("Tipo_Evento=1")},
         dataEventoIncompleta,
         QStringLiteral("Edt_DataEvento"),
         2,
         QStringLiteral("invalid value for Data_Evento: 2024-02-31")},
        {"deceased without a date of death",
         fisica,
         sim("RdG_DeclarenteFalecido"),
         true,
         {QStringLiteral("Declarante_Falecido=S")},
         concluido,
         {},
         0},
        {"deceased, date of death typed halfway",
         fisica,
         both(sim("RdG_DeclarenteFalecido"), typing("Edt_DataObito", "0107")),
         true,
         {QStringLiteral("Declarante_Falecido=S"), QStringLiteral("Data_Obito=01/07")},
         QStringLiteral("Atenção! Data Óbito incompleta ou inválida."),
         QStringLiteral("Edt_DataObito"),
         2,
         QStringLiteral("invalid value for Data_Obito: 01/07")},
        {"inventory taker's CPF with wrong check digits",
         fisica,
         typing("Edt_CpfInvesntariante", "12345678900"),
         false,
         {QStringLiteral("CPF_Inventariante=123.456.789-00")},
         QStringLiteral("\"CPF Inventariante\" inválido !"),
         QStringLiteral("Edt_CpfInvesntariante"),
         1},
    };
    // A failed expectation does not end the loop; the row's name in the trace tells which
    // declaration it was.
    for (const Row &row : rows)
        run(row);
}

} // namespace

// The file "&Gerar Arquivo" writes from the DIRF form, driven as a user
// works it on the demo data, against the file the host's batch mode writes
// for the same answers.
#include "dirfformtest.h"
#include "dirfformuser.h"
#include "hostbatch.h"

#include <support/dirflayout.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

using namespace dirfuser;

const QString concluido = QStringLiteral("Processamento Concluído!");
const QString empresaJuridica = QStringLiteral("Comercial Horizonte Ltda");
const QString empresaFisica = QStringLiteral("João Batista de Araújo");

// Gives an empty array when the file cannot be opened. Two missing files would therefore compare
// equal, which is why the test asserts that the batch file has content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's lines as text (the file is in Windows-1252, which matches
// Latin-1 for every character of the demo).
QStringList linesOf(const QByteArray &file)
{
    // A file ending in CRLF leaves an empty piece after the last separator: "A\r\nB\r\n" splits
    // into "A", "B" and "", and the last is dropped to give two lines. An empty file gives an
    // empty list.
    QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Where two files part, for a failure message.
std::string firstDifference(const QStringList &formulario, const QStringList &lote)
{
    // Runs to the longer file's end; value() yields an empty string past the shorter one's, so
    // surplus lines are reported as a difference against nothing.
    for (qsizetype i = 0; i < std::max(formulario.size(), lote.size()); ++i) {
        if (formulario.value(i) != lote.value(i))
            return QStringLiteral("line %1\n  form:  %2\n  batch: %3")
                .arg(i + 1)
                .arg(formulario.value(i), lote.value(i))
                .toStdString();
    }
    // Reached when the split lines agree although the bytes do not, for instance when just one of
    // the files ends in CRLF.
    return "same lines, other bytes";
}

// Returns the matches in file order. Callers include the closing bar in the prefix, so "DIRF|"
// cannot match a longer record name.
QStringList startingWith(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}

// One declaration: what the user enters on the form beyond the company, the
// years, the person responsible and the path, the same answers for the
// batch mode, and what of them the file must show.
struct Declaration {
    const char *name;
    QString company;
    // Runs after the standard entries and on the declarant's page, so it can overwrite them and
    // reach that page's controls.
    std::function<void(QWidget *form)> answer;
    // Must say in assignments just what `answer` does on the form; a mismatch shows up as a
    // difference between the two files.
    QStringList batch;
    // Guards against both files being wrong in the same way, which comparing them with each other
    // could not reveal.
    std::function<void(const QStringList &lines)> shows;
};

std::function<void(const QStringList &)> hasLine(const QString &line)
{
    // The record name up to its first bar, such as "DECPJ|", picks the lines printed on failure,
    // so the message shows what the file has for that record instead of the entire file.
    return [line](const QStringList &lines) {
        const QString record = line.left(line.indexOf(u'|') + 1);
        EXPECT_TRUE(lines.contains(line)) << startingWith(lines, record).join(u'\n').toStdString();
    };
}

class FormToFileTest : public DirfFormTest
{
protected:
    void loadRows() override
    {
        // Replaces the base class's rows with the demo data instead of adding to them; the
        // session's company is set afterwards.
        db().loadDemo();
        db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(1)"));
    }

    // The form filled for calendar year 2024 on `company`, with its
    // declarant page shown, then the row's answers; "&Gerar Arquivo".
    QByteArray fromForm(const Declaration &declaration, const QString &path)
    {
        // A new form for each declaration, deleted before returning, so the answers left untouched
        // are the form's own defaults and not those of the previous run.
        QWidget *form = openForm();
        const bool fisica = declaration.company == empresaFisica;
        chooseFromList(form, QStringLiteral("DBLkCEmpresa"), declaration.company);
        typeText(form, QStringLiteral("SpnEdt_Ano_Calendario"), QStringLiteral("2024"));
        typeText(form, QStringLiteral("Edt_Responsavel"), fisica ? QStringLiteral("6") : QStringLiteral("1"));
        typeText(form, QStringLiteral("Edt_SalvarEm"), path);
        clickTab(form, fisica ? QStringLiteral("Identificador Pessoa Física")
                              : QStringLiteral("Identificador Pessoa Jurídica"));
        if (!fisica)
            typeText(form, QStringLiteral("Edt_CPF_Responsavel"), QStringLiteral("52998224725"));
        declaration.answer(form);
        // Only what the click shows is to count, not messages that came up while the fields were
        // filled.
        m_messages.clear();
        click(form, QStringLiteral("SpeedButton1"));
        EXPECT_EQ(m_messages.texts(), QStringList{concluido});
        delete form;
        return readFile(path);
    }

    // The host's batch mode on the same database, as the README shows it.
    QByteArray fromBatch(const Declaration &declaration, const QString &path)
    {
        const bool fisica = declaration.company == empresaFisica;
        QStringList assignments;
        if (fisica) {
            // Spells out what the form holds when the user leaves a question alone. A changed
            // default on the form has to be repeated here, or the files part.
            assignments << QStringList{
                QStringLiteral("Codigo_Empresa=5"),      QStringLiteral("Codigo_Responsavel=6"),
                QStringLiteral("Tipo_Pessoa=F"),         QStringLiteral("Declarante_Rendimentos=N"),
                QStringLiteral("Titular_Servicos=N"),    QStringLiteral("Plano_Privado_Assistencia=N"),
                QStringLiteral("Socio_Ostensivo=N"),     QStringLiteral("Situacao_Especial=N"),
                QStringLiteral("Declarante_Falecido=N"), QStringLiteral("Tipo_Evento=9"),
                QStringLiteral("Situacao_Espolio=9"),
            };
        } else {
            // The legal entity's counterpart, with every question answered "N" and nature 0. The
            // row's own assignments follow these and are meant to override them, so
            // Socio_Ostensivo=N gives way to Socio_Ostensivo=S.
            assignments << QStringList{
                QStringLiteral("Codigo_Empresa=1"),
                QStringLiteral("Codigo_Responsavel=1"),
                QStringLiteral("Tipo_Pessoa=J"),
                QStringLiteral("Cpf_Responsavel=529.982.247-25"),
                QStringLiteral("Natureza_Declarante=0"),
                QStringLiteral("Socio_Ostensivo=N"),
                QStringLiteral("Depositario_Credito=N"),
                QStringLiteral("Instituicao_Administradora=N"),
                QStringLiteral("Rendimentos_Residentes=N"),
                QStringLiteral("Plano_Privado_Assistencia=N"),
                QStringLiteral("Entidade_Detem_Maioria_Capital=N"),
                QStringLiteral("Fundacao_Publica_Direito=N"),
                QStringLiteral("Situacao_Especial=N"),
            };
        }
        const BatchOutcome batch = runHostBatch(db().name(), fisica ? QStringLiteral("5") : QStringLiteral("1,1,2,3"),
                                                path, assignments + declaration.batch);
        EXPECT_TRUE(batch.finished);
        // The process's output goes into the failure text, since that is where a refusal is
        // explained.
        EXPECT_EQ(batch.exitCode, 0) << batch.printed.toStdString();
        return readFile(path);
    }

    // Holds both files of every declaration until the test ends, then goes with its contents.
    QTemporaryDir m_dir;
};

// Each declaration goes through the form and then through the batch mode on the same database. The
// files must be equal byte for byte, and the form's must also follow the layout and show the
// answers given.
TEST_F(FormToFileTest, TheFormWritesWhatTheBatchModeWritesForTheSameAnswers)
{
    const Declaration declarations[] = {
        {"supplier filter, handed over as the supplier's entity",
         empresaJuridica,
         [](QWidget *form) { typeText(form, QStringLiteral("Edt_Fornecedor"), QStringLiteral("1004")); },
         {QStringLiteral("Id_Entidade=20004")},
         [](const QStringList &lines) {
             // Natural and legal persons have separate beneficiary records, and the supplier may
             // be either, so both kinds are gathered.
             const QStringList beneficiaries =
                 startingWith(lines, QStringLiteral("BPFDEC|")) + startingWith(lines, QStringLiteral("BPJDEC|"));
             // Has to stop here on an empty list, because constFirst() below needs an element.
             ASSERT_FALSE(beneficiaries.isEmpty());
             // Every beneficiary line must equal the first, so the filter let a single beneficiary
             // through, however many times it is listed.
             EXPECT_EQ(beneficiaries.count(beneficiaries.constFirst()), beneficiaries.size())
                 << beneficiaries.join(u'\n').toStdString();
         }},
        {"tax-type filter",
         empresaJuridica,
         [](QWidget *form) { typeText(form, QStringLiteral("Edt_TipoImposto"), QStringLiteral("6")); },
         {QStringLiteral("Codigo_Tipo_Imposto=6")},
         [](const QStringList &lines) {
             // Payroll and self-employed codes stay; of the invoices' codes only the type's.
             EXPECT_EQ(startingWith(lines, QStringLiteral("IDREC|")),
                       (QStringList{QStringLiteral("IDREC|0561|"), QStringLiteral("IDREC|0588|"),
                                    QStringLiteral("IDREC|5952|")}));
         }},
        {"Retificadora with its receipt",
         empresaJuridica,
         [](QWidget *form) {
             clickItem(form, QStringLiteral("RdG_FinalidadeArquivo"), QStringLiteral("Retificadora"));
             typeText(form, QStringLiteral("Edt_Recibo"), QStringLiteral("2024.07.123456-89"));
         },
         {QStringLiteral("Indicador_Retificadora=S"), QStringLiteral("Numero_Recibo=2024.07.123456-89")},
         hasLine(QStringLiteral("DIRF|2025|2024|S|2024.07.123456-89|R6GP3ZA|"))},
        {"legal entity answering every question",
         empresaJuridica,
         [](QWidget *form) {
             // Nature 8 is one of those that permit "Sim" for payments to exempt entities; with
             // nature 2 the same answers would be refused.
             chooseFromList(form, QStringLiteral("LkpC_NaturezaDeclarente"), QStringLiteral("8 - "));
             // Two questions are left out, Depositario_Credito and Rendimentos_Residentes. They
             // account for the two N in the expected run S|N|S|N|S|S|S|S.
             for (const char *group :
                  {"RdG_Socio_Ostensivo", "RdG_Instituicao_Administradora", "RdG_Plano_Privado_Assistencia",
                   "RdG_Entidade_Detem_Maioria_Capital", "RdG_Fundacao_Publica_Direito", "RdG_Situacao_Especial"})
                 clickItem(form, QString::fromLatin1(group), QStringLiteral("Sim"));
             // The same day in three spellings: typed as 31102024, assigned as 2024-10-31 and
             // written to the file as 20241031.
             typeText(form, QStringLiteral("Edt_DataEventoPessoaJuridica"), QStringLiteral("31102024"));
         },
         {QStringLiteral("Natureza_Declarante=8"), QStringLiteral("Socio_Ostensivo=S"),
          QStringLiteral("Instituicao_Administradora=S"), QStringLiteral("Plano_Privado_Assistencia=S"),
          QStringLiteral("Entidade_Detem_Maioria_Capital=S"), QStringLiteral("Fundacao_Publica_Direito=S"),
          QStringLiteral("Situacao_Especial=S"), QStringLiteral("Data_Evento=2024-10-31")},
         hasLine(
             QStringLiteral("DECPJ|04252011000110|Comercial Horizonte Ltda|8|52998224725|S|N|S|N|S|S|S|S|20241031|"))},
        {"natural person with event, death and inventory taker",
         empresaFisica,
         [](QWidget *form) {
             // The event and the death are switched on before their dates and types are entered
             // further down.
             for (const char *group : {"RdG_DeclaranteRendimentosPagosResidente", "RdG_ExistePagmento",
                                       "RdG_SituacaoEspecial", "RdG_DeclarenteFalecido"})
                 clickItem(form, QString::fromLatin1(group), QStringLiteral("Sim"));
             typeText(form, QStringLiteral("Edt_DataEvento"), QStringLiteral("15082024"));
             clickItem(form, QStringLiteral("RdG_TipoEvento"), QStringLiteral("Saída definitiva do Brasil"));
             typeText(form, QStringLiteral("Edt_DataObito"), QStringLiteral("01072024"));
             clickItem(form, QStringLiteral("RdG_SituacaoEspolio"), QStringLiteral("Espólio não encerrado"));
             typeText(form, QStringLiteral("Edt_CpfInvesntariante"), QStringLiteral("16899535009"));
             // The blanks around the name are deliberate: the file must carry "Rafael Tavares"
             // without them, as the batch mode gets it.
             typeText(form, QStringLiteral("Edt_NomeInvesntariante"), QStringLiteral("  Rafael Tavares "));
         },
         {QStringLiteral("Declarante_Rendimentos=S"), QStringLiteral("Plano_Privado_Assistencia=S"),
          QStringLiteral("Situacao_Especial=S"), QStringLiteral("Data_Evento=2024-08-15"),
          QStringLiteral("Tipo_Evento=2"), QStringLiteral("Declarante_Falecido=S"),
          QStringLiteral("Data_Obito=2024-07-01"), QStringLiteral("Situacao_Espolio=1"),
          QStringLiteral("CPF_Inventariante=168.995.350-09"), QStringLiteral("Nome_Inventariante=Rafael Tavares")},
         hasLine(
             QStringLiteral("DECPF|52998224725|João Batista de Araújo|S|N|S|N|S|20240815|2|S|20240701|1|16899535009|"
                            "Rafael Tavares|"))},
        {"natural person choosing nothing",
         empresaFisica,
         [](QWidget *) {},
         {},
         hasLine(QStringLiteral("DECPF|52998224725|João Batista de Araújo|N|N|N|N|N|||N|||||"))},
    };
    ASSERT_TRUE(m_dir.isValid());
    // Numbers the file names, so declaration names are free to hold characters that a path could
    // not.
    int run = 0;
    for (const Declaration &declaration : declarations) {
        SCOPED_TRACE(declaration.name);
        ++run;
        const QByteArray formulario =
            fromForm(declaration, m_dir.filePath(QStringLiteral("formulario%1.txt").arg(run)));
        const QByteArray lote = fromBatch(declaration, m_dir.filePath(QStringLiteral("lote%1.txt").arg(run)));
        // Stops before the comparison, where two empty results would pass as equal.
        ASSERT_FALSE(lote.isEmpty());
        EXPECT_TRUE(talvo::test::followsDirfLayout(m_dir.filePath(QStringLiteral("formulario%1.txt").arg(run))));
        // Bytes are compared, not lines, so line ends and encoding count too; the split lines
        // serve only to explain a failure.
        EXPECT_TRUE(formulario == lote) << firstDifference(linesOf(formulario), linesOf(lote));
        // The form's file is enough here, because the check above has already tied the batch file
        // to it.
        declaration.shows(linesOf(formulario));
    }
    // Looked at once after the loop, so an error collected during any of the declarations fails
    // the test.
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

} // namespace

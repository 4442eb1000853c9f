/*
 * Runs the DIRF generator against the test database and checks the file, the messages, the
 * exception and the database keys it leaves. Apart from the window test, whole runs go through
 * gera(): it fills a default declaration, applies the test's change, runs Pr_GerarArquivo and
 * hands back the exception, or null after checking the written file against the layout. Messages
 * gather in m_mensagens, which loops clear between runs, and loops whose cases need different rows
 * call SetUp() again. Two tests write no file and open the generator's own queries, found by
 * object name.
 */
#include "dirfcells.h"
#include "dirftestsupport.h"

#include <support/dirflayout.h>
#include <support/walldates.h>

#include <dirf/tf_geraarquivodirf.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/messageservice.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <map>

using talvo::test::matchesGolden;
using talvo::test::outputPath;
using talvo::test::readBytes;

namespace {

// A good run shows this text alone; a failed check shows its own message and then `erro`; a target
// that cannot be created shows `erro` alone.
const QString concluido = QStringLiteral("Processamento Concluído!");
const QString erro = QStringLiteral("Erro ao tentar gerar o arquivo!");

using Ajuste = std::function<void(dirf::DirfDeclaration &)>;

class GeraArquivoDirfTest : public DirfTest
{
protected:
    // A first declaration of calendar year 2024 by legal entity 71, with
    // Maria (employee 10) responsible.
    static void preenche(dirf::DirfDeclaration &g, const QString &caminho)
    {
        g.Ano_base = 2024;
        g.AnoReferencia = 2025;
        g.Indicador_Retificadora = QStringLiteral("N");
        g.Identificador_Estrutura = QStringLiteral("R6GP3ZA");
        g.Caminho_Arquivo = caminho;
        g.Codigo_Empresa = 71;
        g.Codigo_Responsavel = 10;
        g.Tipo_Pessoa = QStringLiteral("J");
        g.Cpf_Responsavel = QStringLiteral("987.654.321-00");
        g.Natureza_Declarante = 0;
        // All eleven flags start at "N", so a test that sets one to "S" sees the effect of that
        // one.
        for (QString *flag :
             {&g.Socio_Ostensivo, &g.Depositario_Credito, &g.Instituicao_Administradora, &g.Rendimentos_Residentes,
              &g.Plano_Privado_Assistencia, &g.Entidade_Detem_Maioria_Capital, &g.Fundacao_Publica_Direito,
              &g.Situacao_Especial, &g.Declarante_Rendimentos, &g.Titular_Servicos, &g.Declarante_Falecido})
            *flag = QStringLiteral("N");
        g.Tipo_Evento = 9;
        g.Situacao_Espolio = 9;
    }

    // Runs one generation into `arquivo` (build tree); returns the exception
    // it ended with, if any.
    std::exception_ptr gera(const QString &arquivo, const Ajuste &ajuste = {})
    {
        dirf::DirfDeclaration declaracao;
        preenche(declaracao, outputPath(arquivo));
        // Runs after the defaults, so it can override any of them, and before the generator is
        // built from the declaration. An empty std::function tests false; calling it would throw.
        if (ajuste)
            ajuste(declaracao);
        dirf::TF_GeraArquivoDirf gerador(declaracao);
        try {
            gerador.Pr_GerarArquivo();
        } catch (...) {
            // Read here because the generator is destroyed when gera returns.
            m_visivel = gerador.isVisible();
            // The exception_ptr keeps the exception alive past this handler, so a test can rethrow
            // it to check its type or pass it to descreve().
            return std::current_exception();
        }
        m_visivel = gerador.isVisible();
        // Reached on success alone, and with the path as it stands after the test's change.
        if (m_conferirLeiaute) {
            EXPECT_TRUE(talvo::test::followsDirfLayout(declaracao.Caminho_Arquivo));
        }
        return nullptr;
    }

    static QList<double> chave(int numero)
    {
        db::Query q;
        // Sorted by value, so the expected lists do not depend on the order of insertion;
        // duplicates are kept.
        q.setSql(QStringLiteral("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = :c ORDER BY NUMERO"));
        q.param(QStringLiteral("c")).setInteger(numero);
        q.open();
        QList<double> valores;
        for (; !q.eof(); q.next())
            valores << q.field(0).asFloat();
        return valores;
    }

    // Collects the messages. The tests that build a second ScriptedMessages expect it to receive
    // the messages while it lives and this one to receive them again afterwards.
    ui::ScriptedMessages m_mensagens;
    // Starts true so that a check for false passes only after gera() has stored the real state.
    bool m_visivel = true;
    bool m_conferirLeiaute = true; // every file written must follow the layout
};

// The name in `golden` serves twice: for the file written to the build tree and for its reference.
// `fixtures` are loaded over base.sql, in order.
struct Cenario {
    const char *golden;
    QStringList fixtures;
    Ajuste ajuste;
};

TEST_F(GeraArquivoDirfTest, WholeFilesMatchTheirReferences)
{
    // An empty fixture list means base.sql alone, and an empty `ajuste` means the declaration of
    // preenche() as it is. folha_2024 and folha_2008 share one fixture, so their difference comes
    // from the years in the declaration.
    const std::vector<Cenario> cenarios = {
        // No value in the year: header, responsible, declarant, end.
        {"ano_vazio.txt", {}, {}},
        {"folha_2024.txt", {QStringLiteral("folha.sql")}, {}},
        // 2007 to 2009: no RTPO from payroll; income and tax unchanged.
        {"folha_2008.txt",
         {QStringLiteral("folha.sql")},
         [](dirf::DirfDeclaration &g) {
             g.Ano_base = 2008;
             g.AnoReferencia = 2009;
         }},
        {"notas.txt",
         {QStringLiteral("notas.sql")},
         [](dirf::DirfDeclaration &g) {
             g.Indicador_Retificadora = QStringLiteral("S");
             g.Numero_Recibo = QStringLiteral("1234567890");
         }},
        // The tax-type filter narrows invoice rows and suppliers, not payroll.
        {"notas_tipo5.txt", {QStringLiteral("notas.sql")}, [](dirf::DirfDeclaration &g) { g.Codigo_Tipo_Imposto = 5; }},
        {"func_fornecedor.txt", {QStringLiteral("func_fornecedor.sql")}, {}},
        {"outro_tipo.txt", {QStringLiteral("outro_tipo.sql")}, {}},
        // A declarant that is a natural person: DECPF, never DECPJ. Special
        // situation "N" with a deceased declarant keeps the date of death.
        {"decpf_falecido.txt",
         {},
         [](dirf::DirfDeclaration &g) {
             g.Tipo_Pessoa = QStringLiteral("F");
             g.Declarante_Falecido = QStringLiteral("S");
             g.Data_Obito = dirf::EnteredDate::whole(QDate(2024, 9, 3));
             // Given although Situacao_Especial stays "N", so the reference also shows what
             // becomes of an event date without a special situation.
             g.Data_Evento = dirf::EnteredDate::whole(QDate(2024, 9, 30));
             g.Situacao_Espolio = 0;
         }},
        {"decpf_especial.txt",
         {QStringLiteral("nome_longo.sql")},
         [](dirf::DirfDeclaration &g) {
             g.Tipo_Pessoa = QStringLiteral("F");
             g.Situacao_Especial = QStringLiteral("S");
             g.Data_Evento = dirf::EnteredDate::whole(QDate(2024, 10, 15));
             g.Tipo_Evento = 2;
             g.Declarante_Falecido = QStringLiteral("S");
             g.Data_Obito = dirf::EnteredDate::whole(QDate(2024, 10, 1));
             g.Situacao_Espolio = 1;
             g.Declarante_Rendimentos = QString();
             g.CPF_Inventariante = QStringLiteral("321.654.987-00");
             // This name has 74 characters, more than the sixty it speaks of, so the reference
             // also fixes how a long name is written.
             g.Nome_Inventariante =
                 QStringLiteral("Inventariante Com Um Nome Muito Comprido Que Passa Dos Sessenta Caracteres");
         }},
        // Any person type but "F", an empty one included, declares as DECPJ;
        // with immune entities and nature 3 the check passes.
        {"decpj_imunes.txt",
         {},
         [](dirf::DirfDeclaration &g) {
             g.Tipo_Pessoa = QString();
             g.Entidade_Detem_Maioria_Capital = QStringLiteral("S");
             g.Natureza_Declarante = 3;
             g.Situacao_Especial = QStringLiteral("S");
             g.Data_Evento = dirf::EnteredDate::whole(QDate(2024, 11, 20));
         }},
    };
    for (const Cenario &c : cenarios) {
        SCOPED_TRACE(c.golden);
        // GoogleTest has run SetUp once for the whole test. Each scenario runs it again to go back
        // to base.sql, or rows of the previous fixtures would add to its amounts.
        SetUp();
        for (const QString &fixture : c.fixtures)
            load(fixture);
        m_mensagens.clear();
        const std::exception_ptr falha = gera(QString::fromLatin1(c.golden), c.ajuste);
        EXPECT_FALSE(falha) << descreve(falha);
        EXPECT_EQ(m_mensagens.texts(), QStringList{concluido});
        EXPECT_FALSE(m_visivel);
        EXPECT_TRUE(matchesGolden(outputPath(QString::fromLatin1(c.golden)), QString::fromLatin1(c.golden)));
    }
}

// An invoice booked on each of the dates: its income lands in the month and
// the year of that date, whatever the local zone.
TEST_F(GeraArquivoDirfTest, IncomeLandsInTheMonthAndYearOfItsDateInEveryZone)
{
    QStringList invoices, taxes;
    std::map<int, std::map<int, int>> expected; // year, month: invoices
    int sequence = 0;
    for (const talvo::test::WallDate &d : talvo::test::wallDates()) {
        // The number is both the invoice's key and its tax row's, which pairs the two rows: one
        // invoice and one tax on 1000.00 per date.
        ++sequence;
        invoices << QStringLiteral("(%1, 71, %1, 100, date '%2', date '%2', date '%2', 1000.00)")
                        .arg(sequence)
                        .arg(d.date.toString(Qt::ISODate));
        taxes << QStringLiteral("(%1, 5, 1, 1000.00, 15.00)").arg(sequence);
        ++expected[d.date.year()][d.date.month()];
    }
    db().exec(QStringLiteral("INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome) VALUES "
                             "(3001, 'J', '11.111.111/0001-11', 'Servicos Alfa Ltda'); "
                             "INSERT INTO talvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, id_entidade) "
                             "VALUES (100, 'Servicos Alfa Ltda', '11.111.111/0001-11', 3001); "
                             "INSERT INTO talvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
                             "nota_entrada, codigo_fornecedor, data_emissao, data_entrada, data_livro, valor_total) "
                             "VALUES ") +
              invoices.join(u',') +
              QStringLiteral("; INSERT INTO talvo_mat.tributacao_entrada (sequencial_nota_entrada, "
                             "codigo_tipo_imposto, id_tipo_retencao_irrf, base_calculo, imposto_creditado) VALUES ") +
              taxes.join(u',') + u';');
    // The rows stay the same for all zones; only the local zone differs between rounds, so a total
    // that moves to another month or year comes from date conversion.
    for (const QByteArray &zone : talvo::test::brazilianZones()) {
        const talvo::test::LocalZone local(zone);
        for (const auto &[year, months] : expected) {
            SCOPED_TRACE(zone.toStdString() + " " + std::to_string(year));
            const QString file = QStringLiteral("datas_%1.txt").arg(year);
            const std::exception_ptr falha = gera(file, [year = year](dirf::DirfDeclaration &g) {
                g.Ano_base = year;
                g.AnoReferencia = year + 1;
            });
            // Stops here on failure: the file name does not contain the zone, so reading on could
            // take the file left by the previous zone for this one's.
            ASSERT_FALSE(falha) << descreve(falha);
            std::map<int, int> income;
            // Splitting at LF leaves the CR behind the last "|", in a column past the months.
            for (const QByteArray &line : readBytes(outputPath(file)).split('\n')) {
                if (!line.startsWith("RTRT|"))
                    continue;
                const QList<QByteArray> columns = line.split('|');
                for (int month = 1; month <= 12; ++month) {
                    // Skips empty months because operator[] would create an entry of 0 for them,
                    // and the map would then differ from `wanted`, which lists only months with
                    // invoices.
                    if (!columns.value(month).isEmpty())
                        income[month] += columns.value(month).toInt();
                }
            }
            std::map<int, int> wanted;
            // 1000.00 is written as 100000 cents, so two invoices in a month give 200000.
            for (const auto &[month, count] : months)
                wanted[month] = count * 100000;
            EXPECT_EQ(income, wanted);
        }
    }
}

TEST_F(GeraArquivoDirfTest, KeysTenAndTwentyHoldEveryValueRowOfTheYear)
{
    load(QStringLiteral("folha.sql"));
    const std::exception_ptr falha = gera(QStringLiteral("chaves.txt"));
    ASSERT_FALSE(falha) << descreve(falha);
    // José: RTRT, RTPO, RTIRF under 0561; Ana: RTRT under 0561 and three
    // rows under 0588. Duplicates stay.
    EXPECT_EQ(chave(10), (QList<double>{2001, 2001, 2001, 2002, 2002, 2002, 2002}));
    // One entry per value row, as many as under key 10: José's three and Ana's one under 0561,
    // then her three under 0588. Codes are stored as numbers and lose the leading zero.
    EXPECT_EQ(chave(20), (QList<double>{561, 561, 561, 561, 588, 588, 588}));
}

TEST_F(GeraArquivoDirfTest, EmptyYearLeavesKeysEmpty)
{
    // Puts old rows under both keys. A year without values has nothing to insert, so this shows
    // that the keys are emptied all the same.
    db().exec(QStringLiteral("INSERT INTO talvo.clausula_in (chave, numero) VALUES (10, 1), (20, 1)"));
    ASSERT_FALSE(gera(QStringLiteral("chaves_vazias.txt")));
    EXPECT_TRUE(chave(10).isEmpty());
    EXPECT_TRUE(chave(20).isEmpty());
}

// One failing check: `sql` runs over base.sql when not empty, `ajuste` changes the declaration,
// and `mensagem` is the exact text expected first.
struct Verificacao {
    const char *nome;
    QString sql;
    Ajuste ajuste;
    QString mensagem;
};

TEST_F(GeraArquivoDirfTest, EachCheckShowsItsMessageStopsAndLeavesNoFile)
{
    const QString naturezas = QStringLiteral(
        "Atenção! O Campo \"Existe pagamento de valores a entidades imunes/isentas\" com a opção \"Sim\" só é "
        "permitido quando a Natureza do Declarante, igual a \"0\", \"1\", \"3\" ou \"8\" !");
    const QString fundacao = QStringLiteral(
        "Atenção! O Campo \"Fundação pública de direito privado instituída pela União, Estados, Municípios ou "
        "Distrito Federal\" com a opção \"Sim\" só é permitido quando a Natureza do Declarante, igual a \"1\", "
        "\"2\" ou \"8\" !");
    // The quoted name tells two CPF cases apart: code 99 finds no employee and leaves the name
    // empty, while an employee whose id_entidade is NULL is still named. The phone '12///////'
    // loses its slashes and keeps the area code 12 with no number behind it, so the area-code
    // check passes and the next one speaks.
    const std::vector<Verificacao> casos = {
        {"rectifying without receipt, before the layout check",
         {},
         [](dirf::DirfDeclaration &g) {
             // Both the receipt and the layout identifier are absent; only the receipt's message
             // may appear, which shows that its check comes first.
             g.Indicador_Retificadora = QStringLiteral("S");
             g.Identificador_Estrutura.clear();
         },
         QStringLiteral("Atenção! O Campo \"Recibo\" não foi Informado!")},
        {"no layout",
         {},
         [](dirf::DirfDeclaration &g) { g.Identificador_Estrutura.clear(); },
         QStringLiteral("Atenção! O Identificador de estrutura do leiaute Não foi Informado!")},
        {"responsible not an employee of a key-2 company",
         {},
         [](dirf::DirfDeclaration &g) { g.Codigo_Responsavel = 99; },
         QStringLiteral("Atenção! O CPF do Responsável \"\" Não foi Informado!")},
        {"responsible without entity",
         QStringLiteral("UPDATE talvo_rh.funcionario SET id_entidade = NULL"),
         {},
         QStringLiteral("Atenção! O CPF do Responsável \"Maria Responsável\" Não foi Informado!")},
        {"phone of 8 characters: no area code",
         QStringLiteral("UPDATE talvo_ven.entidade SET fone = '3234-5678'"),
         {},
         QStringLiteral("Atenção! O DDD do Responsável \"Maria Responsável\" Não foi Informado!")},
        {"phone without number",
         QStringLiteral("UPDATE talvo_ven.entidade SET fone = '12///////'"),
         {},
         QStringLiteral("Atenção! O Telefone do Responsável \"Maria Responsável\" Não foi Informado!")},
        {"no CPF of the responsible before the CNPJ",
         {},
         [](dirf::DirfDeclaration &g) { g.Cpf_Responsavel = QStringLiteral("  "); },
         QStringLiteral("Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!")},
        {"immune entities with nature 2",
         {},
         [](dirf::DirfDeclaration &g) {
             g.Entidade_Detem_Maioria_Capital = QStringLiteral("S");
             g.Natureza_Declarante = 2;
         },
         naturezas},
        {"both nature checks fail: the first one speaks",
         {},
         [](dirf::DirfDeclaration &g) {
             g.Entidade_Detem_Maioria_Capital = QStringLiteral("S");
             g.Fundacao_Publica_Direito = QStringLiteral("S");
             // Nature 5 is in neither list (0, 1, 3, 8 and 1, 2, 8), so both conditions are broken
             // and the message shown tells which check runs first.
             g.Natureza_Declarante = 5;
         },
         naturezas},
        {"public foundation with nature 3",
         {},
         [](dirf::DirfDeclaration &g) {
             g.Fundacao_Publica_Direito = QStringLiteral("S");
             // Nature 3 is allowed with immune entities but not for a foundation, so swapping the
             // two lists would make this case fail.
             g.Natureza_Declarante = 3;
         },
         fundacao},
        // Their amounts would have no beneficiary record: each is named.
        {"suppliers without an entity",
         QString::fromUtf8(readBytes(talvo::test::sourcePath(QStringLiteral("tests/dirf/fixtures/sem_entidade.sql")))),
         {},
         QStringLiteral("Atenção! Os Fornecedores abaixo têm Impostos Retidos no Ano Calendário 2024 e não têm "
                        "Entidade informada no cadastro:\n"
                        "(700) - Omega Transportes Ltda - CNPJ/CPF: 77.777.777/0001-77\n"
                        "(710) - Paulo Sem Cadastro - CNPJ/CPF: 777.888.999-00\n"
                        "Por favor, complete o cadastro desses Fornecedores para continuar!")},
    };
    for (const Verificacao &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The UPDATEs above have no WHERE and touch every row, so each case starts again from
        // base.sql.
        SetUp();
        if (!caso.sql.isEmpty())
            db().exec(caso.sql);
        m_mensagens.clear();
        // Clears a file left by an earlier run of the program, so that its absence at the end says
        // something about this one.
        QFile::remove(outputPath(QStringLiteral("verificacao.txt")));
        const std::exception_ptr falha = gera(QStringLiteral("verificacao.txt"), caso.ajuste);
        ASSERT_TRUE(falha);
        // A failed check ends in SilentAbort, not in an IoError, which keeps it apart from a file
        // that could not be written.
        EXPECT_THROW(std::rethrow_exception(falha), talvo::SilentAbort);
        EXPECT_EQ(m_mensagens.texts(), (QStringList{caso.mensagem, erro}));
        EXPECT_EQ(m_mensagens.shown().first().kind, ui::MessageKind::Error);
        EXPECT_EQ(m_mensagens.shown().last().kind, ui::MessageKind::Error);
        // The target was absent and stays so.
        EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("verificacao.txt"))));
    }
}

TEST_F(GeraArquivoDirfTest, FoundationWithAnAllowedNaturePasses)
{
    ASSERT_FALSE(gera(QStringLiteral("fundacao.txt"), [](dirf::DirfDeclaration &g) {
        g.Fundacao_Publica_Direito = QStringLiteral("S");
        g.Natureza_Declarante = 2;
    }));
    // The S is the foundation flag, the only one set; the N after it is followed by the empty
    // event date. FIMDIRF comes straight after, since base.sql alone gives no values for the year.
    EXPECT_TRUE(readBytes(outputPath(QStringLiteral("fundacao.txt"))).contains("|N|S|N||\r\nFIMDIRF|\r\n"));
}

// A tax paid through titles is declared once: in the year of its retention
// date (the first settlement), in that date's month, whatever year its other
// titles were settled in.
TEST_F(GeraArquivoDirfTest, ATaxPaidThroughTitlesIsDeclaredInItsRetentionYearAlone)
{
    using Cells = std::map<talvo::test::DirfCell, qint64>;
    const QString gama = QStringLiteral("66666666000166");
    const QString codigo = QStringLiteral("1708");
    struct Ano {
        int ano;
        Cells esperado;
    };
    // Amounts are in cents: 700000 is 7000.00 of income and 10500 is 105.00 of tax, both in
    // December 2024. The cells for 2025 hold 4000.00 and 60.00 in February, so a tax counted in
    // both years or in another month changes a map.
    const Ano anos[] = {
        {2024,
         {{{gama, codigo, QStringLiteral("RTRT"), 12}, 700000}, {{gama, codigo, QStringLiteral("RTIRF"), 12}, 10500}}},
        {2025,
         {{{gama, codigo, QStringLiteral("RTRT"), 2}, 400000}, {{gama, codigo, QStringLiteral("RTIRF"), 2}, 6000}}},
    };
    load(QStringLiteral("titulos_dois_anos.sql"));
    for (const Ano &a : anos) {
        SCOPED_TRACE(a.ano);
        const QString arquivo = QStringLiteral("titulos_%1.txt").arg(a.ano);
        const std::exception_ptr falha = gera(arquivo, [&a](dirf::DirfDeclaration &g) {
            g.Ano_base = a.ano;
            g.AnoReferencia = a.ano + 1;
        });
        ASSERT_FALSE(falha) << descreve(falha);
        Cells gamaNoArquivo;
        // Keeps the cells of this one CNPJ, so amounts of other beneficiaries in the file do not
        // enter the comparison.
        for (const auto &[celula, valor] : talvo::test::dirfCells(outputPath(arquivo))) {
            if (std::get<0>(celula) == gama)
                gamaNoArquivo[celula] = valor;
        }
        EXPECT_EQ(gamaNoArquivo, a.esperado);
    }
}

TEST_F(GeraArquivoDirfTest, APathThatCannotBeCreatedFailsAfterTheMessage)
{
    // The test does not create the folder nao/existe. The default declaration passes the checks,
    // so the run gets as far as creating the file, and `erro` is the only message.
    const std::exception_ptr falha = gera(QStringLiteral("nao/existe/DIRF.txt"));
    ASSERT_TRUE(falha);
    EXPECT_THROW(std::rethrow_exception(falha), talvo::IoError);
    EXPECT_EQ(m_mensagens.texts(), QStringList{erro});
}

// Records what the target holds when the success message shows.
class MensagensComArquivo : public ui::ScriptedMessages
{
public:
    explicit MensagensComArquivo(QString caminho) : m_caminho(std::move(caminho)) {}
    ui::MessageButton show(ui::MessageKind kind, const QString &text, const QString &caption,
                           ui::MessageButtons buttons) override
    {
        // Reads the target at the moment the message appears, not after the run, so a file put in
        // place later would show up as old or empty contents.
        if (text == concluido)
            noConcluido = readBytes(m_caminho);
        return ScriptedMessages::show(kind, text, caption, buttons);
    }
    QByteArray noConcluido;

private:
    QString m_caminho;
};

struct Falha {
    const char *nome;
    bool anterior; // a good file of an earlier run is there
    Ajuste ajuste;
    qsizetype linhasCabem; // lines the disk has room for (0: no limit)
    bool erroDeArquivo;    // an IoError, else a failed check
};

// A failed run, a check or a full disk, leaves the target exactly as it
// was and no temporary file beside it; a good run shows its success message
// only once the whole file is in place.
TEST_F(GeraArquivoDirfTest, AFailedRunLeavesTheTargetAsItWas)
{
    load(QStringLiteral("folha.sql"));
    // The default declaration over folha.sql writes exactly this reference, so it serves as the
    // expected contents and as the measure for the size limit.
    const QByteArray completo = readBytes(talvo::test::sourcePath(QStringLiteral("tests/dirf/data/folha_2024.txt")));
    ASSERT_FALSE(completo.isEmpty());
    const Ajuste responsavelDesconhecido = [](dirf::DirfDeclaration &g) { g.Codigo_Responsavel = 99; };
    const std::vector<Falha> casos = {
        {"check fails, no earlier file", false, responsavelDesconhecido, 0, false},
        {"check fails over a good file", true, responsavelDesconhecido, 0, false},
        {"disk full after five lines, no earlier file", false, {}, 5, true},
        {"disk full after five lines over a good file", true, {}, 5, true},
    };
    QDir pasta(outputPath(QStringLiteral("substituicao")));
    const QString alvo = QStringLiteral("substituicao/DIRF.txt");
    for (const Falha &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Starts each case with an empty folder, so the listing at the end shows what this case
        // left.
        pasta.removeRecursively();
        ASSERT_TRUE(pasta.mkpath(QStringLiteral(".")));
        if (caso.anterior) {
            // Over a file of other contents, which it replaces.
            QFile velho(outputPath(alvo));
            ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
            velho.write("outro arquivo\r\n");
            velho.close();
            // Takes the messages of the good run for this block alone; m_mensagens receives those
            // of the failing run.
            MensagensComArquivo mensagens(outputPath(alvo));
            ASSERT_FALSE(gera(alvo));
            EXPECT_EQ(mensagens.texts(), QStringList{concluido});
            EXPECT_EQ(mensagens.noConcluido, completo);
        }
        m_mensagens.clear();
        std::exception_ptr falha;
        {
            qsizetype limite = 0;
            // Each step moves `limite` just past the next CR LF, so after five steps it is the
            // size in bytes of the first five lines and the sixth does not fit. The reference must
            // have at least five lines, or indexOf gives -1.
            for (qsizetype linhas = 0; linhas < caso.linhasCabem; ++linhas)
                limite = completo.indexOf("\r\n", limite) + 2;
            // Going over the file size limit raises SIGXFSZ, which ends the process by default.
            // Ignored, it leaves the write to fail with an error the generator can report.
            const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit anterior{};
            getrlimit(RLIMIT_FSIZE, &anterior);
            rlimit reduzido = anterior;
            // Lowers the soft limit only; the hard limit stays, so the old value can be set again
            // without privileges.
            if (limite > 0)
                reduzido.rlim_cur = rlim_t(limite);
            setrlimit(RLIMIT_FSIZE, &reduzido);
            // The limit holds for the whole process, so the checks wait until it is back. gera()
            // catches what the generator throws, so the two restoring lines are reached.
            falha = gera(alvo, caso.ajuste);
            setrlimit(RLIMIT_FSIZE, &anterior);
            std::signal(SIGXFSZ, sinal);
        }
        ASSERT_TRUE(falha);
        if (caso.erroDeArquivo) {
            EXPECT_THROW(std::rethrow_exception(falha), talvo::IoError);
            // The user's file, never the temporary one.
            EXPECT_TRUE(descreve(falha).starts_with(
                QStringLiteral("Erro de E/S ao gravar o arquivo \"%1\": não há espaço na pasta \"%2\"")
                    .arg(outputPath(alvo), pasta.absolutePath())
                    .toStdString()))
                << descreve(falha);
        } else {
            EXPECT_THROW(std::rethrow_exception(falha), talvo::SilentAbort);
        }
        // Looks at the last message and not the whole list, because a failed check has its own
        // message before it.
        EXPECT_EQ(m_mensagens.texts().last(), erro);
        EXPECT_FALSE(m_mensagens.texts().contains(concluido));
        // Hidden and system entries count too, so a temporary file with a leading dot would be
        // seen.
        const QStringList restam = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (caso.anterior) {
            EXPECT_EQ(readBytes(outputPath(alvo)), completo);
            EXPECT_EQ(restam, QStringList{QStringLiteral("DIRF.txt")});
        } else {
            EXPECT_TRUE(restam.isEmpty()) << restam.join(u' ').toStdString();
        }
    }
}

// Lists the target's folder when a message shows.
class MensagensComPasta : public ui::ScriptedMessages
{
public:
    explicit MensagensComPasta(QDir pasta) : m_pasta(std::move(pasta)) {}
    ui::MessageButton show(ui::MessageKind kind, const QString &text, const QString &caption,
                           ui::MessageButtons buttons) override
    {
        // The folder is listed before the base class handles the message, and each message adds
        // one entry.
        naPasta << m_pasta.entryList(QDir::Files | QDir::Hidden | QDir::System).join(u' ');
        return ScriptedMessages::show(kind, text, caption, buttons);
    }
    QStringList naPasta;

private:
    QDir m_pasta;
};

// While a check's message waits for OK, the target's folder holds the
// previous file alone: the temporary file comes with the file's records,
// after the declarant's checks.
TEST_F(GeraArquivoDirfTest, NoTemporaryFileWhileACheckSpeaks)
{
    // One check of the person responsible and one of the declarant, so both records' checks are
    // shown to come before the temporary file.
    const std::vector<std::pair<const char *, Ajuste>> casos = {
        {"RESPO", [](dirf::DirfDeclaration &g) { g.Codigo_Responsavel = 99; }},
        {"DECPJ",
         [](dirf::DirfDeclaration &g) {
             g.Entidade_Detem_Maioria_Capital = QStringLiteral("S");
             g.Natureza_Declarante = 2;
         }},
    };
    QDir pasta(outputPath(QStringLiteral("verificacoes")));
    for (const auto &[nome, ajuste] : casos) {
        SCOPED_TRACE(nome);
        pasta.removeRecursively();
        ASSERT_TRUE(pasta.mkpath(QStringLiteral(".")));
        QFile velho(pasta.filePath(QStringLiteral("DIRF.txt")));
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("outro arquivo\r\n");
        velho.close();
        MensagensComPasta mensagens(pasta);
        const std::exception_ptr falha = gera(QStringLiteral("verificacoes/DIRF.txt"), ajuste);
        ASSERT_TRUE(falha);
        EXPECT_THROW(std::rethrow_exception(falha), talvo::SilentAbort);
        // The check's message and then `erro`. The size is asserted because first() below needs a
        // non-empty list.
        ASSERT_EQ(mensagens.naPasta.size(), 2);
        EXPECT_EQ(mensagens.naPasta.first(), QStringLiteral("DIRF.txt"));
        EXPECT_EQ(readBytes(pasta.filePath(QStringLiteral("DIRF.txt"))), QByteArray("outro arquivo\r\n"));
    }
}

TEST_F(GeraArquivoDirfTest, NeverShowsAWindow)
{
    dirf::DirfDeclaration declaracao;
    preenche(declaracao, outputPath(QStringLiteral("janela.txt")));
    declaracao.Natureza_Declarante = 1;
    dirf::TF_GeraArquivoDirf gerador(declaracao);
    EXPECT_EQ(gerador.objectName(), QStringLiteral("F_GeraArquivoDirf"));
    // Other tests here find Q_RESPO and Q_RTRT_RTPO_RTIRF by these names, so renaming those
    // queries breaks them.
    for (const char *nome :
         {"Q_DIRF", "Q_RESPO", "Q_DECPJ", "Q_DECPF", "Q_IDREC", "Q_BPFDEC_BPJDEC", "Q_RTRT_RTPO_RTIRF"})
        EXPECT_NE(gerador.findChild<db::Query *>(QString::fromLatin1(nome)), nullptr) << nome;
    gerador.Pr_GerarArquivo();
    ASSERT_EQ(m_mensagens.shown().size(), 1);
    EXPECT_EQ(m_mensagens.shown().first().kind, ui::MessageKind::Information);
    EXPECT_EQ(m_mensagens.shown().first().buttons, ui::MessageButtons(ui::MessageButton::Ok));
    EXPECT_FALSE(gerador.isVisible());
    // Covers every top-level widget of the application, so a separate window opened by the run
    // counts too.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

} // namespace

struct Fone {
    const char *fone;
    const char *fax;
    const char *ddd;
    const char *telefone;
    const char *faxEsperado;
};

// Area code and number of the person responsible: a number of 10 or 11
// digits once its separators and leading zeros go keeps all 8 or 9 digits
// after the area code; other lengths cut characters 3 to 10 (the fax 1 to
// 8).
TEST_F(GeraArquivoDirfTest, ResponsiblePhoneAndFaxCleaning)
{
    // The length after cleaning decides: (11) 9 8765-4321 becomes 11987654321, eleven digits, and
    // keeps 987654321. (0xx11) 3234-5678 becomes 0xx1132345678, which has letters, so characters 3
    // to 10 give x1132345. 021-2345678 has nine digits without its zero, so the number is cut from
    // 0212345678 and gives 12345678. 3234-5678 has only six characters from the third on: 345678.
    const std::vector<Fone> casos = {
        {"(011) 3234-5678", "(11) 98765-4321", "11", "32345678", "987654321"},
        {"(11) 3234-5678", "1132345678", "11", "32345678", "32345678"},
        {"(11) 9 8765-4321", "011 98765-4321", "11", "987654321", "987654321"},
        {"(0xx11) 3234-5678", "3234-5678", "xx", "x1132345", "32345678"},
        {"3234-5678", "", "", "345678", ""},
        {"(21) 2345.6789", "21/2345.6789", "21", "23456789", "23456789"},
        {"021-2345678", "2345678", "02", "12345678", "2345678"},
    };
    dirf::TF_GeraArquivoDirf gerador;
    db::Query &q = *gerador.findChild<db::Query *>(QStringLiteral("Q_RESPO"));
    for (const Fone &caso : casos) {
        SCOPED_TRACE(caso.fone);
        // An empty fax is stored as NULL, and the query's field must still read as empty text.
        db().exec(
            QStringLiteral("UPDATE talvo_ven.entidade SET fone = '%1', fax = NULLIF('%2', '') WHERE id_entidade = 1001")
                .arg(QString::fromLatin1(caso.fone), QString::fromLatin1(caso.fax)));
        // Closed first so that open() runs the query again and sees the updated row.
        q.close();
        q.param(QStringLiteral("CODIGO_RESPONSAVEL")).setFloat(10);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("ddd")).asString().trimmed(), QString::fromLatin1(caso.ddd));
        EXPECT_EQ(q.fieldByName(QStringLiteral("telefone")).asString().trimmed(), QString::fromLatin1(caso.telefone));
        EXPECT_EQ(q.fieldByName(QStringLiteral("fax")).asString().trimmed(), QString::fromLatin1(caso.faxEsperado));
    }
}

// `linhas` holds the record, the beneficiary and the revenue code of each row, parted by blanks,
// in the order the query must return them.
struct Filtro {
    double idEntidade;
    QString codigoReceita;
    QStringList linhas;
};

// The value query alone: the beneficiary and revenue-code filters, "0" or
// empty for all codes, and the record order within a beneficiary.
TEST_F(GeraArquivoDirfTest, ValueQueryFiltersByBeneficiaryAndRevenueCode)
{
    load(QStringLiteral("notas.sql"));
    const QStringList alfa = {QStringLiteral("RTRT 3001 1708"),  QStringLiteral("RTPO 3001 1708"),
                              QStringLiteral("RTIRF 3001 1708"), QStringLiteral("ISS 3001 1708"),
                              QStringLiteral("RTRT 3001 5952"),  QStringLiteral("RTIRF 3001 5952")};
    // An idEntidade of 0 means all beneficiaries, as the third case shows with rows of 2001 and
    // 3003. The last case pairs 2001 with a code it has no values under, which gives no rows and
    // not an error.
    const std::vector<Filtro> casos = {
        {3001, QStringLiteral("0"), alfa},
        {3001, QString(), alfa},
        {0,
         QStringLiteral("0561"),
         {QStringLiteral("RTRT 2001 0561"), QStringLiteral("RTRT 3003 0561"), QStringLiteral("RTIRF 3003 0561")}},
        {3002, QStringLiteral("5952"), {QStringLiteral("RTRT 3002 5952"), QStringLiteral("RTIRF 3002 5952")}},
        {2001, QStringLiteral("1708"), {}},
    };
    dirf::TF_GeraArquivoDirf gerador;
    db::Query &q = *gerador.findChild<db::Query *>(QStringLiteral("Q_RTRT_RTPO_RTIRF"));
    for (const Filtro &caso : casos) {
        SCOPED_TRACE(caso.idEntidade);
        SCOPED_TRACE(caso.codigoReceita.toStdString());
        q.close();
        q.param(QStringLiteral("ANO_BASE")).setFloat(2024);
        q.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(0);
        q.param(QStringLiteral("ID_ENTIDADE")).setFloat(caso.idEntidade);
        q.param(QStringLiteral("CODIGO_RECEITA")).setText(caso.codigoReceita);
        q.open();
        // The record is in column 0, the beneficiary in 14 and the code in 15; the thirteen
        // columns between match the amounts of a value record. The count is asserted because
        // positions are used below.
        ASSERT_EQ(q.fieldCount(), 16);
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << QStringList{q.field(0).asString(), q.field(14).asString(), q.field(15).asString()}.join(u' ');
        EXPECT_EQ(linhas, caso.linhas);
    }
}

// With branches under key 2 as well, the declarant is the head company,
// whatever the codes' order.
TEST_F(GeraArquivoDirfTest, TheDeclarantIsTheHeadCompanyAmongItsBranches)
{
    // Company 72 becomes the head: it has a branch row for itself, (72, 72), and one for 71. The
    // declaration still names 71, which is also the lower code, so choosing by either would give
    // the wrong declarant.
    db().exec(QStringLiteral("DELETE FROM talvo_fis.filial WHERE codigo_empresa IN (71, 72);"
                             "INSERT INTO talvo_fis.filial (codigo_empresa, codigo_empresa_filial, ativo)"
                             " VALUES (72, 72, 1), (72, 71, 1);"
                             "INSERT INTO talvo.clausula_in (chave, numero) VALUES (2, 72)"));
    ASSERT_FALSE(gera(QStringLiteral("matriz.txt")));
    const QByteArray arquivo = readBytes(outputPath(QStringLiteral("matriz.txt")));
    EXPECT_TRUE(arquivo.contains("\r\nDECPJ|12345678000276|Talvo Filial Sul Ltda|")) << arquivo.constData();
    EXPECT_EQ(arquivo.count("DECPJ|"), 1);
}

namespace {

TEST_F(GeraArquivoDirfTest, TheResponsibleIsTheHeadCompanysEmployee)
{
    // Employee 10 exists in the branch too, under another person; the branch
    // is listed first and has the lower code.
    db().exec(QStringLiteral(
        "DELETE FROM talvo_fis.filial WHERE codigo_empresa IN (70, 71, 72);"
        "INSERT INTO talvo_fis.empresa (codigo_empresa, razao_social, tipo_pessoa, cgc)"
        " VALUES (70, 'Talvo Filial Norte Ltda', 'J', '12.345.678/0003-57') ON CONFLICT DO NOTHING;"
        "INSERT INTO talvo_fis.filial (codigo_empresa, codigo_empresa_filial, ativo) VALUES (71, 71, 1), (71, 70, 1);"
        "INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome, fone)"
        " VALUES (1002, 'F', '529.982.247-25', 'Outra Pessoa', '(21) 2222-3333');"
        "DELETE FROM talvo_rh.funcionario WHERE codigo_funcionario = 10;"
        "INSERT INTO talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, id_entidade)"
        " VALUES (70, 10, 'Outra Pessoa', 1002), (71, 10, 'Maria Responsável', 1001);"
        "DELETE FROM talvo.clausula_in WHERE chave = 2;"
        "INSERT INTO talvo.clausula_in (chave, numero) VALUES (2, 71), (2, 70)"));
    ASSERT_FALSE(gera(QStringLiteral("respo_matriz.txt")));
    const QByteArray arquivo = readBytes(outputPath(QStringLiteral("respo_matriz.txt")));
    // 12345678909 belongs to entity 1001; the branch's employee 10 would bring 52998224725. \xE1
    // is the one-byte á of the file's encoding, and the v after it ends the escape.
    EXPECT_TRUE(arquivo.contains("\r\nRESPO|12345678909|Maria Respons\xE1vel|")) << arquivo.constData();
    db().exec(QStringLiteral("DELETE FROM talvo_fis.filial WHERE codigo_empresa = 71"));
}

TEST_F(GeraArquivoDirfTest, TheResponsibleCpfCheckTrimsAsTheWriterDoes)
{
    // A no-break space is written as it is, so it is no missing CPF; the
    // file then breaks the layout.
    m_conferirLeiaute = false;
    // QString::trimmed() strips U+00A0, so a check built on it would stop here. Ordinary blanks do
    // stop the run, as the test of the checks shows with two spaces.
    ASSERT_FALSE(gera(QStringLiteral("cpf_nbsp.txt"),
                      [](dirf::DirfDeclaration &g) { g.Cpf_Responsavel = QStringLiteral("\u00a0"); }));
    EXPECT_TRUE(readBytes(outputPath(QStringLiteral("cpf_nbsp.txt"))).contains("\r\nDECPJ|12345678000195|Talvo "));
    EXPECT_TRUE(readBytes(outputPath(QStringLiteral("cpf_nbsp.txt"))).contains("|0|\xA0|N|"));
    // The layout check refuses the field, which is why gera() must not run it in this test.
    EXPECT_TRUE(talvo::test::dirfLayoutFaults(readBytes(outputPath(QStringLiteral("cpf_nbsp.txt"))))
                    .join(u'\n')
                    .contains(QStringLiteral("DECPJ field 5 CPF_RESPONSAVEL")));
}

} // namespace

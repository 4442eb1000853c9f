// The DIRF form's generation checks, correction tab and checking report,
// driven through the shown form on the demo data, with the library loaded
// and bound to the fixture database.
#include "../dirfcontrols.h"
#include "../reportandfile.h"

#include <support/dirflayout.h>
#include <support/modalhelper.h>
#include <support/testdatabase.h>

#include <dirf/correctiontab.h>
#include <dirf/declarantpages.h>
#include <dirf/rconferenciadirf.h>
#include <dirf/tf_dirf.h>
#include <forms/numedit.h>
#include <forms/preview.h>
#include <plugin/dirfbatch.h>
#include <plugin/library.h>

#include <base/error.h>
#include <db/query.h>
#include <report/label.h>
#include <report/printdialogservice.h>
#include <report/report.h>
#include <report/viewer.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/lookupcombo.h>
#include <ui/maskedit.h>
#include <ui/messageservice.h>
#include <ui/radiogroup.h>
#include <ui/tablegrid.h>
#include <ui/toolbutton.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// gtest finds PrintTo through the namespace of the argument's type. QString lives in the global
// namespace, so these overloads must stay outside the unnamed namespace below to be found from
// gtest's own templates.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// The bar marks where one text ends and the next begins, which commas could not do for messages
// that contain commas themselves.
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(u'|').toStdString() << ']';
}

namespace {

const QString semRetencao = QStringLiteral(
    "Atenção! Existem Notas Com Tipo de Retenção nulos para o período selecionado! Por favor, faça a correção na aba "
    "\"Relação de Impostos Retidos na Fonte\" para continuar!");
// gera() takes this text, as the last message, for the sign that a file was written, so it must
// match the form's wording exactly.
const QString concluido = QStringLiteral("Processamento Concluído!");

talvo::test::TestDatabase &db()
{
    return talvo::test::TestDatabase::instance();
}

// The demo data, loaded once per binary as the demo script loads it.
void carregaDemo()
{
    db().loadDemo();
}

// With TALVO_SCREENSHOT_DIR set (scripts/screenshots.sh), a picture of
// `widget` goes there.
void retrata(QWidget *widget, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("TALVO_SCREENSHOT_DIR");
    // Without the variable nothing is drawn or saved, and ordinary runs depend on no picture
    // folder.
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    // Delivers pending layout and repaint requests first, so the picture shows the widget in its
    // current state.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(widget->grab().save(QDir(pasta).filePath(nome)));
}

// The texts of each page of the report in `preview`, once it has pages.
QStringList paginasDe(forms::TF_Preview *preview)
{
    // Pages appear while the event loop runs, hence the wait. It is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value; after a timeout the loop
    // below just finds no pages.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->ppViewer1->pageCount() > 0; }));
    QStringList paginas;
    for (const report::Page &page : preview->ppViewer1->pages().pages)
        paginas << page.texts().join(u' ');
    return paginas;
}

// Each test gets the library freshly started and bound to the fixture's connection, with scripted
// answers in place of message boxes. Errors that reach the application's exception hook are
// gathered in m_errors, which most tests expect to be empty at their end.
class GeracaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        carregaDemo();
        db().exec(QStringLiteral("SELECT talvo.pkg_talvo__set_empresa(1)"));
        plugin::LibEntryPoint();
        // The library works on the host's own connection, which lets chave() read back what it
        // stored under the session's setting.
        plugin::DBSync(db().hostHandle());
        // The project's own errors carry their text as a QString; other exceptions have just the
        // bytes of what(), which are decoded with the local encoding.
        ui::Application::instance().setExceptionHook([this](const std::exception &error) {
            const auto *own = dynamic_cast<const talvo::Error *>(&error);
            m_errors << (own ? own->message() : QString::fromLocal8Bit(error.what()));
        });
        QDir().mkpath(saida());
    }

    void TearDown() override
    {
        // Objects handed to deleteLater are destroyed here, while the library is still up.
        // DeferredDelete must be asked for by name, since a plain sendPostedEvents() outside an
        // event loop leaves such objects waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dirf::F_DIRF = nullptr;
        plugin::LibExit();
        plugin::LibUnload();
    }

    // The process id in the name keeps test binaries that run at the same time out of each other's
    // files.
    static QString saida()
    {
        return QDir::temp().filePath(QStringLiteral("dirfgeracao-%1").arg(QCoreApplication::applicationPid()));
    }
    static QString arquivo(const QString &nome) { return QDir(saida()).filePath(nome); }

    // The values stored under key `numero` for the current database session, duplicates included.
    // The setting belongs to the session, so the query must run on the host connection. With the
    // second argument true an unset setting gives null instead of an error, and the result is then
    // empty.
    static QStringList chave(int numero)
    {
        QStringList values;
        QSqlQuery query(db().hostConnection());
        // Ordering by ctid gives the rows' physical order, which for freshly inserted rows follows
        // their insertion; the tests compare order as well as content.
        query.exec(QStringLiteral("select numero from talvo.clausula_in_dados where chave = %1 "
                                  "and sessao = current_setting('talvo.sessao_privada', true) order by ctid")
                       .arg(numero));
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    // The form shown on the demo's head company 1 with its branches, the
    // calendar year `ano`, the person responsible, the file and the
    // responsible CPF of the legal-entity page.
    dirf::TF_DIRF *formulario(int ano, const QString &caminho)
    {
        auto *form = new dirf::TF_DIRF;
        ui::Application::instance().createForm(form);
        form->show();
        form->activateWindow();
        // Clicks and focus checks need a window that is really on screen, so nothing is filled in
        // before it is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        // The entries below are made once this query is open, that is, after the form has finished
        // loading its retention types.
        EXPECT_TRUE(QTest::qWaitFor([form] { return talvo::test::controls(form).Qr_Tipo_Retencao_Irrf->isActive(); }));
        talvo::test::controls(form).SpnEdt_Ano_Calendario->setValue(ano);
        talvo::test::controls(form).Edt_Responsavel->setValue(1);
        talvo::test::controls(form).Edt_SalvarEm->setText(caminho);
        // A CPF with right check digits, without which the legal-entity checks would stop the
        // generation first.
        talvo::test::controls(form).TbS_PessoaJuridica->Edt_CPF_Responsavel->setText(QStringLiteral("529.982.247-25"));
        return form;
    }

    // Clicks "&Gerar Arquivo"; a file the click wrote must follow the layout.
    void gera(dirf::TF_DIRF *form)
    {
        QTest::mouseClick(talvo::test::controls(form).SpeedButton1, Qt::LeftButton);
        // The emptiness test comes first because last() must not be called on an empty list.
        // Stopped or cancelled runs end with another text, and their file is not looked at.
        if (!m_messages.texts().isEmpty() && m_messages.texts().last() == concluido) {
            EXPECT_TRUE(talvo::test::followsDirfLayout(talvo::test::controls(form).Edt_SalvarEm->text()));
        }
    }

    // As a member it exists before SetUp runs, so messages are scripted from the first form on.
    // Tests that click several times clear it between clicks.
    ui::ScriptedMessages m_messages;
    QStringList m_errors;
};

TEST_F(GeracaoTest, StopsWhileARowOfTheYearLacksItsRetentionCode)
{
    dirf::TF_DIRF *form = formulario(2025, arquivo(QStringLiteral("parado.txt")));
    gera(form);

    // Comparing the whole list also shows that the generation stops here: no further question or
    // closing message follows.
    EXPECT_EQ(m_messages.texts(), QStringList{semRetencao});
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("parado.txt"))));
    // The correction tab lists the rows without a code first.
    const ui::DataSource *linhas = talvo::test::controls(form).TbS_ImpostoSemRetencao->grid()->dataSource();
    // Row 3 is read below, so four rows are the least this test needs: three without a code and
    // one with.
    ASSERT_GE(linhas->rowCount(), 4);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(linhas->value(row, QStringLiteral("CODIGO_RETENCAO")).isNull()) << row;
    EXPECT_FALSE(linhas->value(3, QStringLiteral("CODIGO_RETENCAO")).isNull());
    // Company 1 stands twice, once ahead of the list and once within it, followed by branches 2
    // and 3. The batch tests pass the same list, {1, 1, 2, 3}.
    EXPECT_EQ(chave(10),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(GeracaoTest, EntryInvoicesWithoutRetentionTypeCancelTheGeneration)
{
    // The INSS filter lists no row of 2025, but IRRF invoices still lack
    // their retention type.
    dirf::TF_DIRF *form = formulario(2025, arquivo(QStringLiteral("cancelado.txt")));
    // Narrows the correction tab to one tax, so the check that stopped the previous test finds
    // nothing and the generation gets as far as the entry invoices.
    talvo::test::controls(form).Edt_TipoImposto->setValue(7);
    const QString pergunta =
        QStringLiteral("Atenção! Existem Notas de Entrada, sem o Código Retenção IRRF informado!\r"
                       "Deja gerar o Relatório com as Notas de Entrada que Precisam ser Ajustadas?");

    // The answer is queued before the click because the question is asked in the middle of gera().
    m_messages.answerNext(ui::MessageButton::No);
    gera(form);
    ASSERT_EQ(m_messages.texts(), (QStringList{pergunta, QStringLiteral("Processamento Cancelado!")}));
    for (const ui::ShownMessage &shown : m_messages.shown()) {
        EXPECT_EQ(shown.kind, ui::MessageKind::Warning);
        EXPECT_EQ(shown.caption, QStringLiteral("Atenção"));
    }

    m_messages.clear();
    m_messages.answerNext(ui::MessageButton::Yes);
    QStringList paginas;
    // gera() blocks while the preview is open, so the helper does the reading and closing from
    // inside that modal loop. Closing the preview is what lets the click return.
    talvo::test::ModalHelper fecha([&](QWidget *modal) {
        auto *preview = qobject_cast<forms::TF_Preview *>(modal);
        // The dialog must be a preview before its pages can be read; another modal window is left
        // alone.
        if (!preview)
            return;
        paginas << paginasDe(preview);
        retrata(preview, QStringLiteral("dirf_notas_correcao_preview.png"));
        preview->close();
    });
    gera(form);
    EXPECT_TRUE(fecha.fired());
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.front().contains(QStringLiteral("Relação de Notas Entrada p/ Correção (IRRF)")));
    EXPECT_TRUE(paginas.front().contains(QStringLiteral("(2) - Comercial Horizonte Ltda - Filial Campinas")));
    // Answering Yes shows the report but still cancels the generation: the messages equal those
    // after No, and no file appears.
    EXPECT_EQ(m_messages.texts(), (QStringList{pergunta, QStringLiteral("Processamento Cancelado!")}));
    // The query behind the report has to be closed again once the preview is gone.
    EXPECT_FALSE(talvo::test::controls(form).Q_ConferenciaNotaEntrada->isActive());
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("cancelado.txt"))));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(GeracaoTest, LegalEntityNatureChecks)
{
    const QString imunes = QStringLiteral(
        "Atenção! O Campo \"Existe pagamento de valores a entidades imunes/isentas\" com a opção \"Sim\" só é "
        "permitido quando a Natureza do Declarante, igual a \"0\", \"1\", \"3\" ou \"8\" !");
    const QString fundacao = QStringLiteral(
        "Atenção! O Campo \"Fundação pública de direito privado instituída pela União, Estados, Municípios ou "
        "Distrito Federal\" com a opção \"Sim\" só é permitido quando a Natureza do Declarante, igual a \"1\", \"2\" "
        "ou \"8\" !");
    // One combination of nature and the two answers, with the last message expected from it.
    struct Caso {
        const char *nome;
        int natureza;
        const char *imunes;
        const char *fundacao;
        QString esperado;
    };
    // Natures 3 and 2 mirror each other: 3 allows exempt entities but no foundation, 2 a
    // foundation but no exempt entities. The accepted rows run the generation to its end.
    const Caso casos[] = {
        {"nature 0, exempt entities Sim, foundation Não", 0, "S", "N", concluido},
        {"nature 8, foundation Sim", 8, "N", "S", concluido},
        {"nature 3, foundation Sim", 3, "N", "S", fundacao},
        {"nature 2, exempt entities Sim", 2, "S", "N", imunes},
    };
    // The year is 2024 because the demo data of 2025 would stop at the missing retention codes.
    // One form serves the four cases, so each sets all three controls anew.
    dirf::TF_DIRF *form = formulario(2024, arquivo(QStringLiteral("natureza.txt")));
    dirf::LegalEntityPage &pj = *talvo::test::controls(form).TbS_PessoaJuridica;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        m_messages.clear();
        pj.LkpC_NaturezaDeclarente->setKeyValue(caso.natureza);
        pj.RdG_Entidade_Detem_Maioria_Capital->setValue(QString::fromLatin1(caso.imunes));
        pj.RdG_Fundacao_Publica_Direito->setValue(QString::fromLatin1(caso.fundacao));
        gera(form);
        // Stops before last() is called on an empty list.
        ASSERT_FALSE(m_messages.shown().isEmpty());
        EXPECT_EQ(m_messages.texts().last(), caso.esperado);
        if (caso.esperado != concluido) {
            EXPECT_EQ(m_messages.shown().last().kind, ui::MessageKind::Error);
        }
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(GeracaoTest, MissingResponsibleCpfShowsTheLegalEntityPage)
{
    dirf::TF_DIRF *form = formulario(2024, arquivo(QStringLiteral("cpf.txt")));
    talvo::test::controls(form).TbS_PessoaJuridica->Edt_CPF_Responsavel->clear();
    // Moves to another tab first; otherwise the legal-entity page might be current already and the
    // switch would prove nothing.
    talvo::test::controls(form).PgC_IdentificadorPessoa->setCurrentWidget(
        talvo::test::controls(form).TbS_ImpostoSemRetencao);
    gera(form);
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!")});
    EXPECT_EQ(talvo::test::controls(form).PgC_IdentificadorPessoa->currentWidget(),
              talvo::test::controls(form).TbS_PessoaJuridica);
    // Focus may arrive with later events, so it is polled rather than compared once.
    QTRY_COMPARE(QApplication::focusWidget(), talvo::test::controls(form).TbS_PessoaJuridica->Edt_CPF_Responsavel);
}

TEST_F(GeracaoTest, NaturalPersonChecks)
{
    dirf::TF_DIRF *form = formulario(2024, arquivo(QStringLiteral("pessoafisica.txt")));
    // Company 5 is a natural person, which is what makes the page checked below visible. The
    // branches listed for company 1 are cleared so that they do not end up in the key of company
    // 5.
    talvo::test::controls(form).DBLkCEmpresa->setKeyValue(5);
    talvo::test::controls(form).MemoFilial->clear();
    dirf::NaturalPersonPage &pf = *talvo::test::controls(form).TbS_PessoaFisica;
    ASSERT_TRUE(talvo::test::controls(form).PgC_IdentificadorPessoa->isTabVisible(
        talvo::test::controls(form).PgC_IdentificadorPessoa->indexOf(&pf)));

    // Without a special situation neither the event's date nor its type is
    // asked for: the click goes on to the generator, which finds no
    // employee of company 5 as the person responsible.
    pf.RdG_SituacaoEspecial->setValue(QStringLiteral("N"));
    gera(form);
    ASSERT_FALSE(m_messages.texts().isEmpty());
    // The quotes are empty because no employee was found to give a name. This text comes from the
    // generator, so reaching it shows that the form's own checks let the declaration pass.
    EXPECT_EQ(m_messages.texts().first(), QStringLiteral("Atenção! O CPF do Responsável \"\" Não foi Informado!"));
    // Key 2 holds the company once and no branch, another sign that the generation had begun.
    EXPECT_EQ(chave(2), QStringList{QStringLiteral("5")});

    m_messages.clear();
    // The digits call for 09 at the end, so 00 is wrong. This time the list has exactly one
    // message: the form refuses before the generator can complain about the person responsible.
    pf.Edt_CpfInvesntariante->setText(QStringLiteral("123.456.789-00"));
    gera(form);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("\"CPF Inventariante\" inválido !")});
}

TEST_F(GeracaoTest, MissingLayoutNamesTheReferenceYearFirst)
{
    struct Caso {
        int ano;
        const char *mensagem;
    };
    // The test sets the calendar year and the form makes the reference year one more: 2030 gives
    // 2031 and 0 gives 1. A calendar year of 0 passes the parameter checks and is stopped here,
    // for want of a layout.
    const Caso casos[] = {
        {2030,
         "Atenção! Não foi encontrado um leiaute previsto para o Ano Referência 2031 e Ano Calendário 2030 escolhidos!"},
        {0, "Atenção! Não foi encontrado um leiaute previsto para o Ano Referência 1 e Ano Calendário 0 escolhidos!"},
    };
    dirf::TF_DIRF *form = formulario(2024, arquivo(QStringLiteral("leiaute.txt")));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.ano);
        m_messages.clear();
        talvo::test::controls(form).SpnEdt_Ano_Calendario->setValue(caso.ano);
        gera(form);
        EXPECT_EQ(m_messages.texts(), QStringList{QString::fromUtf8(caso.mensagem)});
        // After the refusal the user is put back on the field to correct.
        QTRY_COMPARE(QApplication::focusWidget(), talvo::test::controls(form).SpnEdt_Ano_Calendario);
    }
    // Two clicks have been made by now and the key still holds a single set of four rows, so a new
    // run replaces the old values instead of adding to them.
    EXPECT_EQ(chave(2),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // A year cleared with the keyboard is 0, never the year it held.
    m_messages.clear();
    talvo::test::controls(form).SpnEdt_Ano_Calendario->setValue(2024);
    // Selecting everything and pressing Backspace empties the editor's text, which setValue()
    // cannot do. The message then shows both sides of this: the reference year is 0 + 1, while the
    // calendar year is the empty text between two blanks.
    talvo::test::controls(form).SpnEdt_Ano_Calendario->selectAll();
    QTest::keyClick(talvo::test::controls(form).SpnEdt_Ano_Calendario, Qt::Key_Backspace);
    gera(form);
    EXPECT_EQ(
        m_messages.texts(),
        QStringList{QStringLiteral(
            "Atenção! Não foi encontrado um leiaute previsto para o Ano Referência 1 e Ano Calendário  escolhidos!")});
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("leiaute.txt"))));
}

TEST_F(GeracaoTest, FileFromTheFormEqualsTheBatchFile)
{
    const QString doFormulario = arquivo(QStringLiteral("formulario.txt"));
    const QString doLote = arquivo(QStringLiteral("lote.txt"));
    dirf::TF_DIRF *form = formulario(2024, doFormulario);
    gera(form);
    // A batch comparison makes sense only after a finished run, hence the ASSERT.
    ASSERT_EQ(m_messages.texts(), QStringList{concluido});

    // These entries repeat what the form holds for company 1, its untouched defaults included. If
    // a default of the form changes, the matching entry has to change too or the files will
    // differ.
    const QStringList entradas{
        QStringLiteral("Ano_base=2024"),
        QStringLiteral("AnoReferencia=2025"),
        QStringLiteral("Indicador_Retificadora=N"),
        QStringLiteral("Identificador_Estrutura=R6GP3ZA"),
        QStringLiteral("Caminho_Arquivo=") + doLote,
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
    // The second argument is the company list that the form stores for itself, with the head
    // company twice.
    ASSERT_EQ(plugin::GeraArquivoDirfBatch(entradas, {1, 1, 2, 3}), plugin::BatchResult::Generated);

    QFile a(doFormulario), b(doLote);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray formulario = a.readAll();
    // Guards the comparison below: two files that are equal because both are nearly empty would
    // not pass.
    EXPECT_GT(formulario.count('\n'), 100);
    EXPECT_TRUE(talvo::test::followsDirfLayout(doLote));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(formulario == b.readAll());
}

// On the demo data the checking report and the file of 2024 agree per
// beneficiary, revenue code and month, income and tax.
TEST_F(GeracaoTest, TheCheckingReportAgreesWithTheFile)
{
    // Filled by hand, without a form, so the comparison of report and file does not depend on the
    // form's controls.
    dirf::DirfDeclaration declaracao;
    declaracao.Ano_base = 2024;
    declaracao.AnoReferencia = 2025;
    declaracao.Indicador_Retificadora = QStringLiteral("N");
    declaracao.Identificador_Estrutura = QStringLiteral("R6GP3ZA");
    declaracao.Caminho_Arquivo = arquivo(QStringLiteral("conferencia.txt"));
    declaracao.Codigo_Empresa = 1;
    declaracao.Codigo_Responsavel = 1;
    declaracao.Tipo_Pessoa = QStringLiteral("J");
    declaracao.Cpf_Responsavel = QStringLiteral("529.982.247-25");
    declaracao.Tipo_Evento = 9;
    declaracao.Situacao_Espolio = 9;
    const talvo::test::ReportAndFile run = talvo::test::compareReportAndFile(declaracao, {1, 1, 2, 3});
    EXPECT_TRUE(run.generated) << run.messages.join(u'\n').toStdString();
    // An empty report has no differences either, so the number of rows must show that something
    // was compared.
    EXPECT_GT(run.reportRows, 100);
    EXPECT_TRUE(run.differences.isEmpty()) << run.differences.join(u'\n').toStdString();
}

TEST_F(GeracaoTest, CorrectionTabReloadsOnSwitchAndPostsAChosenCode)
{
    dirf::TF_DIRF *form = formulario(2025, arquivo(QStringLiteral("correcao.txt")));
    QTabWidget *paginas = talvo::test::controls(form).PgC_IdentificadorPessoa;
    // A real click on the tab, not setCurrentWidget(), so that the reload is tried the way a user
    // causes it.
    QTest::mouseClick(
        paginas->tabBar(), Qt::LeftButton, {},
        paginas->tabBar()->tabRect(paginas->indexOf(talvo::test::controls(form).TbS_ImpostoSemRetencao)).center());
    const ui::DataSource *linhas = talvo::test::controls(form).TbS_ImpostoSemRetencao->grid()->dataSource();
    QTRY_VERIFY(linhas->rowCount() > 0);
    EXPECT_TRUE(talvo::test::controls(form)
                    .TbS_ImpostoSemRetencao->grid()
                    ->footerText(QStringLiteral("IMPOSTO_CREDITADO"))
                    .startsWith(u' '));
    retrata(form, QStringLiteral("dirf_correcao.png"));
    // Within the window, no text is cut but the company names, which take
    // the room left ("PIS/COFINS/CSLL retidos" among the taxes), and the
    // retentions' descriptions, whole in their tips: each other column is as
    // wide as the view measures its texts.
    {
        const QTableView *grade = talvo::test::controls(form).TbS_ImpostoSemRetencao->grid()->view();
        // QTableView makes sizeHintForColumn protected while its base class has it public, so the
        // measuring goes through a base pointer.
        const QAbstractItemView *medida = grade;
        int largura = 0;
        for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna) {
            if (grade->isColumnHidden(coluna))
                continue;
            largura += grade->columnWidth(coluna);
            // Columns 5 and 7 are the two exceptions named above; their texts may be wider than
            // the column.
            if (coluna != 5 && coluna != 7) {
                EXPECT_GE(grade->columnWidth(coluna), medida->sizeHintForColumn(coluna)) << coluna;
            }
        }
        // The visible columns together must fit the viewport, so no sideways scrolling is needed.
        EXPECT_LE(largura, grade->viewport()->width());
    }
    // The row's key is read before the edit, so the later query and the restoring update address
    // this same record wherever the grid shows it afterwards.
    const int nota = linhas->value(0, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toInt();
    const int tipo = linhas->value(0, QStringLiteral("CODIGO_TIPO_IMPOSTO")).toInt();
    QTableView *view = talvo::test::controls(form).TbS_ImpostoSemRetencao->grid()->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 7));
    // F2 opens the cell's editor, a combo box that is a child of the view. It may take a moment to
    // appear, so the lookup is repeated until it finds one.
    QTest::keyClick(view, Qt::Key_F2);
    QComboBox *lista = nullptr;
    QTRY_VERIFY((lista = view->findChild<QComboBox *>(QStringLiteral("LookupList"))) != nullptr);
    if (qEnvironmentVariableIsSet("TALVO_SCREENSHOT_DIR")) {
        // The list is opened for the picture alone and closed again, so the key press below meets
        // a closed combo box with or without screenshots.
        lista->showPopup();
        retrata(lista->view()->window(), QStringLiteral("dirf_correcao_lista.png"));
        lista->hidePopup();
    }
    // Two types share the code 1708; each shows its description, and the
    // one chosen (on payment, type 4) is stored.
    const QAbstractItemModel *tipos = lista->model();
    // Model column 0 holds the code and column 1 the description. The search goes by description
    // because the code 1708 occurs twice.
    int pagamento = -1;
    for (int i = 0; i < tipos->rowCount(); ++i) {
        if (tipos->index(i, 1).data().toString() == QStringLiteral("Serviços profissionais, pelo pagamento"))
            pagamento = i;
    }
    // Rules out both -1, not found, and 0, which would leave no entry before it for pagamento - 1.
    ASSERT_GT(pagamento, 0);
    EXPECT_EQ(tipos->index(pagamento, 0).data().toString(), QStringLiteral("1708"));
    EXPECT_EQ(tipos->index(pagamento - 1, 0).data().toString(), QStringLiteral("1708"));
    // Starts on the neighbour with the same code and moves down by key, because a choice made by
    // the user emits signals that setCurrentIndex() alone does not.
    lista->setCurrentIndex(pagamento - 1);
    QTest::keyClick(lista, Qt::Key_Down);

    const QString gravado = QStringLiteral("select id_tipo_retencao_irrf from talvo_mat.tributacao_entrada "
                                           "where sequencial_nota_entrada = %1 and codigo_tipo_imposto = %2")
                                .arg(nota)
                                .arg(tipo);
    // Polls until the choice is stored. A null reads as 0, so the wait goes on until the update
    // has arrived, and a wrongly stored neighbour would let it time out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return db().scalar(gravado).toInt() == 4; }));
    // The cell shows which of the two it holds.
    EXPECT_EQ(view->model()->index(0, 7).data().toString(),
              QStringLiteral("1708 - Serviços profissionais, pelo pagamento"));
    EXPECT_EQ(view->model()->index(0, 7).data(Qt::ToolTipRole).toString(),
              QStringLiteral("1708 - Serviços profissionais, pelo pagamento"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    // The demo data is loaded once for the whole binary, and the tests on 2025 need this row
    // without a code, so the null is put back.
    db().exec(QStringLiteral("update talvo_mat.tributacao_entrada set id_tipo_retencao_irrf = null "
                             "where sequencial_nota_entrada = %1 and codigo_tipo_imposto = %2")
                  .arg(nota)
                  .arg(tipo));
}

// The override cursor's shape, or the arrow without one.
Qt::CursorShape formaDoCursor()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Records the cursor each message is shown under.
class CursorNasMensagens : public ui::ScriptedMessages
{
public:
    ui::MessageButton show(ui::MessageKind kind, const QString &text, const QString &caption,
                           ui::MessageButtons buttons) override
    {
        // The cursor is noted on entry, before the base class records the message and gives the
        // scripted answer.
        formas << formaDoCursor();
        return ScriptedMessages::show(kind, text, caption, buttons);
    }
    QList<Qt::CursorShape> formas;
};

// The user waits for the database under the hourglass, and answers
// messages under the normal cursor.
TEST_F(GeracaoTest, TheHourglassShowsWhileTheDatabaseWorks)
{
    dirf::TF_DIRF *form = formulario(2024, arquivo(QStringLiteral("ampulheta.txt")));
    QList<Qt::CursorShape> aoAbrir;
    for (db::Query *consulta : {talvo::test::controls(form).TbS_ImpostoSemRetencao->statement(),
                                talvo::test::controls(form).Q_ConferenciaNotaEntrada})
        QObject::connect(consulta, &db::Query::opened, form, [&aoAbrir] { aoAbrir << formaDoCursor(); });
    // Created after the form, so that the messages of the clicks below are recorded together with
    // their cursor.
    CursorNasMensagens mensagens;

    QTabWidget *paginas = talvo::test::controls(form).PgC_IdentificadorPessoa;
    QTest::mouseClick(
        paginas->tabBar(), Qt::LeftButton, {},
        paginas->tabBar()->tabRect(paginas->indexOf(talvo::test::controls(form).TbS_ImpostoSemRetencao)).center());
    // Switching to the tab opens one query, under the wait cursor.
    EXPECT_EQ(aoAbrir, QList<Qt::CursorShape>{Qt::WaitCursor});

    aoAbrir.clear();
    gera(form);
    EXPECT_EQ(mensagens.texts(), QStringList{concluido});
    // gera() looks at m_messages, while this test's messages go to `mensagens`, so the layout of
    // the file is checked here.
    EXPECT_TRUE(talvo::test::followsDirfLayout(arquivo(QStringLiteral("ampulheta.txt"))));
    // Generating opens two queries, each under the hourglass, and the closing message must find
    // the arrow again.
    EXPECT_EQ(aoAbrir, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(mensagens.formas, QList<Qt::CursorShape>{Qt::ArrowCursor});
    // Override cursors form a stack; null means that each one set was also restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(GeracaoTest, CheckingReportPreviewAndPrintGiveTheSamePages)
{
    // No file path is given: the checking report does not need one.
    dirf::TF_DIRF *form = formulario(2024, QString());
    // One branch per line in the memo; the report's label joins the lines with a comma, giving
    // "2,3".
    talvo::test::controls(form).MemoFilial->setPlainText(QStringLiteral("2\n3"));

    QStringList previsto;
    QString filiais;
    talvo::test::ModalHelper fecha([&](QWidget *modal) {
        auto *preview = qobject_cast<forms::TF_Preview *>(modal);
        if (!preview)
            return;
        previsto << paginasDe(preview);
        // The label is read while the preview is open, because the report form is gone soon after
        // it closes.
        filiais = dirf::F_RConferenciaDIRF->ppLbl_Filiais->text();
        retrata(preview, QStringLiteral("dirf_conferencia_preview.png"));
        preview->close();
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    ASSERT_TRUE(fecha.fired());
    EXPECT_EQ(filiais, QStringLiteral("2,3"));
    // Key 1 holds the head company once, unlike keys 2 and 10, where it stands twice.
    EXPECT_EQ(chave(1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // With more than one page, the comparisons of page counts below mean something.
    ASSERT_GT(previsto.size(), 1);
    EXPECT_TRUE(previsto.front().contains(QStringLiteral("01/01/2024 à 31/12/2024")));
    EXPECT_TRUE(previsto.front().contains(QStringLiteral("0 - <Todos>")));
    // The report form is destroyed after the click returns; waiting for it keeps the printing
    // below from meeting the old instance.
    QTRY_VERIFY(dirf::F_RConferenciaDIRF.isNull());

    const QString pdf = arquivo(QStringLiteral("conferencia.pdf"));
    // Answers the print dialog without showing it and sends the output to a file that can be read
    // back.
    report::ScriptedPrintDialog impressora;
    impressora.setOutputFile(pdf);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    ASSERT_EQ(impressora.calls(), 1);
    EXPECT_TRUE(impressora.lastRequest().allowPrintToFile);
    EXPECT_EQ(impressora.lastRequest().pageCount, previsto.size());
    QProcess pdftotext;
    // Needs the pdftotext program on the path. The "-" sends the text to standard output, where a
    // form feed ends each page, so counting form feeds counts printed pages.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString impresso = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_EQ(impresso.count(u'\f'), previsto.size());
    EXPECT_TRUE(impresso.contains(QStringLiteral("Relatório Conferência DIRF")));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(GeracaoTest, CheckingReportKeyOneAndItsChecks)
{
    dirf::TF_DIRF *form = formulario(2024, QString());
    QString filiais;
    // Company 5 with branches 7 and 9: key 1 holds all three; nothing to print.
    talvo::test::controls(form).DBLkCEmpresa->setKeyValue(5);
    talvo::test::controls(form).MemoFilial->setPlainText(QStringLiteral("7\n9"));
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(chave(1), (QStringList{QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("9")}));
    // With no data the user gets this message and no preview, so no ModalHelper is needed for this
    // click.
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral(
                  "Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!.")});
    EXPECT_EQ(m_messages.shown().last().kind, ui::MessageKind::Information);
    QTRY_VERIFY(dirf::F_RConferenciaDIRF.isNull());

    // The header shows the branches as typed and the codes as their edits
    // show them.
    talvo::test::controls(form).DBLkCEmpresa->setKeyValue(1);
    // A leading blank and leading zeros tell the typed text from the parsed number: the label
    // keeps " 2,003" while key 1 holds 2 and 3.
    talvo::test::controls(form).MemoFilial->setPlainText(QStringLiteral(" 2\n003"));
    talvo::test::controls(form).Edt_Fornecedor->setValue(1001);
    QString fornecedor;
    // Reads the two labels and closes the dialog, leaving the pages to the other previews.
    talvo::test::ModalHelper cabecalho([&](QWidget *modal) {
        filiais = dirf::F_RConferenciaDIRF->ppLbl_Filiais->text();
        fornecedor = dirf::F_RConferenciaDIRF->ppLbFornecedor->text();
        modal->close();
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    ASSERT_TRUE(cabecalho.fired());
    EXPECT_EQ(filiais, QStringLiteral(" 2,003"));
    EXPECT_EQ(fornecedor, QStringLiteral("1.001 - <Todos>"));
    EXPECT_EQ(chave(1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Back to 0, since the supplier's code would otherwise narrow the next report as well.
    talvo::test::controls(form).Edt_Fornecedor->setValue(0);

    // No branch: the label stays empty and only the head company is listed.
    talvo::test::controls(form).DBLkCEmpresa->setKeyValue(1);
    talvo::test::controls(form).MemoFilial->clear();
    // A value the label cannot end up with here, so that an empty text afterwards is known to come
    // from the report.
    filiais = QStringLiteral("-");
    QString textos;
    talvo::test::ModalHelper fecha([&](QWidget *modal) {
        auto *preview = qobject_cast<forms::TF_Preview *>(modal);
        if (!preview)
            return;
        textos += paginasDe(preview).join(QString());
        filiais = dirf::F_RConferenciaDIRF->ppLbl_Filiais->text();
        preview->close();
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    ASSERT_TRUE(fecha.fired());
    EXPECT_EQ(filiais, QString());
    EXPECT_EQ(chave(1), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(textos.contains(QStringLiteral("Comercial Horizonte Ltda")));
    // The branch's name must be absent from the joined text of the pages, which shows that company
    // 1 alone was selected.
    EXPECT_FALSE(textos.contains(QStringLiteral("Filial Campinas")));

    m_messages.clear();
    // A null key means no company chosen. Printing makes the same demand as the preview would, and
    // the list holds this one message.
    talvo::test::controls(form).DBLkCEmpresa->setKeyValue(QVariant());
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Atenção! A Empresa Contribuinte deve ser informada!")});
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

} // namespace

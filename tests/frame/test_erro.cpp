/*
 * Checks how an exception raised in a form event becomes a readable error dialog, or, when its
 * text holds the marker CTB_ONLINE, the accounting inconsistency form. Errors either go through
 * the application's hook, raised by a button click on a real form, or straight into Translate when
 * a test must see what it throws. The dialogs run modally, so a ModalHelper prepared beforehand
 * does the work inside their loop. Tests share one database: SetUp empties the inconsistency
 * tables, and a test that renames a function or column renames it back. The last tests cover the
 * inconsistency report and the print dialog.
 */
#include "frametest.h"

#include <support/modalhelper.h>

#include <dialogs/erro.h>
#include <dialogs/processarcontabilizacaoinconsistencia.h>
#include <forms/singleform5.h>

#include <base/error.h>
#include <db/databaseerror.h>
#include <report/pagemodel.h>
#include <report/printdialogservice.h>
#include <report/report.h>
#include <report/textmeasure.h>
#include <ui/clipboard.h>
#include <ui/messageservice.h>
#include <ui/popupmenu.h>
#include <ui/tablegrid.h>
#include <ui/toolbutton.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <stdexcept>

namespace {

using talvo::test::ModalHelper;

// Gives `control` the focus inside its window, as a user's click would. The
// form's keyboard routes keys by the window's own focus child, so nothing
// waits for the window system to activate the window.
bool focus(QWidget *control)
{
    control->setFocus(Qt::OtherFocusReason);
    return control->window()->focusWidget() == control;
}

// Objects released with deleteLater are destroyed only when their event is delivered, which
// outside an event loop has to be forced. The null receiver means all objects. Call it before
// checking that a form is gone.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds a DBSync call to the loaded library, helpers that seed and count the accounting tables, and
// a way to raise an error as a user's click would.
class ErroTest : public LoadedLibrary
{
protected:
    void SetUp() override
    {
        LoadedLibrary::SetUp();
        // Needs the library loaded first. Until this call no exception hook is installed, and
        // errors end in the default message box.
        plugin::DBSync(handle());
        // The clearing block leaves a trace, so a test sees that it ran.
        db().exec(
            QStringLiteral("create table if not exists public.zera_log (n serial); delete from public.zera_log; "
                           "create or replace function talvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() "
                           "returns void language sql volatile as $$ "
                           "  insert into public.zera_log default values; "
                           "  delete from talvo_fis.inconsistencia_contabil_pendente where usuario = session_user; $$; "
                           "delete from talvo_fis.inconsistencia_contabilizacao; "
                           "delete from talvo_fis.inconsistencia_contabil_pendente"));
    }

    void TearDown() override
    {
        // Forms waiting for deletion must go while the library is still loaded, because the base
        // TearDown unloads it.
        processDeferredDeletes();
        LoadedLibrary::TearDown();
    }

    // Number of times the clearing function ran in this test, as each call adds one row to a log
    // that SetUp empties.
    static int clears() { return db().scalar(QStringLiteral("select count(*) from public.zera_log")).toInt(); }
    static int recorded()
    {
        return db().scalar(QStringLiteral("select count(*) from talvo_fis.inconsistencia_contabilizacao")).toInt();
    }

    // What the host's accounting run leaves for the session before it raises.
    static void addPending(int company, const QString &especie)
    {
        // The usuario column is left out and takes its default. The clearing function deletes by
        // that column, for the session's user.
        db().exec(QStringLiteral("insert into talvo_fis.inconsistencia_contabil_pendente "
                                 "(codigo_empresa, data, chave, especie, documento, descricao_erro) values "
                                 "(%1, timestamp '2026-03-02 00:00:00', 77, '%2', 'NF 12', 'Conta sem saldo')")
                      .arg(company)
                      .arg(especie));
    }

    // Raises `error` in the click handler of a working form's button, as a
    // user's click would.
    template <typename E>
    static void raiseInFormEvent(const E &error)
    {
        forms::TF_Single_Form5 form;
        // The template keeps the exact type: `throw error` throws the static type, so a base class
        // parameter would cut a DatabaseError down to its base. The exception is handled during
        // the click, so this function returns only after any modal dialog has been closed.
        form.B_Sair->setOnClick([error] { throw error; });
        form.show();
        QTest::mouseClick(form.B_Sair, Qt::LeftButton);
    }
};

TEST_F(ErroTest, ErrorInAFormEventShowsTheDatabaseMessageAndKeepsTheTechnicalText)
{
    const QString technical = QStringLiteral(
        "ERROR:  duplicate key value violates unique constraint \"empresa_pkey\" (23505) QPSQL: Unable to create query");
    QString shown;
    bool visibleInLoop = false;
    ModalHelper helper([&](QWidget *modal) {
        // Recorded inside the loop and asserted later, because the dialog is hidden again by the
        // time the click returns.
        visibleInLoop = modal == dialogs::F_Erro && dialogs::F_Erro->isVisible();
        shown = dialogs::F_Erro->Memo1->toPlainText();
        dialogs::F_Erro->SpeedButton1->click();
    });
    raiseInFormEvent(db::DatabaseError(technical, QStringLiteral("insert into talvo_fis.empresa ...")));

    EXPECT_TRUE(helper.fired());
    EXPECT_TRUE(visibleInLoop);
    // The user sees the translated text, while the technical text stays exactly as raised.
    EXPECT_EQ(shown, QStringLiteral("Registro já cadastrado!"));
    EXPECT_EQ(dialogs::F_Erro->mensagemTecnica(), technical);
    EXPECT_EQ(dialogs::F_Erro->modalResult(), ui::Form::mrOk);
    EXPECT_FALSE(dialogs::F_Erro->isVisible());
}

TEST_F(ErroTest, OtherExceptionsAreTranslatedFromTheirWhatText)
{
    ModalHelper helper([](QWidget *) { dialogs::F_Erro->SpeedButton1Click(); });
    // A plain standard exception offers nothing but what(). It is looked up all the same, and that
    // same text is kept as the technical one.
    raiseInFormEvent(std::runtime_error("ORA-01400: cannot insert NULL"));
    EXPECT_TRUE(helper.fired());
    EXPECT_EQ(dialogs::F_Erro->Memo1->toPlainText(), QStringLiteral("Campo obrigatório não informado!"));
    EXPECT_EQ(dialogs::F_Erro->mensagemTecnica(), QStringLiteral("ORA-01400: cannot insert NULL"));
}

TEST_F(ErroTest, CopyYieldsTheFiveLinesInOrder)
{
    const QString technical = QStringLiteral("ORA-20999: Vencimento anterior à emissão");
    ModalHelper helper([](QWidget *) {
        dialogs::F_Erro->Copiarinformaestcnicas1->trigger();
        dialogs::F_Erro->SpeedButton1Click();
    });
    raiseInFormEvent(talvo::Error(technical));
    ASSERT_TRUE(helper.fired());
    // The displayed message has lost its "ORA-20999: " prefix and the technical line keeps it.
    // Each of the five lines ends in CR LF, the empty third and the last included.
    EXPECT_EQ(ui::Clipboard::asText(), QStringLiteral("****** Mensagem Exibida ******\r\n"
                                                      "Vencimento anterior à emissão\r\n"
                                                      "\r\n"
                                                      "****** Mensagem Técnica ******\r\n"
                                                      "ORA-20999: Vencimento anterior à emissão\r\n"));
}

TEST_F(ErroTest, EnterThroughFechar1ClosesTheDialog)
{
    struct Row {
        const char *label;
        Qt::Key key;
    };
    // Qt reports the two Enter keys under different codes, and the keypad one also carries a
    // modifier, so handling one does not cover the other.
    const Row rows[] = {{"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        bool focused = false;
        ModalHelper helper([&](QWidget *) {
            focused = focus(dialogs::F_Erro->Memo1);
            QTest::keyClick(dialogs::F_Erro->Memo1, row.key,
                            row.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        raiseInFormEvent(talvo::Error(QStringLiteral("qualquer erro")));
        EXPECT_TRUE(helper.fired());
        // The helper's callback only presses the key, so the dialog must have closed through it.
        EXPECT_FALSE(helper.leftOpen());
        EXPECT_TRUE(focused);
        EXPECT_EQ(dialogs::F_Erro->modalResult(), ui::Form::mrOk);
        EXPECT_EQ(dialogs::F_Erro->Memo1->toPlainText(), QStringLiteral("qualquer erro"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ErroTest, ScreenshotOfATwoLineMessage)
{
    const QString text =
        QStringLiteral("A data de vencimento do título não pode ser anterior à data de emissão do documento fiscal.");
    QImage picture;
    int lines = 0;
    ModalHelper helper([&](QWidget *) {
        picture = dialogs::F_Erro->grab().toImage();
        // Read while the dialog is shown, when the memo has its real width. The message is a
        // single paragraph, so the count is that of its wrapped lines.
        lines = dialogs::F_Erro->Memo1->document()->firstBlock().layout()->lineCount();
        dialogs::F_Erro->SpeedButton1Click();
    });
    raiseInFormEvent(talvo::Error(text));
    ASSERT_TRUE(helper.fired());
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(picture.size(), QSize(479, 208));
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("erro_dialog.png"));
    EXPECT_TRUE(picture.save(path));
}

TEST_F(ErroTest, BeforeDBSyncTheDefaultBoxShowsTheErrorAndLibExitRemovesTheHook)
{
    // SetUp has already called DBSync, so the library is unloaded and loaded again to get back to
    // the state before it.
    plugin::LibExit();
    plugin::LibUnload();
    plugin::LibEntryPoint();
    ui::ScriptedMessages messages;
    EXPECT_FALSE(ui::Application::instance().hasExceptionHook());
    raiseInFormEvent(talvo::Error(QStringLiteral("antes do DBSync")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("antes do DBSync")});

    plugin::DBSync(handle());
    // The second call must not leave an extra hook behind: a single LibExit has to remove it.
    plugin::DBSync(handle());
    EXPECT_TRUE(ui::Application::instance().hasExceptionHook());
    plugin::LibExit();
    EXPECT_FALSE(ui::Application::instance().hasExceptionHook());
    EXPECT_EQ(dialogs::F_Erro, nullptr);
    // TearDown exits and unloads once more, so the library has to be loaded again here.
    plugin::LibUnload();
    plugin::LibEntryPoint();
}

TEST_F(ErroTest, FailingMessageLookupFallsBackToTheDefaultBoxWithBothTexts)
{
    // With the function renamed, the lookup of the message fails inside the error handling itself.
    db().exec(QStringLiteral("alter function talvo.pkg_erro__mensagem_erro(text) rename to mensagem_fora"));
    ui::ScriptedMessages messages;
    raiseInFormEvent(talvo::Error(QStringLiteral("ORA-00001: unique constraint violated")));
    // Renamed back before the assertions, since a failing ASSERT leaves the test at once and later
    // tests need the function.
    db().exec(QStringLiteral("alter function talvo.mensagem_fora(text) rename to pkg_erro__mensagem_erro"));

    ASSERT_EQ(messages.shown().size(), 1);
    const ui::ShownMessage &shown = messages.shown().front();
    EXPECT_EQ(shown.kind, ui::MessageKind::Error);
    // The box shows the original error, a blank line, then the lookup's own failure, which names
    // the missing function.
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("ORA-00001: unique constraint violated\n\n")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("mensagem_erro"))) << shown.text.toStdString();
    EXPECT_FALSE(dialogs::F_Erro->isVisible());
}

TEST_F(ErroTest, MarkerInTheMiddleTakesTheAccountingPath)
{
    addPending(901, QStringLiteral("NFE"));
    addPending(902, QStringLiteral("CTE"));
    ui::ScriptedMessages messages;
    int rows = -1;
    QString footer;
    QString caption;
    ModalHelper helper([&](QWidget *modal) {
        auto *form = qobject_cast<dialogs::TF_ProcessarContabilizacaoInconsistencia *>(modal);
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        rows = form->cxGrid1->view()->model()->rowCount();
        footer = form->cxGrid1->footerText(QStringLiteral("CODIGO_EMPRESA"));
        EXPECT_TRUE(focus(form->cxGrid1->view()));
        QTest::keyClick(form->cxGrid1->view(), Qt::Key_Escape);
    });
    // The marker stands after "ORA-20100: ", so a match at the start of the text alone would miss
    // it.
    raiseInFormEvent(
        db::DatabaseError(QStringLiteral("ORA-20100: CTB_ONLINE Lançamento contábil com inconsistências")));

    EXPECT_TRUE(helper.fired());
    EXPECT_FALSE(helper.leftOpen());
    EXPECT_EQ(caption, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(footer, QStringLiteral("Total:2"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(dialogs::F_Erro->isVisible());
    // The error dialog was bypassed altogether: neither shown nor given a technical text.
    EXPECT_TRUE(dialogs::F_Erro->mensagemTecnica().isEmpty());
    // The form listed two rows, yet the recorded table is empty afterwards and the clearing
    // function ran exactly once.
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(clears(), 1);
    // The form is still waiting for its deferred deletion here, and its global pointer turns null
    // only with that.
    processDeferredDeletes();
    EXPECT_TRUE(dialogs::F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(ErroTest, NothingRecordedShowsNoFormAndStillClears)
{
    // A form shown would be modal inside Translate, and the helper would see it.
    ModalHelper helper([](QWidget *modal) { modal->close(); });
    // SetUp left the pending table empty, so the marker is present but there is nothing to list.
    dialogs::F_Erro->Translate(nullptr, talvo::Error(QStringLiteral("ORA-20100: CTB_ONLINE")));
    EXPECT_FALSE(helper.fired());
    EXPECT_EQ(clears(), 1);
    processDeferredDeletes();
    EXPECT_TRUE(dialogs::F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(ErroTest, FailingFormStillClearsAndTheFailureLeavesTheHandler)
{
    addPending(901, QStringLiteral("NFE"));
    // With a current company set and its name column renamed, building the form fails after the
    // recording step has succeeded.
    db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(901); "
                             "alter table talvo_fis.empresa rename column razao_social to razao_social_x"));
    // Called directly, since a failure during a click would end in the hook and could not be
    // caught here.
    EXPECT_THROW(dialogs::F_Erro->Translate(nullptr, talvo::Error(QStringLiteral("x CTB_ONLINE y"))),
                 db::DatabaseError);
    db().exec(QStringLiteral("alter table talvo_fis.empresa rename column razao_social_x to razao_social; "
                             "select talvo.pkg_talvo__set_empresa(null)"));
    // The clearing must happen on the failure path as well, and no recorded rows may stay behind.
    EXPECT_EQ(clears(), 1);
    EXPECT_EQ(recorded(), 0);
}

TEST_F(ErroTest, FailingRecordingClearsNothing)
{
    db().exec(QStringLiteral("alter function talvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() "
                             "rename to grava_fora"));
    EXPECT_THROW(dialogs::F_Erro->Translate(nullptr, talvo::Error(QStringLiteral("CTB_ONLINE"))), db::DatabaseError);
    db().exec(QStringLiteral(
        "alter function talvo_fis.grava_fora() rename to pkg_inconsistencia_contabil__grava_inconsistencia"));
    // Clearing comes after recording. When recording fails, the pending rows must stay, or they
    // would be lost unseen.
    EXPECT_EQ(clears(), 0);
}

TEST_F(ErroTest, LowerCaseMarkerTakesTheOrdinaryPath)
{
    addPending(901, QStringLiteral("NFE"));
    QWidget *shownModal = nullptr;
    ModalHelper helper([&](QWidget *modal) {
        shownModal = modal;
        dialogs::F_Erro->SpeedButton1Click();
    });
    // The marker is matched with regard to case, so this text is an ordinary error: the prefix is
    // dropped, the pending row stays and nothing is cleared.
    raiseInFormEvent(talvo::Error(QStringLiteral("ORA-20100: ctb_online falhou")));
    EXPECT_EQ(shownModal, dialogs::F_Erro);
    EXPECT_EQ(dialogs::F_Erro->Memo1->toPlainText(), QStringLiteral("ctb_online falhou"));
    EXPECT_EQ(clears(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from talvo_fis.inconsistencia_contabil_pendente")).toInt(),
              1);
}

TEST_F(ErroTest, InconsistencyReportListsTheRowsUnderCompanyAndPeriodAndPrints)
{
    // Ten times 37 characters plus "FIM" makes 373, so the closing word lies beyond the grid's cut
    // at 250 and shows whether the report prints the whole text.
    const QString longText =
        QStringLiteral("Conta contábil sem saldo suficiente. ").repeated(10) + QStringLiteral("FIM");
    // The later date is inserted first, so finding CTE in the grid's first row proves the sorting.
    db().exec(
        QStringLiteral("insert into talvo_fis.empresa (codigo_empresa, razao_social) values (951, 'Contabil Teste') "
                       "on conflict do nothing; select talvo.pkg_talvo__set_empresa(951); "
                       "insert into talvo_fis.inconsistencia_contabilizacao values "
                       "(951, timestamp '2026-03-02 00:00:00', 77, 'NFE', 'NF 12', '%1'), "
                       "(951, timestamp '2026-03-01 00:00:00', 78, 'CTE', 'CT 3', 'Sem centro de custo')")
            .arg(longText));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

    dialogs::TF_ProcessarContabilizacaoInconsistencia form;
    // The company is reset right after construction. The name below is still expected, so the form
    // must have read it while being built.
    db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(null)"));
    EXPECT_EQ(form.sEmpresaContabil, QStringLiteral("CONTABIL TESTE"));
    EXPECT_EQ(form.sPeriodoContabil, today + QStringLiteral(" a ") + today);
    // The grid shows the description cut at 250 characters, ordered by date.
    const QAbstractItemModel *grid = form.cxGrid1->view()->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Espécie"));
    EXPECT_EQ(grid->index(0, 3).data().toString(), QStringLiteral("CTE"));
    EXPECT_EQ(grid->index(1, 5).data().toString(), longText.left(250));
    EXPECT_EQ(form.cxGrid1->view()->horizontalHeader()->sectionSize(4), 146);

    const report::PageModel pages = form.Relatorio->generate();
    ASSERT_EQ(pages.pageCount(), 1);
    const QStringList texts = pages.pages.front().texts();
    for (const QString &expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("CONTABIL TESTE"),
          today + QStringLiteral(" a ") + today, QStringLiteral("01/03/2026"), QStringLiteral("NF 12"),
          QStringLiteral("Talvo - Sistemas Corporativos - RB")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    QString description;
    // The memo's text may be spread over several page items, so they are joined first. The row
    // with the long text is the later one by date and comes last.
    for (const report::PageItem *item : pages.pages.front().itemsOf(QStringLiteral("ppDBMemoDescricao")))
        description += item->text;
    EXPECT_TRUE(description.endsWith(QStringLiteral("FIM")));

    report::ScriptedPrintDialog dialog;
    const QString pdf = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("inconsistencias.pdf"));
    // A file left by an earlier run would make the existence check below pass without any
    // printing.
    QFile::remove(pdf);
    dialog.setOutputFile(pdf);
    form.B_Imprime->runClick();
    EXPECT_EQ(dialog.calls(), 1);
    EXPECT_EQ(form.Relatorio->deviceType(), report::DeviceType::Printer);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ErroTest, MessageShowsNoCaretAndTheMenuNamesEnter)
{
    EXPECT_FALSE(dialogs::F_Erro->Memo1->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_TRUE(dialogs::F_Erro->Memo1->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Qt menus show the text after a tab in the shortcut column, so this names the key without
    // registering a shortcut.
    EXPECT_EQ(dialogs::F_Erro->Fechar1->text(), QStringLiteral("Fechar\tEnter"));
    EXPECT_EQ(dialogs::F_Erro->Copiarinformaestcnicas1->text(), QStringLiteral("Copiar informações técnicas"));
}

// Every value of a usual kind fits its column, and the page number stands
// right after its label.
TEST_F(ErroTest, InconsistencyReportColumnsHoldTheirValues)
{
    dialogs::TF_ProcessarContabilizacaoInconsistencia form;
    const report::TextMeasure measure;
    const auto &especie = form.Relatorio->component<report::Component>(QStringLiteral("ppDBESPECIE"));
    // The sample is measured in the component's own font and compared with the component's width,
    // so changing either one can break the fit.
    EXPECT_LE(measure.width(especie.font(), QStringLiteral("DUPLICATA A PAGAR")), especie.rect().width());
    const auto &data = form.Relatorio->component<report::Component>(QStringLiteral("ppDBDATA"));
    EXPECT_LE(measure.width(data.font(), QStringLiteral("28/02/2026")), data.rect().width());
    const auto &label = form.Relatorio->component<report::Component>(QStringLiteral("ppLabelPagina"));
    const auto &page = form.Relatorio->component<report::Component>(QStringLiteral("ppSystemVariablePagina"));
    EXPECT_LE(measure.width(label.font(), QStringLiteral("Pag.:")), label.rect().width());
    EXPECT_LT(page.rect().left() - label.rect().right(), 1.0);
    // With right alignment a short number would stand away from its label even though the two
    // boxes touch.
    EXPECT_TRUE(page.alignment() & Qt::AlignLeft);
}

TEST_F(ErroTest, PrintDialogSpeaksPortugueseAndOffersAPdfFileWithoutAPrinter)
{
    // The expectations below are for a machine without printers, so the test is skipped elsewhere.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // The dialog's title comes from Qt's own translations. Checking them first tells a missing
    // translation from a wrong title.
    EXPECT_TRUE(ui::Application::instance().hasQtTranslations());
    QString title;
    bool toFile = false;
    ModalHelper helper([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        dialog->reject();
    });
    QPrinter printer;
    // The helper rejects the dialog, so exec must report false.
    EXPECT_FALSE(report::PrintDialogService::current().exec(printer, {1, false}));
    EXPECT_TRUE(helper.fired());
    EXPECT_EQ(title, QStringLiteral("Imprimir"));
    EXPECT_TRUE(toFile);
}

} // namespace

/*
 * Exercises the two print base forms through a descendant template that overrides the preview and
 * print handlers and logs each run that gets past the base handler. Checks that must hold for both
 * forms are templates over the form type, instantiated once per form. The fixture collects texts
 * from the application's exception hook and captures message boxes, so the outcome of a click is
 * read from the form's own log plus those two lists. The other tests cover toolbar texts, language
 * switching, the permission check and the keyboard, where the two forms partly differ.
 */
#include "formstest.h"

#include <support/modalhelper.h>

#include <forms/printform.h>
#include <forms/printform5.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <ui/application.h>
#include <ui/form.h>
#include <ui/languagedispatcher.h>
#include <ui/maskedit.h>
#include <ui/messageservice.h>
#include <ui/popupmenu.h>
#include <ui/toolbutton.h>
#include <ui/translation.h>

#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <functional>

using talvo::test::ModalHelper;

namespace {

// A report form as descendants build them: two edits and a memo in the
// client area, and its own preview and print handlers.
template <class Base>
class ReportForm : public Base
{
public:
    ReportForm()
    {
        this->setObjectName(QStringLiteral("F_Teste"));
        this->setFixedSize(480, 260);
        // Creation order is Qt's default tab order. The Enter test relies on Edit2 following
        // Edit1.
        Edit1 = new QLineEdit(this);
        Edit2 = new QLineEdit(this);
        Memo1 = new QPlainTextEdit(this);
        for (QWidget *control :
             {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Memo1)})
            this->clientLayout()->addWidget(control);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Memo1->setObjectName(QStringLiteral("Memo1"));
    }

    void B_VisualizaClick(QObject *Sender) override
    {
        // An exception from the base handler leaves before run, so an entry in events means that
        // the base call returned normally.
        Base::B_VisualizaClick(Sender);
        run(QStringLiteral("visualiza"), Sender);
    }
    void B_ImprimeClick(QObject *Sender) override
    {
        Base::B_ImprimeClick(Sender);
        run(QStringLiteral("imprime"), Sender);
    }

    void addControl(QWidget *control) { this->clientLayout()->addWidget(control); }

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPlainTextEdit *Memo1;
    // Handler runs in order. Tests may add entries of their own, such as "exit", to compare the
    // order of other steps with the handler's.
    QStringList events;
    QList<QObject *> senders;
    std::function<void()> during;

private:
    void run(const QString &what, QObject *Sender)
    {
        // Logged before `during` runs, so a handler that then throws still counts as run: a
        // failing click followed by a good one gives "visualiza" twice.
        events << what;
        senders << Sender;
        if (during)
            during();
    }
};

// A modal window over the form, as a preview or a message box opens one
// inside the handler; `inside` runs in its loop.
void modalLoop(const std::function<void()> &inside)
{
    ui::Form modal;
    // Set up before showModal, which does not return until the window is closed. The close after
    // inside() is what ends that loop.
    ModalHelper helper([&](QWidget *) {
        inside();
        modal.close();
    });
    modal.showModal();
    // Without this, a loop that never reached `inside` would skip the checks in it and the test
    // would still pass.
    EXPECT_TRUE(helper.fired());
}

using Print5Form = ReportForm<forms::TF_Print_Form5>;
using PrintForm = ReportForm<forms::TF_Print_Form>;

// Errors that reach the application's hook, and the messages shown.
class PrintFormsTest : public FormsTest
{
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        ui::Application::instance().setExceptionHook(
            [this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    }
    void TearDown() override
    {
        // The hook captures this, so it must go before the fixture is destroyed. The empty check
        // likewise replaces one whose lambda refers to locals of the test that installed it.
        ui::Application::instance().removeExceptionHook();
        frame::installPermissionCheck({});
        FormsTest::TearDown();
    }

    template <class Form>
    void failedExitCheckStopsTheClick();

    // The what() texts in order of arrival. Tests that try several forms or cases clear it in
    // between, because they compare the whole list.
    QStringList errors;
    ui::ScriptedMessages messages;
};

// The first preview click opens a modal loop from inside its handler, and both buttons are clicked
// again there. Neither click may leave an entry, an error or a message, so events still holds the
// single "visualiza" when the outer click returns.
template <class Form>
void secondClickDuringARunningClickIsDropped(QStringList &errors, const ui::ScriptedMessages &messages)
{
    Form form;
    form.show();
    form.during = [&] {
        form.during = nullptr;
        modalLoop([&] {
            // The flag reads true while the outer handler is still running, and false again once
            // its click has returned.
            EXPECT_TRUE(form.botaoClicado());
            form.B_Imprime->click();
            form.B_Visualiza->click();
        });
    };
    form.B_Visualiza->click();
    EXPECT_EQ(form.events, QStringList{QStringLiteral("visualiza")});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(form.botaoClicado());
    // The guard is free again.
    form.B_Imprime->click();
    EXPECT_EQ(form.events, (QStringList{QStringLiteral("visualiza"), QStringLiteral("imprime")}));
    EXPECT_EQ(form.senders.last(), form.B_Imprime);
}

TEST_F(PrintFormsTest, SecondClickDuringARunningClickIsDropped)
{
    secondClickDuringARunningClickIsDropped<Print5Form>(errors, messages);
    secondClickDuringARunningClickIsDropped<PrintForm>(errors, messages);
}

// The exception leaves the handler and reaches the hook as "falhou". The flag must be cleared on
// that way out too: if it stayed set, the second click would be dropped like one made during a
// running handler.
template <class Form>
void nextClickAfterAFailureRuns(QStringList &errors)
{
    Form form;
    form.show();
    form.during = [&] {
        form.during = nullptr;
        throw talvo::Error(QStringLiteral("falhou"));
    };
    form.B_Visualiza->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("falhou")});
    EXPECT_FALSE(form.botaoClicado());
    form.B_Visualiza->click();
    EXPECT_EQ(form.events, (QStringList{QStringLiteral("visualiza"), QStringLiteral("visualiza")}));
    // The list belongs to the fixture, and the next form type expects exactly one "falhou" in it.
    errors.clear();
}

TEST_F(PrintFormsTest, NextClickAfterAFailureRuns)
{
    nextClickAfterAFailureRuns<Print5Form>(errors);
    nextClickAfterAFailureRuns<PrintForm>(errors);
}

TEST_F(PrintFormsTest, FocusedFieldsExitCheckRunsBeforeTheHandler)
{
    Print5Form form;
    // Writing into the handler's own list turns the order of the two steps into a single
    // comparison.
    QObject::connect(form.Edit1, &QLineEdit::editingFinished, [&] { form.events << QStringLiteral("exit"); });
    showAndFocus(&form, form.Edit1);
    QTest::keyClicks(form.Edit1, QStringLiteral("12"));
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form.events, (QStringList{QStringLiteral("exit"), QStringLiteral("visualiza")}));
    // The click took the focus from the edit, which is what sets off its exit, and the button did
    // not keep it.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// A failed exit check stops the click: its value must not reach the report.
template <class Form>
void PrintFormsTest::failedExitCheckStopsTheClick()
{
    // One way for an exit check to fail, with the texts the hook should then receive. A silent
    // abort stops the click just as an error does, but reports nothing.
    struct Case {
        const char *name;
        std::function<void()> failure;
        QStringList reported;
    };
    const Case cases[] = {
        {"error", [] { throw talvo::Error(QStringLiteral("CPF inválido!")); }, {QStringLiteral("CPF inválido!")}},
        {"silent abort", [] { throw talvo::SilentAbort(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        auto *cpf = new ui::MaskEdit(&form);
        form.addControl(cpf);
        bool valid = false;
        // Throws on each exit until the test sets `valid`, so one control serves both the refused
        // click and the accepted one.
        cpf->setOnExit([&] {
            if (!valid)
                c.failure();
        });
        showAndFocus(&form, cpf);
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        EXPECT_TRUE(form.events.isEmpty());
        EXPECT_EQ(errors, c.reported);
        // The guard has to be free although the handler was never reached, or the repeated click
        // below would be dropped.
        EXPECT_FALSE(form.botaoClicado());
        // Once the value passes, the same click runs.
        valid = true;
        showAndFocus(&form, cpf);
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        EXPECT_EQ(form.events, QStringList{QStringLiteral("visualiza")});
        errors.clear();
    }
}

TEST_F(PrintFormsTest, FailedExitCheckStopsTheClick)
{
    failedExitCheckStopsTheClick<Print5Form>();
    failedExitCheckStopsTheClick<PrintForm>();
}

TEST_F(PrintFormsTest, ToolBarOfTheReportBaseForm)
{
    Print5Form form;
    // Qt counts a child as visible only when its window is shown, so the visibility column needs
    // this call first.
    form.show();
    struct Row {
        ui::ToolButton *button;
        const char16_t *caption;
        const char16_t *hint;
        bool visible;
    };
    const Row rows[] = {
        {form.B_Visualiza, u"&Visualiza", u"Exibir o relatório em vídeo", true},
        {form.B_Imprime, u"&Imprime", u"Imprimir o relatório", true},
        {form.B_Exportar, u"E&xportar", u"Exportar", false},
        {form.B_Envia, u"&Envia", u"Enviar E-mail", false},
        {form.B_Sair, u"&Sair", u"Fechar a janela", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button->objectName().toStdString());
        EXPECT_EQ(row.button->caption(), QString::fromUtf16(row.caption));
        EXPECT_EQ(row.button->hint(), QString::fromUtf16(row.hint));
        EXPECT_EQ(row.button->isVisible(), row.visible);
    }
    QTest::mouseClick(form.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintFormsTest, ButtonsAndMessageBoxesFollowTheHostsLanguage)
{
    struct Row {
        int language;
        QStringList captions; // Visualiza, Imprime, Envia, Sair
        QString hint;         // of B_Visualiza
        QString title;        // of a warning box
    };
    // Language 1 comes last, which also tests the way back from the other two. Only Spanish
    // changes the warning title and the Yes text.
    const Row rows[] = {
        {2, {u"&Ver"_qs, u"&Imprime"_qs, u"&Envia"_qs, u"&Salir"_qs}, u"Vea el informe en video"_qs, u"Advertencia"_qs},
        {3, {u"&View"_qs, u"&Print"_qs, u"&Send"_qs, u"E&xit"_qs}, u"View the report on video"_qs, u"Warning"_qs},
        {1,
         {u"&Visualiza"_qs, u"&Imprime"_qs, u"&Envia"_qs, u"&Sair"_qs},
         u"Exibir o relatório em vídeo"_qs,
         u"Warning"_qs},
    };
    // Languages are numbered from 1 in this order, hence the `row.language - 1` in the title
    // lookup. Declared before the forms, so it outlives them.
    ui::LanguageDispatcher dispatcher({u"Portuguese"_qs, u"Spanish"_qs, u"English"_qs});
    forms::TF_Print_Form5 base;
    Print5Form descendant;
    // A title set by the descendant must survive each switch, while the plain base form's title is
    // translated.
    descendant.setWindowTitle(u"Relatório Teste"_qs);
    base.siLang_F_Print_Form5->linkTo(&dispatcher);
    descendant.siLang_F_Print_Form5->linkTo(&dispatcher);
    // Each button as wide as its caption in the language shown: "&Ver" is
    // narrower than "&Visualiza".
    QMap<int, int> visualizaWidth;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        dispatcher.setActiveLanguage(row.language);
        for (forms::TF_Print_Form5 *form : {&base, static_cast<forms::TF_Print_Form5 *>(&descendant)}) {
            EXPECT_EQ((QStringList{form->B_Visualiza->caption(), form->B_Imprime->caption(), form->B_Envia->caption(),
                                   form->B_Sair->caption()}),
                      row.captions);
            EXPECT_EQ(form->B_Visualiza->hint(), row.hint);
            for (ui::ToolButton *button : {form->B_Visualiza, form->B_Imprime, form->B_Envia, form->B_Sair})
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->caption().toStdString();
        }
        // Kept for after the loop, since the Portuguese width is measured last.
        visualizaWidth[row.language] = base.B_Visualiza->width();
        EXPECT_EQ(base.windowTitle(), (QStringList{u"Relatorio"_qs, u"Reporte"_qs, u"Report"_qs}.at(row.language - 1)));
        EXPECT_EQ(descendant.windowTitle(), u"Relatório Teste"_qs);
        // Emptied each round so that at(0) is the box of the current language.
        messages.clear();
        ui::showMessage(ui::MessageKind::Warning, u"x"_qs);
        EXPECT_EQ(messages.shown().at(0).caption, row.title);
        EXPECT_EQ(ui::messageBoxTexts().yes, row.language == 2 ? u"&Sí"_qs : u"&Yes"_qs);
    }
    EXPECT_LT(visualizaWidth[2], visualizaWidth[1]);
}

TEST_F(PrintFormsTest, OlderFormEnablesItsButtonsByThePermissionCheck)
{
    QStringList asked;
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        frame::installPermissionCheck([&](const QString &acao, const QString &nomeForm) {
            asked << acao + u'/' + nomeForm;
            return allowed;
        });
        asked.clear();
        PrintForm form;
        form.show();
        EXPECT_EQ(form.B_Imprime->isEnabled(), allowed);
        EXPECT_EQ(form.B_Visualiza->isEnabled(), allowed);
        // Both buttons ask for the same "print" action, hence two equal entries. The name is set
        // in the descendant's constructor, so the base form must ask after its own constructor has
        // finished.
        EXPECT_EQ(asked, (QStringList{u"print/F_Teste"_qs, u"print/F_Teste"_qs}));
    }
}

TEST_F(PrintFormsTest, OlderFormsMenuShortcutsDoNothingUntilADescendantBindsThem)
{
    PrintForm form;
    showAndFocus(&form, form.Edit1);
    // Unbound, each key must leave the form open, run no handler and put no text into the edit.
    for (QKeyCombination key : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_P}) {
        QTest::keyClick(form.Edit1, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.events.isEmpty());
        EXPECT_TRUE(form.Edit1->text().isEmpty());
    }
    // Bound, Ctrl+L runs the guarded preview handler through the button.
    ui::PopupMenu::setItemHandler(form.Visualiza1, [&] { form.B_Visualiza->runClick(); });
    QTest::keyClick(form.Edit1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form.events, QStringList{u"visualiza"_qs});
}

TEST_F(PrintFormsTest, EnterInAMemo)
{
    // The report base form leaves Enter to the memo; the older one moves on.
    Print5Form print5;
    showAndFocus(&print5, print5.Memo1);
    QTest::keyClicks(print5.Memo1, u"um"_qs);
    QTest::keyClick(print5.Memo1, Qt::Key_Return);
    EXPECT_EQ(print5.Memo1->toPlainText(), u"um\n"_qs);
    EXPECT_EQ(QApplication::focusWidget(), print5.Memo1);
    print5.close();

    PrintForm older;
    showAndFocus(&older, older.Memo1);
    QTest::keyClicks(older.Memo1, u"um"_qs);
    QTest::keyClick(older.Memo1, Qt::Key_Return);
    EXPECT_EQ(older.Memo1->toPlainText(), u"um"_qs);
    EXPECT_NE(QApplication::focusWidget(), older.Memo1);

    // In an edit both move on and swallow the key.
    for (QWidget *form : {static_cast<QWidget *>(&print5), static_cast<QWidget *>(&older)}) {
        // The two forms are unrelated instantiations handled here as plain widgets, so the edits
        // are found by the object names ReportForm gives them.
        auto *edit1 = form->findChild<QLineEdit *>(u"Edit1"_qs);
        auto *edit2 = form->findChild<QLineEdit *>(u"Edit2"_qs);
        showAndFocus(form, edit1);
        QTest::keyClick(edit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), edit2);
        form->close();
    }
}

} // namespace

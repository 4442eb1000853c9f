/*
 * Works the DIRF form with simulated keys and mouse clicks on the fixture database, then compares
 * its controls, the numbers stored under scratch keys 1 and 10, and the messages raised. The form
 * takes its company from the database session while it is being shown, so a test that needs
 * another company sets it before calling showForm. A modal dialog holds up the click that opens
 * it, so its handler is set up beforehand and copies out what the test compares later. Refusals of
 * a field arrive in m_messages, exceptions in m_errors; both start empty for each test, and tests
 * with several cases clear the messages themselves.
 */
#include "../dirfcontrols.h"
#include "dirfformtest.h"

#include <support/modalhelper.h>

#include <dirf/correctiontab.h>
#include <dirf/declarantpages.h>
#include <dirf/declarationfields.h>
#include <forms/numedit.h>
#include <forms/pesquisaglobal5.h>
#include <forms/pesquisamultiplaselecao5.h>

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/lookupcombo.h>
#include <ui/maskedit.h>
#include <ui/radiogroup.h>
#include <ui/savedialog.h>
#include <ui/tablegrid.h>
#include <ui/toolbutton.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

using talvo::test::ModalHelper;

// Clicks an item's button where its circle is, as a user does.
void clickItem(ui::RadioGroup *group, int index)
{
    // The click point is in the button's own coordinates. The middle of a wide button can lie
    // beyond its caption, where a radio button does not take the click.
    QRadioButton *button = group->button(index);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A page whose tab is hidden keeps its index in the tab widget. A page that is not in the widget
// gives index -1, which counts as not visible.
bool tabVisible(const dirf::TF_DIRF *form, QWidget *page)
{
    return talvo::test::controls(form).PgC_IdentificadorPessoa->isTabVisible(
        talvo::test::controls(form).PgC_IdentificadorPessoa->indexOf(page));
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own. The same holds
// for the other empty fixtures below.
class FormShowTest : public DirfFormTest
{
};

TEST_F(FormShowTest, ProposesTheYearsBeforeTheServerDate)
{
    dirf::TF_DIRF *form = showForm();
    EXPECT_EQ(talvo::test::controls(form).SpnEdt_Ano_Calendario->value(), 2024);
    EXPECT_EQ(talvo::test::controls(form).SpEdt_AnoReferencia->value(), 2025);

    // The digits replace the selected 2024, and the reference year has to follow as the typed year
    // plus one, 2020 giving 2021, while the focus is still in the edit.
    focus(talvo::test::controls(form).SpnEdt_Ano_Calendario);
    talvo::test::controls(form).SpnEdt_Ano_Calendario->selectAll();
    QTest::keyClicks(talvo::test::controls(form).SpnEdt_Ano_Calendario, QStringLiteral("2020"));
    EXPECT_EQ(talvo::test::controls(form).SpEdt_AnoReferencia->value(), 2021);
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(FormShowTest, LoadsTheHeadCompanyOfTheSessionsCompanyWithItsActiveBranches)
{
    // Company 2 is a branch of 1.
    db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(2)"));
    // The session stands on branch 2, yet the form has to settle on its head company 1, so the
    // expectations below are those of company 1.
    dirf::TF_DIRF *form = showForm();
    EXPECT_EQ(form->chosenCompany(), 1);
    EXPECT_EQ(talvo::test::controls(form).DBLkCEmpresa->currentText(), QStringLiteral("( 01) Alfa Comercial Ltda"));
    // Only head companies are offered.
    QStringList offered;
    for (int i = 0; i < talvo::test::controls(form).DBLkCEmpresa->count(); ++i)
        offered << talvo::test::controls(form).DBLkCEmpresa->itemText(i);
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("( 01) Alfa Comercial Ltda"), QStringLiteral("( 05) Beatriz Souza")}));
    EXPECT_EQ(talvo::test::controls(form).MemoFilial->toPlainText(), QStringLiteral("1\n2"));
    // Key 1 holds the branch codes and key 10 the company's code together with them. Company 1 is
    // also listed as a branch of itself, so key 10 has it twice: 1 plus {1, 2} reads back as 1, 1,
    // 2.
    EXPECT_EQ(key(1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(key(10), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(tabVisible(form, talvo::test::controls(form).TbS_PessoaJuridica));
    EXPECT_FALSE(tabVisible(form, talvo::test::controls(form).TbS_PessoaFisica));
    EXPECT_EQ(talvo::test::controls(form).PgC_IdentificadorPessoa->currentWidget(),
              talvo::test::controls(form).TbS_PessoaJuridica);
    EXPECT_EQ(talvo::test::controls(form).RdG_FinalidadeArquivo->value(), QStringLiteral("N"));
    // The receipt number can be filled in only for the other purpose of the file; with N it starts
    // disabled.
    EXPECT_FALSE(talvo::test::controls(form).Edt_Recibo->isEnabled());
    // These three captions are what the labels show for code 0, the state in which nothing has
    // been picked.
    EXPECT_EQ(talvo::test::controls(form).Lbl_DescricaoTipoImposto->text(), QStringLiteral("<Todos>"));
    EXPECT_EQ(talvo::test::controls(form).Lbl_Responsavel->text(), QStringLiteral("<Nenhum>"));
    EXPECT_EQ(talvo::test::controls(form).Lbl_Fornecedor->text(), QStringLiteral("<Todos>"));
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(FormShowTest, ACurrentCompanyThatIsNoCompanyLeavesTheKeyAtZero)
{
    db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(99)"));
    dirf::TF_DIRF *form = showForm();
    EXPECT_EQ(talvo::test::controls(form).DBLkCEmpresa->keyValueAsInteger(), 0);
    EXPECT_EQ(talvo::test::controls(form).DBLkCEmpresa->currentIndex(), -1);
    EXPECT_TRUE(talvo::test::controls(form).MemoFilial->toPlainText().isEmpty());
    // Key 10 is written even without a company: it gets the lookup's key value 0 and, as the memo
    // is empty, no branch.
    EXPECT_EQ(key(10), QStringList{QStringLiteral("0")});
}

TEST_F(FormShowTest, ThePageThatFitsTheCompanysPersonType)
{
    // The check constraint has to go first, or the row with person type X would be refused.
    // Company 7 then stands for a type that matches neither declarant page.
    db().exec(QStringLiteral("alter table talvo_fis.empresa drop constraint if exists empresa_tipo_pessoa_check; "
                             "insert into talvo_fis.empresa (codigo_empresa, razao_social, tipo_pessoa) "
                             "values (7, 'Outra Pessoa', 'X')"));
    struct Case {
        int company;
        bool fisica;
        bool juridica;
    };
    // Company 5 is a natural person and 1 a legal entity. For 7 both declarant pages stay hidden,
    // while the correction page is there in each case.
    for (const Case c : {Case{5, true, false}, Case{1, false, true}, Case{7, false, false}}) {
        SCOPED_TRACE(c.company);
        db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(%1)").arg(c.company));
        dirf::TF_DIRF *form = showForm();
        EXPECT_EQ(tabVisible(form, talvo::test::controls(form).TbS_PessoaFisica), c.fisica);
        EXPECT_EQ(tabVisible(form, talvo::test::controls(form).TbS_PessoaJuridica), c.juridica);
        EXPECT_TRUE(tabVisible(form, talvo::test::controls(form).TbS_ImpostoSemRetencao));
        if (c.fisica) {
            EXPECT_EQ(talvo::test::controls(form).PgC_IdentificadorPessoa->currentWidget(),
                      talvo::test::controls(form).TbS_PessoaFisica);
        }
        // The form goes before the next pass, which shows a new one so that the session's new
        // company is read.
        delete form;
    }
}

// Chooses the company of `row` as a user does: with the keyboard in the
// closed list, or with the mouse in the dropped-down one.
void chooseCompany(ui::DBLookupComboBox *combo, int row, bool mouse)
{
    // Each key press in the closed list moves the choice by one row, so rows in between are chosen
    // on the way. The row must exist in the combo, because the loop ends only when the current
    // index reaches it.
    if (!mouse) {
        while (combo->currentIndex() != row)
            QTest::keyClick(combo, combo->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
        return;
    }
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    // The place of the row is taken once the list is visible, in the coordinates of its viewport,
    // which is also the widget that receives the click.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    // Qt takes a click that follows the opening one within a double-click
    // interval for its release: the user clicks again.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        if (list->isVisible())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        return !list->isVisible();
    }));
}

// Whatever way the company is chosen, nothing of the previous one stays:
// branches, scratch keys, correction list; its declarant page comes up.
TEST_F(FormShowTest, EveryChoiceOfACompanyReloadsWhatDependsOnIt)
{
    // Both ways run the same round trip, from company 1 to 5 and back, each on a form of its own.
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        dirf::TF_DIRF *form = showForm();
        ASSERT_EQ(form->chosenCompany(), 1);
        QTabBar *tabs = talvo::test::controls(form).PgC_IdentificadorPessoa->tabBar();
        const int correcao = talvo::test::controls(form).PgC_IdentificadorPessoa->indexOf(
            talvo::test::controls(form).TbS_ImpostoSemRetencao);
        // Showing the correction page opens its statement for company 1. The check for zero rows
        // after the change is thus made on a list that had been opened, not on one never used.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(correcao).center());
        ASSERT_TRUE(talvo::test::controls(form).TbS_ImpostoSemRetencao->statement()->isActive());

        chooseCompany(talvo::test::controls(form).DBLkCEmpresa, 1, mouse);
        // The choice may reach the form only after further events have run, so the test waits for
        // the company before it looks at what depends on it.
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->chosenCompany() == 5; }));
        EXPECT_EQ(talvo::test::controls(form).MemoFilial->toPlainText(), QString());
        // Company 5 has no branches: key 1 must end up empty rather than keep 1 and 2, and key 10
        // holds the company alone.
        EXPECT_EQ(key(1), QStringList{});
        EXPECT_EQ(key(10), QStringList{QStringLiteral("5")});
        EXPECT_TRUE(tabVisible(form, talvo::test::controls(form).TbS_PessoaFisica));
        EXPECT_EQ(talvo::test::controls(form).PgC_IdentificadorPessoa->currentWidget(),
                  talvo::test::controls(form).TbS_PessoaFisica);
        EXPECT_EQ(talvo::test::controls(form).TbS_ImpostoSemRetencao->grid()->dataSource()->rowCount(), 0);

        // The way back shows that the reload does not depend on the first change: the branches
        // return, the keys are not doubled and the legal entity's page comes up again.
        chooseCompany(talvo::test::controls(form).DBLkCEmpresa, 0, mouse);
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->chosenCompany() == 1; }));
        EXPECT_EQ(talvo::test::controls(form).MemoFilial->toPlainText(), QStringLiteral("1\n2"));
        EXPECT_EQ(key(10), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(talvo::test::controls(form).PgC_IdentificadorPessoa->currentWidget(),
                  talvo::test::controls(form).TbS_PessoaJuridica);
        delete form;
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// The form reads each field from the control the field's description names:
// a misspelt or renamed control would leave the field unread.
TEST_F(FormShowTest, EveryDescribedControlIsOnTheForm)
{
    dirf::TF_DIRF *form = showForm();
    for (const dirf::DeclarationFieldDescription &field : dirf::declarationFields()) {
        // A field can name one control for each kind of declarant. A null name means that it has
        // none there and is passed over.
        for (const char *control : {field.legalEntityControl, field.naturalPersonControl}) {
            if (control) {
                // An expectation rather than an assertion, so that one run lists all the names
                // that are not found.
                EXPECT_NE(form->findChild<QWidget *>(QLatin1StringView(control)), nullptr)
                    << field.name << ": " << control;
            }
        }
    }
}

class BranchTest : public DirfFormTest
{
};

TEST_F(BranchTest, CancellingOrClosingTheBranchDialogKeepsTheBranches)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "closed");
        dirf::TF_DIRF *form = showForm();
        // The memo is cut to branch 2 so that it differs from the 1 and 2 loaded at show time. A
        // dialog that wrongly reloaded the branches would be noticed.
        talvo::test::controls(form).MemoFilial->setPlainText(QStringLiteral("2"));
        QString sql;
        QVariant company;
        ModalHelper helper([&](QWidget *modal) {
            auto *dialog = qobject_cast<forms::TF_PesquisaMultiplaSelecao5 *>(modal);
            ASSERT_NE(dialog, nullptr);
            // Statement and parameter are read while the dialog is up, since the checks after the
            // click run when it has already been left.
            sql = dialog->QueryConsulta->sql().join(u'\n');
            company = dialog->QueryConsulta->param(QStringLiteral("codigo_empresa")).value();
            if (cancel)
                dialog->B_Cancela->runClick();
            else
                dialog->close();
        });
        talvo::test::controls(form).SpdB_Filial->click();
        EXPECT_TRUE(helper.fired());
        // The company is bound, never written into the statement.
        EXPECT_TRUE(sql.contains(QStringLiteral("and f.codigo_empresa = :codigo_empresa")));
        EXPECT_EQ(company.toInt(), 1);
        EXPECT_EQ(talvo::test::controls(form).MemoFilial->toPlainText(), QStringLiteral("2"));
        // The keys follow the memo although the dialog chose nothing: key 1 held 1 and 2 after the
        // show and now holds 2, and key 10 holds company 1 with branch 2.
        EXPECT_EQ(key(1), QStringList{QStringLiteral("2")});
        EXPECT_EQ(key(10), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        delete form;
    }
}

TEST_F(BranchTest, ChosenBranchesGoToTheMemoAndKeyTen)
{
    dirf::TF_DIRF *form = showForm();
    ModalHelper helper([](QWidget *modal) {
        auto *dialog = qobject_cast<forms::TF_PesquisaMultiplaSelecao5 *>(modal);
        ASSERT_NE(dialog, nullptr);
        // Selecting everything takes both branches of company 1, the company's own entry among
        // them.
        dialog->B_SelecionarTudo->runClick();
        dialog->B_OK->runClick();
    });
    talvo::test::controls(form).SpdB_Filial->click();
    EXPECT_TRUE(helper.fired());
    EXPECT_EQ(talvo::test::controls(form).MemoFilial->toPlainText(), QStringLiteral("1\n2"));
    // The choice replaces the stored numbers. Added to the three rows written when the form was
    // shown, it would leave six.
    EXPECT_EQ(key(10), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(BranchTest, AMemoLineThatIsNoIntegerFailsAndWritesNothing)
{
    dirf::TF_DIRF *form = showForm();
    // A valid line comes before the bad one. If the numbers were stored line by line, the 2 would
    // already have been written when abc fails.
    talvo::test::controls(form).MemoFilial->setPlainText(QStringLiteral("2\nabc"));
    // The helper is there only to close a dialog that should not open; otherwise an unexpected one
    // would block the test. That it has not fired shows that the failure came before the dialog.
    ModalHelper helper([](QWidget *modal) { modal->close(); }, 300);
    talvo::test::controls(form).SpdB_Filial->click();
    EXPECT_FALSE(helper.fired());
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("'abc' is not a valid integer value")});
    // Both keys still hold what was written when the form was shown, so the failed attempt neither
    // emptied nor changed them.
    EXPECT_EQ(key(1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(key(10), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
}

class LookupTest : public DirfFormTest
{
};

TEST_F(LookupTest, F3PicksATaxTypeAndRunsTheExitCheck)
{
    dirf::TF_DIRF *form = showForm();
    focus(talvo::test::controls(form).Edt_TipoImposto);
    QStringList rows;
    ModalHelper helper([&](QWidget *modal) {
        // The lookup dialog is reached through a global pointer. This check makes sure that it is
        // the dialog now open before its grid is used.
        ASSERT_EQ(modal, forms::F_PesquisaGlobal5);
        const QAbstractItemModel *grid = forms::F_PesquisaGlobal5->DBGrid1->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << grid->index(row, 0).data().toString() + u' ' + grid->index(row, 1).data().toString();
        // Row 0 is the entry for code 0, so row 1 is tax type 5. Type 1, which the exit check
        // refuses as no withholding tax, is not offered at all.
        forms::F_PesquisaGlobal5->DBGrid1->selectRow(1);
        forms::F_PesquisaGlobal5->B_OK->runClick();
    });
    QTest::keyClick(talvo::test::controls(form).Edt_TipoImposto, Qt::Key_F3);
    EXPECT_TRUE(helper.fired());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("0 <Todos>"), QStringLiteral("5 IRRF")}));
    EXPECT_EQ(talvo::test::controls(form).Edt_TipoImposto->value(), 5);
    // No Tab was pressed: the description is there because picking a row runs the same check as
    // leaving the edit.
    EXPECT_EQ(talvo::test::controls(form).Lbl_DescricaoTipoImposto->text(), QStringLiteral("IRRF"));
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

// The head company's employees and its branches', the company bound.
TEST_F(LookupTest, TheResponsibleLookupBindsTheCompany)
{
    dirf::TF_DIRF *form = showForm();
    QStringList codes;
    QString sql;
    QVariant company;
    ModalHelper helper([&](QWidget *modal) {
        ASSERT_EQ(modal, forms::F_PesquisaGlobal5);
        const QAbstractItemModel *grid = forms::F_PesquisaGlobal5->DBGrid1->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            codes << grid->index(row, 0).data().toString();
        sql = forms::F_PesquisaGlobal5->Query->sql().join(u'\n');
        company = forms::F_PesquisaGlobal5->Query->param(QStringLiteral("codigo_empresa")).value();
        forms::F_PesquisaGlobal5->B_Cancela->runClick();
    });
    talvo::test::controls(form).SpdB_Responsavel->click();
    EXPECT_TRUE(helper.fired());
    // Employee 10 belongs to the head company and 16 to one of its branches; the list has to offer
    // both.
    EXPECT_TRUE(codes.contains(QStringLiteral("10")));
    EXPECT_TRUE(codes.contains(QStringLiteral("16")));
    // The statement uses the parameter in two places under one name, and its value has to be the
    // head company's code.
    EXPECT_EQ(sql.count(QStringLiteral(":codigo_empresa")), 2);
    EXPECT_EQ(company.toInt(), 1);
    EXPECT_TRUE(m_errors.isEmpty());
}

// One code typed into an edit and what must follow. An empty message list means that the code is
// accepted silently. An empty label means that it is refused, and the test derives the expected
// kind of message from that, so a new case must keep to it.
struct ExitCase {
    const char *name;
    int code;
    QStringList messages;
    QString label;
};

// Types `code` into `edit`, leaves it with Tab; returns whether the focus
// came back.
bool typeAndLeave(forms::TNumEdit *edit, int code)
{
    edit->setFocus(Qt::OtherFocusReason);
    // Selecting first makes the typed code replace the one left by the previous case: 9 after 5
    // gives 9, not a number with both digits.
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(code));
    QTest::keyClick(edit, Qt::Key_Tab);
    // The exit check runs while the Tab key is handled, and its messages are answered by script,
    // so the focus has settled by now.
    return QApplication::focusWidget() == edit;
}

// A name read from the database shows as stored: its markup as text, no link.
TEST_F(LookupTest, DescriptionsShowNamesAsStored)
{
    // The name holds a bold tag and a link, which a label left at its default format would detect
    // and render.
    const QString name = QStringLiteral("<b>Delta</b> <a href=\"https://exemplo.invalid/\">Ltda</a>");
    QSqlQuery insert(db().hostConnection());
    insert.prepare(QStringLiteral("insert into talvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, situacao)"
                                  " values (103, ?, '11.222.333/0003-43', 'A')"));
    insert.addBindValue(name);
    ASSERT_TRUE(insert.exec());
    const talvo::test::DirfControls shown = talvo::test::controls(showForm());
    EXPECT_FALSE(typeAndLeave(shown.Edt_Fornecedor, 103));
    EXPECT_EQ(shown.Lbl_Fornecedor->text(), name);
    // Shown as text, the tags take up room too. Rendered markup would drop them and make the label
    // narrower than the full string.
    EXPECT_GE(shown.Lbl_Fornecedor->sizeHint().width(),
              shown.Lbl_Fornecedor->fontMetrics().horizontalAdvance(name));
    for (QLabel *label : {shown.Lbl_DescricaoTipoImposto, shown.Lbl_Fornecedor, shown.Lbl_Responsavel}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

TEST_F(LookupTest, ExitChecksOfTheThreeEdits)
{
    dirf::TF_DIRF *form = showForm();
    struct Edit {
        forms::TNumEdit *edit;
        QLabel *label;
        std::vector<ExitCase> cases;
    };
    // The cases of an edit run in this order on one form, ending with code 0, which brings back
    // the initial caption. Employee 13 has neither area code nor number and gets just the area
    // code's message, so that check comes first and ends the matter.
    const Edit edits[] = {
        {talvo::test::controls(form).Edt_TipoImposto,
         talvo::test::controls(form).Lbl_DescricaoTipoImposto,
         {{"tax type found", 5, {}, QStringLiteral("IRRF")},
          {"tax type missing", 9, {QStringLiteral("Atenção! Tipo Imposto informado não foi encontrado!")}, {}},
          {"no retention", 1, {QStringLiteral("Atenção! Tipo Imposto \"ICMS\" não é do tipo Retenção na Fonte!")}, {}},
          {"tax type 0", 0, {}, QStringLiteral("<Todos>")}}},
        {talvo::test::controls(form).Edt_Fornecedor,
         talvo::test::controls(form).Lbl_Fornecedor,
         {{"supplier found", 100, {}, QStringLiteral("Beta Serviços Ltda")},
          {"supplier missing", 102, {QStringLiteral("Atenção! Fornecedor informado não foi encontrado!")}, {}},
          {"supplier inactive", 101, {QStringLiteral("Atenção! Fornecedor \"Gama Transportes Ltda\" Inativo!")}, {}},
          {"supplier 0", 0, {}, QStringLiteral("<Todos>")}}},
        {talvo::test::controls(form).Edt_Responsavel,
         talvo::test::controls(form).Lbl_Responsavel,
         {{"employee found", 10, {}, QStringLiteral("Helena Marques")},
          {"employee of a branch", 16, {}, QStringLiteral("Ana Norte")},
          {"employee missing", 99, {QStringLiteral("Atenção! Responsável informado não foi encontrado!")}, {}},
          {"employee inactive", 11, {QStringLiteral("Atenção! Responsável \"Rafael Antunes\" Inativo!")}, {}},
          {"employee not a person",
           12,
           {QStringLiteral("Atenção! Responsável \"Contábil Alfa Ltda\" não é do Tipo de Entidade Funcionário!")},
           {}},
          {"no phone at all",
           13,
           {QStringLiteral("Atenção! O DDD do Responsável \"Marcos Prado\" Não foi Informado!")},
           QStringLiteral("Marcos Prado")},
          {"no area code",
           14,
           {QStringLiteral("Atenção! O DDD do Responsável \"Sílvia Nogueira\" Não foi Informado!")},
           QStringLiteral("Sílvia Nogueira")},
          {"no phone number",
           15,
           {QStringLiteral("Atenção! O Telefone do Responsável \"Pedro Pontes\" Não foi Informado!")},
           QStringLiteral("Pedro Pontes")},
          {"employee 0", 0, {}, QStringLiteral("<Nenhum>")}}},
    };
    for (const Edit &e : edits) {
        for (const ExitCase &c : e.cases) {
            SCOPED_TRACE(c.name);
            // Without this, the messages of earlier cases would be counted with those of the
            // present one.
            m_messages.clear();
            const bool focusBack = typeAndLeave(e.edit, c.code);
            EXPECT_EQ(m_messages.texts(), c.messages);
            EXPECT_EQ(e.label->text(), c.label);
            // A refused code stays in the edit for the user to correct; it is the label that is
            // emptied.
            EXPECT_EQ(e.edit->value(), c.code);
            // A warning sends the focus back; an information message does not.
            const bool warned =
                !m_messages.shown().isEmpty() && m_messages.shown().constFirst().kind == ui::MessageKind::Warning;
            EXPECT_EQ(focusBack, warned);
            if (!m_messages.shown().isEmpty()) {
                // Tax type 9 leaves the label empty and must give a warning. Employee 13 keeps his
                // name in the label, since the code itself is accepted, and must give an
                // information message.
                EXPECT_EQ(m_messages.shown().constLast().kind,
                          c.label.isEmpty() ? ui::MessageKind::Warning : ui::MessageKind::Information);
            }
        }
    }
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(LookupTest, SaveDialogProposesDirfTxt)
{
    // Has to exist before the button is clicked, as it answers in place of a dialog that would
    // wait for a user.
    ui::ScriptedFileDialog dialogs;
    dirf::TF_DIRF *form = showForm();
    dialogs.setAnswer(QStringLiteral("/tmp/saida/DIRF2025.txt"));
    talvo::test::controls(form).SpeedButton2->click();
    EXPECT_EQ(dialogs.calls(), 1);
    EXPECT_EQ(dialogs.proposedName(), QStringLiteral("DIRF.txt"));
    EXPECT_EQ(dialogs.proposedExt(), QStringLiteral("TXT"));
    EXPECT_EQ(dialogs.proposedFilter(), QStringLiteral("Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*"));
    EXPECT_EQ(talvo::test::controls(form).Edt_SalvarEm->text(), QStringLiteral("/tmp/saida/DIRF2025.txt"));
    // Cancelled: the path stays.
    dialogs.setAnswer(QString());
    talvo::test::controls(form).SpeedButton2->click();
    EXPECT_EQ(talvo::test::controls(form).Edt_SalvarEm->text(), QStringLiteral("/tmp/saida/DIRF2025.txt"));
    // Each pair of caption and pattern becomes one Qt filter. The pattern *.TXT gains its
    // lower-case form so that names in either case match; *.* has no letters and stands once.
    EXPECT_EQ(
        ui::SaveDialog::qtFilters(dialogs.proposedFilter()),
        (QStringList{QStringLiteral("Arquivo Texto (*.txt) (*.TXT *.txt)"), QStringLiteral("Todos (*.*) (*.*)")}));
}

TEST_F(LookupTest, RetificadoraEnablesTheReceipt)
{
    dirf::TF_DIRF *form = showForm();
    clickItem(talvo::test::controls(form).RdG_FinalidadeArquivo, 1);
    EXPECT_TRUE(talvo::test::controls(form).Edt_Recibo->isEnabled());
    // The background follows the state as well: white while the receipt can be typed, grey when it
    // is disabled again.
    EXPECT_EQ(talvo::test::controls(form).Edt_Recibo->palette().color(QPalette::Base), QColor(Qt::white));
    clickItem(talvo::test::controls(form).RdG_FinalidadeArquivo, 0);
    EXPECT_FALSE(talvo::test::controls(form).Edt_Recibo->isEnabled());
    EXPECT_EQ(talvo::test::controls(form).Edt_Recibo->palette().color(QPalette::Base), QColor(240, 240, 240));
}

class DeclarantPageTest : public DirfFormTest
{
};

TEST_F(DeclarantPageTest, NatureEnablesTheQuestionsItAllows)
{
    dirf::TF_DIRF *form = showForm();
    dirf::LegalEntityPage *pj = talvo::test::controls(form).TbS_PessoaJuridica;
    struct Case {
        int nature;
        bool entidade;
        bool fundacao;
    };
    EXPECT_EQ(pj->LkpC_NaturezaDeclarente->keyValueAsInteger(), 0);
    focus(pj->LkpC_NaturezaDeclarente);
    // The natures are in ascending order because the loop below only presses Down; a smaller one
    // after a larger one would not be reached.
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}, Case{3, true, false},
                         Case{4, false, false}, Case{8, true, true}}) {
        SCOPED_TRACE(c.nature);
        while (pj->LkpC_NaturezaDeclarente->keyValueAsInteger() != c.nature)
            QTest::keyClick(pj->LkpC_NaturezaDeclarente, Qt::Key_Down);
        // Each question's caption is a label of its own, so it has to be switched together with
        // the radio group.
        EXPECT_EQ(pj->RdG_Entidade_Detem_Maioria_Capital->isEnabled(), c.entidade);
        EXPECT_EQ(pj->Lbl_Entidade_Detem_Maioria_Capital->isEnabled(), c.entidade);
        EXPECT_EQ(pj->RdG_Fundacao_Publica_Direito->isEnabled(), c.fundacao);
        EXPECT_EQ(pj->Lbl_Fundacao_Publica_Direito->isEnabled(), c.fundacao);
    }
}

TEST_F(DeclarantPageTest, SpecialSituationEnablesItsDateAndKeepsIt)
{
    // A natural person's company brings up the page under test, so that its controls can be
    // clicked with the mouse.
    db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(5)"));
    dirf::TF_DIRF *form = showForm();
    dirf::NaturalPersonPage *pf = talvo::test::controls(form).TbS_PessoaFisica;
    EXPECT_FALSE(pf->Edt_DataEvento->isEnabled());
    EXPECT_FALSE(pf->Lbl_TipoEvento->isEnabled());
    // Index -1 means that no answer is chosen yet; the form does not propose one.
    EXPECT_EQ(pf->RdG_TipoEvento->itemIndex(), -1);
    EXPECT_EQ(pf->RdG_SituacaoEspolio->itemIndex(), -1);

    clickItem(pf->RdG_SituacaoEspecial, 0);
    EXPECT_TRUE(pf->Edt_DataEvento->isEnabled());
    EXPECT_TRUE(pf->Lbl_DataEvento->isEnabled());
    EXPECT_TRUE(pf->RdG_TipoEvento->isEnabled());
    EXPECT_TRUE(pf->Lbl_TipoEvento->isEnabled());
    focus(pf->Edt_DataEvento);
    // The digits fill the mask from its start and pass over its separators, so 15082024 reads as
    // 15 August 2024.
    pf->Edt_DataEvento->home(false);
    QTest::keyClicks(pf->Edt_DataEvento, QStringLiteral("15082024"));
    clickItem(pf->RdG_SituacaoEspecial, 1);
    EXPECT_FALSE(pf->Edt_DataEvento->isEnabled());
    EXPECT_FALSE(pf->RdG_TipoEvento->isEnabled());
    // Answering no disables the date but does not erase it: the edit still returns what was typed,
    // and a change back to yes finds it there.
    EXPECT_EQ(pf->Edt_DataEvento->date(), QDate(2024, 8, 15));

    clickItem(pf->RdG_DeclarenteFalecido, 0);
    EXPECT_TRUE(pf->Edt_DataObito->isEnabled());
    EXPECT_TRUE(pf->Lbl_DataObito->isEnabled());

    dirf::LegalEntityPage *pj = talvo::test::controls(form).TbS_PessoaJuridica;
    // The legal entity's tab is hidden for company 5, so its answers are set directly instead of
    // by mouse.
    pj->RdG_Situacao_Especial->setItemIndex(0);
    EXPECT_TRUE(pj->Edt_DataEventoPessoaJuridica->isEnabled());
    EXPECT_TRUE(pj->Lbl_DataEventoPessoaJuridica->isEnabled());
    pj->RdG_Situacao_Especial->setItemIndex(1);
    EXPECT_FALSE(pj->Lbl_DataEventoPessoaJuridica->isEnabled());
}

struct CpfCase {
    const char *name;
    QString typed;
    bool refused;
};

TEST_F(DeclarantPageTest, CpfExitChecks)
{
    // The last two digits of a CPF are check digits. Weights 10 to 2 over 529982247 give 295, 295
    // mod 11 is 9, and 11 - 9 = 2. Weights 11 to 2 with that 2 appended give 347, 347 mod 11 is 6,
    // and 11 - 6 = 5. So 25 fits and 26 does not. Eleven ones satisfy this arithmetic, so repeated
    // digits need a rule of their own.
    const CpfCase cases[] = {
        {"valid", QStringLiteral("52998224725"), false},
        {"repeated digits", QStringLiteral("11111111111"), true},
        {"wrong check digits", QStringLiteral("52998224726"), true},
        {"partly typed", QStringLiteral("12345"), true},
        {"untouched", QString(), false},
    };
    // The company decides which page is up, and with it the edit and the message under test: 1 for
    // the legal entity, 5 for the natural person.
    for (const int company : {1, 5}) {
        db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(%1)").arg(company));
        dirf::TF_DIRF *form = showForm();
        ui::MaskEdit *edit = company == 1 ? talvo::test::controls(form).TbS_PessoaJuridica->Edt_CPF_Responsavel
                                          : talvo::test::controls(form).TbS_PessoaFisica->Edt_CpfInvesntariante;
        // The texts are compared exactly, including the two blanks before the exclamation mark in
        // the first one.
        const QString message = company == 1 ? QStringLiteral("\"CPF do responsável perante o CNPJ\" inválido  !")
                                             : QStringLiteral("\"CPF Inventariante\" inválido !");
        // An untouched edit is not an empty string but the mask with its blanks. The exit check
        // has to take this as nothing typed and let the user pass.
        EXPECT_EQ(edit->editText(), QStringLiteral("___.___.___-__"));
        for (const CpfCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (company == 1 ? " (legal entity)" : " (natural person)"));
            m_messages.clear();
            focus(edit);
            edit->clear();
            // The cursor goes to the start of the mask, or the digits would not begin at its first
            // blank.
            edit->home(false);
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(m_messages.texts(), c.refused ? QStringList{message} : QStringList{});
            if (c.refused) {
                // A wrong CPF is reported as an error, where the code lookups use a warning.
                // Reading the first entry with value gives a default one if no message came, so
                // the comparison can still be made.
                EXPECT_EQ(m_messages.shown().value(0).kind, ui::MessageKind::Error);
            }
            // The focus comes back exactly when the CPF is refused, so a partly typed number holds
            // the user in the edit and an untouched one does not.
            EXPECT_EQ(QApplication::focusWidget() == edit, c.refused);
        }
        EXPECT_TRUE(m_errors.isEmpty());
        delete form;
    }
}

} // namespace

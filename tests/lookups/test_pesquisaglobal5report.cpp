/*
 * Runs the dialog for real, modally, over the suppliers table: a test sets the SQL, opens the
 * dialog, acts on its widgets from a callback while it is open, and checks the list that Open()
 * returns. Null means nothing was chosen, which is a different result from an empty list. The
 * fixture holds one dialog object for the whole test, so a test that opens it repeatedly also
 * checks that one opening does not disturb the next. The search parameters go in before each
 * opening and are expected back at their defaults afterwards, however the dialog ended.
 */
#include "lookupstest.h"

#include <forms/pesquisaglobal5report.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/messageservice.h>
#include <ui/toolbutton.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>

namespace {

// Suppliers with the SEL column in front, ordered so that rows are known.
const QString markable = QStringLiteral("SELECT 0 \"SEL\", codigo \"CODIGO\", nome \"NOME\", ativo \"ATIVO\""
                                        " FROM lookup_fornecedor ORDER BY codigo");
// Tests compare lists of codes position by position and click rows by number, so the order has to
// be fixed by the statement.
const QString ordered = suppliers + QStringLiteral(" ORDER BY codigo");

// Helpers here read the data source for content and the grid for layout and clicks; both count
// rows from 0 in the order of the SELECT.
class PesquisaGlobal5ReportTest : public LookupsTest
{
protected:
    // Open() returns only once the dialog has ended, so the action must finish by closing it:
    // Escape, a button, or a search that accepts by itself. The result is null when nothing was
    // returned.
    std::unique_ptr<QStringList> open(const QString &sql, std::function<void(QWidget *)> action, bool multi = false)
    {
        // Both parameters are set on every call, because an opening leaves them reset and the next
        // one would start with an empty SQL.
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
        return whileModal(std::move(action), [&] { return dialog.Open(); });
    }

    int rows() const { return dialog.DataSource1->rowCount(); }
    QStringList codes() const
    {
        QStringList values;
        // Looked up by name since the code is column 0 in the plain statements and column 1 behind
        // SEL. The lower-case statement further down relies on the lookup ignoring case.
        const int column = dialog.DataSource1->fieldIndex(QStringLiteral("CODIGO"));
        for (int row = 0; row < rows(); ++row)
            values << dialog.DataSource1->value(row, column).toString();
        return values;
    }
    // One text per row, "1" for marked and "0" for unmarked, read from the data rather than from
    // the painted check box.
    QStringList marks() const
    {
        QStringList values;
        for (int row = 0; row < rows(); ++row)
            values << dialog.DataSource1->value(row, QStringLiteral("SEL")).toString();
        return values;
    }
    // Indexes are positions in the SELECT, so a hidden flag column leaves its number out of the
    // list instead of shifting the others.
    QList<int> shownColumns() const
    {
        QList<int> shown;
        for (int i = 0; i < dialog.DBGrid1->columnCount(); ++i)
            if (!dialog.DBGrid1->isColumnHidden(i))
                shown << i;
        return shown;
    }
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    // visualRect() answers in viewport coordinates, which is why the clicks are sent to the
    // viewport and not to the grid itself.
    QPoint cellCentre(int row, int column) const
    {
        return dialog.DBGrid1->visualRect(dialog.DataSource1->index(row, column)).center();
    }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
    // Return starts the search. When exactly one row is found the dialog accepts and closes, so a
    // caller may go on using it only after a search with no hit or several.
    void search(const QString &text)
    {
        dialog.Word_Search->clear();
        typeInto(dialog.Word_Search, text);
        keyTo(dialog.Word_Search, Qt::Key_Return);
    }
    // Shared by the accepted, cancelled and failed endings: whatever the outcome, no SQL, flag
    // column or multiple selection may leak into the next opening.
    static void expectReset(const forms::TParametrosPesquisa &p)
    {
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, forms::pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    // Kept across the openings of one test, text typed into Word_Search included.
    forms::TF_PesquisaGlobal5Report dialog;
};

// Of the six suppliers, 3 and 6 are inactive. The clicks walk through active only, neither,
// inactive only and both, and each expected list follows from the clicks before it, so the order
// matters.
TEST_F(PesquisaGlobal5ReportTest, TheActiveFilterFollowsTheTwoCheckBoxes)
{
    ui::ScriptedMessages messages;
    const auto list = open(ordered, [&](QWidget *) {
        // "ATIVO" in the SELECT turns the filter on; the opening search shows the active rows.
        EXPECT_FALSE(dialog.pnlAtivo->isHidden());
        EXPECT_EQ(dialog.parametrosPesquisa.nomeCampoAtivo, QStringLiteral("ATIVO"));
        EXPECT_EQ(codes(),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
        // Four columns are selected and three remain to search by: code, name and city.
        EXPECT_EQ(dialog.ComboBox1->count(), 3) << "the flag column is no search column";
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(3));

        // chkAtivos starts checked, so this click clears it while chkInativos is still off.
        click(dialog.chkAtivos); // neither box: a message, the grid as it was
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
        EXPECT_EQ(codes(),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));

        // The refused state kept chkAtivos off, so turning this box on leaves the inactive rows
        // alone.
        click(dialog.chkInativos);
        EXPECT_EQ(codes(), (QStringList{QStringLiteral("3"), QStringLiteral("6")}));
        click(dialog.chkAtivos); // both: no filter
        EXPECT_EQ(codes(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}));
        // The argument is a row, not a code: with all six shown, row 1 is code 2 and row 2 is code
        // 3, the first inactive one.
        EXPECT_FALSE(dialog.rowInactive(1));
        EXPECT_TRUE(dialog.rowInactive(2));

        // Inactive rows in red, the current row white on dark blue.
        clickCell(0, 1);
        // Taken with row 0 current, so the inactive row 2 is not covered by the selection colours.
        const QImage picture = dialog.DBGrid1->viewport()->grab().toImage();
        const QRect selected = dialog.DBGrid1->visualRect(dialog.DataSource1->index(0, 1));
        // Three pixels in from the corner falls on the background, before the text begins.
        EXPECT_EQ(picture.pixelColor(selected.topLeft() + QPoint(3, 3)), QColor(10, 36, 106));
        const QRect inactive = dialog.DBGrid1->visualRect(dialog.DataSource1->index(2, 1));
        // Antialiased text blends with the background, so no exact colour can be expected. The
        // scan stops at the first pixel that is clearly red.
        bool red = false;
        for (int x = inactive.left(); x <= inactive.right() && !red; ++x)
            for (int y = inactive.top(); y <= inactive.bottom() && !red; ++y) {
                const QColor c = picture.pixelColor(x, y);
                red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        EXPECT_TRUE(red) << "no red text in an inactive row";
        screenshot(&dialog, QStringLiteral("pesquisaglobal5report"));
        keyTo(dialog.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_EQ(list, nullptr);
    expectReset(dialog.parametrosPesquisa);
    // Filtering changes what is shown, not the table: all six suppliers are still there.
    EXPECT_EQ(supplierCount(), 6);
}

// Guards against finding the flag by a plain text search in the SQL: 'INATIVO' and INATIVOS_NOME
// both contain the letters ATIVO, yet neither is that column.
TEST_F(PesquisaGlobal5ReportTest, OnlyAColumnNamedAtivoTurnsTheActiveFilterOn)
{
    // "ATIVO" in a literal or a longer name: no filter, and searches work.
    open(QStringLiteral("SELECT codigo \"CODIGO\", 'INATIVO' \"SITUACAO\", nome \"INATIVOS_NOME\""
                        " FROM lookup_fornecedor ORDER BY codigo"),
         [&](QWidget *) {
             EXPECT_TRUE(dialog.pnlAtivo->isHidden());
             EXPECT_TRUE(dialog.parametrosPesquisa.nomeCampoAtivo.isEmpty());
             // Without the filter the inactive suppliers 3 and 6 are listed too.
             EXPECT_EQ(rows(), 6);
             dialog.ComboBox1->setCurrentText(QStringLiteral("INATIVOS_NOME"));
             // Two suppliers match, among them PAPEL 100% RECICLADO, so the dialog stays open for
             // the check and has to be cancelled by hand.
             search(QStringLiteral("re"));
             EXPECT_EQ(codes(), (QStringList{QStringLiteral("4"), QStringLiteral("6")}));
             dialog.B_Cancela->click();
         });

    // A flag column named in lower case is the column all the same.
    dialog.Word_Search->clear();
    // PostgreSQL reports unquoted names in lower case, so the flag arrives here as "ativo".
    // Word_Search was emptied first because this is the same dialog that searched for "re".
    open(QStringLiteral("SELECT codigo, nome, ativo FROM lookup_fornecedor ORDER BY codigo"), [&](QWidget *) {
        EXPECT_FALSE(dialog.pnlAtivo->isHidden());
        EXPECT_EQ(codes(),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
        dialog.close();
    });
}

// A search without hits keeps the dialog open, and Return on the empty grid then ends it with
// null, not with a list of empty values.
TEST_F(PesquisaGlobal5ReportTest, OkOnAnEmptyGridReturnsNothing)
{
    const auto list = open(ordered, [&](QWidget *) {
        search(QStringLiteral("zzz"));
        EXPECT_EQ(rows(), 0);
        keyTo(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(list, nullptr);
    expectReset(dialog.parametrosPesquisa);
}

// The number of rows found is the same in both halves; what differs is whether the search was the
// automatic one at opening or one the user started.
TEST_F(PesquisaGlobal5ReportTest, OneRowStaysOpenAtOpeningAndAcceptsOnALaterSearch)
{
    // The opening search finds one row and the dialog stays; OK returns every column, the flag included.
    auto list = open(suppliers + QStringLiteral(" WHERE codigo = 2"), [&](QWidget *) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(rows(), 1);
        keyTo(dialog.DBGrid1, Qt::Key_Return);
    });
    ASSERT_NE(list, nullptr);
    // Values come in SELECT order. The last "1" is the active flag, returned although its column
    // is hidden in the grid.
    EXPECT_EQ(*list, (QStringList{QStringLiteral("2"), QStringLiteral("D'ÁVILA COMÉRCIO"), QStringLiteral("SALVADOR"),
                                  QStringLiteral("1")}));
    expectReset(dialog.parametrosPesquisa);

    // Only code 4 matches, so the search itself accepts and the action needs no closing step.
    list = open(ordered, [&](QWidget *) { search(QStringLiteral("papel")); });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (QStringList{QStringLiteral("4"), QStringLiteral("PAPEL 100% RECICLADO"), QStringLiteral("RECIFE"),
                                  QStringLiteral("1")}));
}

// With several rows and a SEL column, OK returns just the code of each marked row; with a single
// row it returns that whole row.
TEST_F(PesquisaGlobal5ReportTest, MarksLiveInTheGridAndOkReturnsTheMarkedRows)
{
    const auto list = open(
        markable,
        [&](QWidget *) {
            EXPECT_FALSE(dialog.pnlMultiplasSelecao->isHidden());
            EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME")) << "SEL is no search column";
            EXPECT_EQ(dialog.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString())
                << "the check-box column has no title";
            EXPECT_EQ(dialog.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("CODIGO"));
            EXPECT_EQ(codes(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                            QStringLiteral("5")}));
            // A click in column 0 toggles the mark of its row: rows 0 and 2 give 1, 0, 1, 0.
            clickCell(0, 0);
            clickCell(2, 0);
            EXPECT_EQ(marks(), (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                                            QStringLiteral("0")}));
            // A click outside column 0 moves the current row without marking it. Had it marked row
            // 3, the inversion below would leave "0" there instead of "1".
            clickCell(3, 1);
            click(dialog.b_InverterSelecao);
            EXPECT_EQ(marks(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                                            QStringLiteral("1")}));
            EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 3) << "the current row stays";
            click(dialog.b_SelecionarTodos);
            EXPECT_EQ(marks(), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                            QStringLiteral("1")}));
            click(dialog.b_DesmarcarTodos);
            EXPECT_EQ(marks(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                            QStringLiteral("0")}));
            // All marks were just cleared, so only rows 1 and 3 count, which are codes 2 and 5
            // with the inactive 3 filtered out.
            clickCell(1, 0);
            clickCell(3, 0);
            dialog.B_OK->click();
        },
        true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (QStringList{QStringLiteral("2"), QStringLiteral("5")}));
    expectReset(dialog.parametrosPesquisa);

    // A double click marks the row it is on and accepts.
    const auto doubled = open(
        markable,
        [&](QWidget *) {
            clickCell(2, 2);
            QTest::mouseDClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
        },
        true);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(*doubled, QStringList{QStringLiteral("4")});

    // One row: every column of it, marked or not.
    const auto single = open(
        QStringLiteral("SELECT 0 \"SEL\", codigo \"CODIGO\", nome \"NOME\" FROM lookup_fornecedor WHERE codigo = 1"),
        [&](QWidget *) { dialog.B_OK->click(); }, true);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(*single, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("AÇÚCAR BOM LTDA")}));
}

// The limit counts visible columns: SEL counts, the hidden flag does not. Three visible columns
// stretch to fill the grid, four or more get a width of their own.
TEST_F(PesquisaGlobal5ReportTest, ColumnsFitTheirContentFromFourColumnsOn)
{
    // `shown` lists the column indexes expected to be visible, and `mode` is the resize mode
    // expected of the last of them.
    struct Case {
        QString sql;
        bool multi;
        QList<int> shown;
        QHeaderView::ResizeMode mode;
    };
    // The second and third cases select five columns but show four; the fourth shows three, SEL
    // included. The last selects ten and shows nine.
    const QList<Case> cases{
        {QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", cidade \"CIDADE\" FROM lookup_fornecedor"),
         false,
         {0, 1, 2},
         QHeaderView::Stretch},
        {QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", cidade \"CIDADE\", rid \"RID\", ativo \"ATIVO\""
                        " FROM lookup_fornecedor"),
         false,
         {0, 1, 2, 3},
         QHeaderView::Interactive},
        {QStringLiteral("SELECT 0 \"SEL\", codigo \"CODIGO\", nome \"NOME\", cidade \"CIDADE\", ativo \"ATIVO\""
                        " FROM lookup_fornecedor"),
         true,
         {0, 1, 2, 3},
         QHeaderView::Interactive},
        {QStringLiteral("SELECT 0 \"SEL\", codigo \"CODIGO\", nome \"NOME\" FROM lookup_fornecedor"),
         true,
         {0, 1, 2},
         QHeaderView::Stretch},
        {QStringLiteral("SELECT nome c1, nome c2, nome c3, nome c4, nome c5, nome c6, nome c7,"
                        " nome c8, nome c9, nome c10 FROM lookup_fornecedor"),
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         QHeaderView::Interactive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        open(
            c.sql,
            [&](QWidget *) {
                EXPECT_EQ(shownColumns(), c.shown);
                EXPECT_EQ(dialog.DBGrid1->horizontalHeader()->sectionResizeMode(c.shown.last()), c.mode);
                // With SEL in front the first data column is number 1, so the minimum width is
                // checked there and not on the check boxes.
                EXPECT_GE(dialog.DBGrid1->columnWidth(c.multi ? 1 : 0), 50);
                dialog.B_Cancela->click();
            },
            c.multi);
    }
}

// Open() is called directly, without the modal helper, because it is expected to return before
// showing anything; a dialog that did appear would have nobody to close it.
TEST_F(PesquisaGlobal5ReportTest, MoreColumnsThanTheGridHoldsReturnNothingUnshown)
{
    QString columns;
    // Builds "codigo c1, codigo c2, ... codigo c11", one column beyond the ten that the layout
    // test still opens.
    for (int i = 1; i <= 11; ++i)
        columns += QStringLiteral("%1codigo c%2").arg(i > 1 ? QStringLiteral(", ") : QString()).arg(i);
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM lookup_fornecedor");
    // Filled in beforehand so that the reset has a value to clear on this early exit too.
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("C11");
    EXPECT_EQ(dialog.Open(), nullptr);
    expectReset(dialog.parametrosPesquisa);

    // A SELECT that fails to open: nothing reported, nothing returned.
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT no_such_column FROM lookup_fornecedor");
    EXPECT_EQ(dialog.Open(), nullptr);
    expectReset(dialog.parametrosPesquisa);
}

// Six rows rule out the single-row result, and without SEL no row can be marked. OK still counts
// as accepting, hence an empty list and not null.
TEST_F(PesquisaGlobal5ReportTest, MarkingWithoutASelColumnReturnsTheListSoFar)
{
    const auto list = open(
        QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\" FROM lookup_fornecedor"),
        [&](QWidget *) { dialog.B_OK->click(); }, true);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
    expectReset(dialog.parametrosPesquisa);
}

} // namespace

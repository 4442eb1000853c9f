/*
 * Drives the multiple-selection lookup through its modal loop and checks the list of texts it
 * hands back. A test passes an action to open(), which runs it while the dialog is up and then
 * returns what Open gave: null after a cancel, otherwise one text per selected row, in grid order.
 * The actions select by mouse, keyboard or button and then accept. A search that finds a single
 * row accepts by itself, so an action that wants to go on after a search must leave more than one
 * row.
 */
#include "lookupstest.h"

#include <support/walldates.h>

#include <forms/pesquisamultiplaselecao5.h>

#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QLineEdit>

namespace {

// Grid rows count from 0 while the supplier codes start at 1: in code order, row 2 holds code 3.
class MultiplaSelecao5Test : public LookupsTest
{
protected:
    // resultField counts from 1, so 1 returns the code and 3 the city. The call blocks until the
    // action closes the dialog.
    std::unique_ptr<QStringList> open(std::function<void(QWidget *)> action, int resultField = 1,
                                      const QString &sql = suppliers)
    {
        return whileModal(std::move(action), [&] {
            return dialog.Open(sql, resultField, 2, 3, forms::pgWordSearchMultiplaSelecao, QStringLiteral("CODIGO"));
        });
    }

    // Clears the field first, so that the search does not depend on what an earlier one left
    // there.
    void search(const QString &text)
    {
        dialog.Word_Search->clear();
        typeInto(dialog.Word_Search, text);
        keyTo(dialog.Word_Search, Qt::Key_Return);
    }

    // Shared by the open() calls within one test; GoogleTest builds a new fixture, and so a new
    // dialog, for the next test.
    forms::TF_PesquisaMultiplaSelecao5 dialog;
};

// Null and an empty list are different answers: null means the user cancelled, an empty list that
// OK was pressed with no row selected.
TEST_F(MultiplaSelecao5Test, CancelReturnsNothingAndOkWithoutSelectionAnEmptyList)
{
    EXPECT_EQ(open([&](QWidget *) { keyTo(dialog.DBGrid1, Qt::Key_Escape); }), nullptr);
    EXPECT_EQ(open([&](QWidget *) { dialog.close(); }), nullptr);
    const auto list = open([&](QWidget *) { dialog.B_OK->click(); });
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
}

// The double click accepts by itself, with no click on OK.
TEST_F(MultiplaSelecao5Test, DoubleClickReturnsThatRow)
{
    const auto list = open([&](QWidget *) { doubleClickRow(dialog.DBGrid1, 2); });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, QStringList{QStringLiteral("3")});
}

TEST_F(MultiplaSelecao5Test, ClicksAndShiftArrowsSelectRowsInGridOrder)
{
    const auto list = open([&](QWidget *) {
        clickRow(dialog.DBGrid1, 4);
        clickRow(dialog.DBGrid1, 1, Qt::ControlModifier);
        clickRow(dialog.DBGrid1, 5, Qt::ControlModifier);
        clickRow(dialog.DBGrid1, 5, Qt::ControlModifier); // a second Ctrl+click takes it back
        // Row 4 was clicked before row 1, yet the rows come back ascending.
        EXPECT_EQ(dialog.DBGrid1->selectedRows(), (QList<int>{1, 4}));
        screenshot(&dialog, QStringLiteral("pesquisamultiplaselecao5"));
        clickRow(dialog.DBGrid1, 2); // a plain click selects that row alone
        // Extends the selection from row 2 to rows 3 and 4, which gives codes 3, 4 and 5.
        keyTo(dialog.DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
        keyTo(dialog.DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
        dialog.B_OK->click();
    });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
}

TEST_F(MultiplaSelecao5Test, OkReturnsTheSelectedRowNotTheCurrentOne)
{
    // The last Ctrl+click takes row 4 back out and leaves it current.
    const auto list = open([&](QWidget *) {
        clickRow(dialog.DBGrid1, 1);
        clickRow(dialog.DBGrid1, 3, Qt::ControlModifier);
        clickRow(dialog.DBGrid1, 3, Qt::ControlModifier);
        EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 3);
        keyTo(dialog.DBGrid1, Qt::Key_Return);
    });
    ASSERT_NE(list, nullptr);
    // Row 1 is code 2. Had the current row 3 been taken instead, the list would hold 4.
    EXPECT_EQ(*list, QStringList{QStringLiteral("2")});
}

// Unlike a plain click, an arrow without Shift moves the current row and selects nothing, so OK
// then returns an empty list.
TEST_F(MultiplaSelecao5Test, AnArrowAloneEmptiesTheSelection)
{
    const auto list = open([&](QWidget *) {
        clickRow(dialog.DBGrid1, 1);
        clickRow(dialog.DBGrid1, 2, Qt::ControlModifier);
        keyTo(dialog.DBGrid1, Qt::Key_Down);
        EXPECT_TRUE(dialog.DBGrid1->selectedRows().isEmpty());
        dialog.B_OK->click();
    });
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
}

TEST_F(MultiplaSelecao5Test, SelectAllReturnsEveryRowInGridOrder)
{
    const auto list = open([&](QWidget *) {
        clickTitle(dialog.DBGrid1, 1); // by NOME
        dialog.B_SelecionarTudo->click();
        // Selecting everything leaves the last of the six rows current.
        EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 5);
        dialog.B_OK->click();
    });
    ASSERT_NE(list, nullptr);
    // Code 3, TRANSPORTES RECIFE, sorts last by name, so this order tells grid order from code
    // order.
    EXPECT_EQ(*list, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"),
                                  QStringLiteral("6"), QStringLiteral("3")}));

    // With one row the first is also the last. Opening on a single row does not accept it; that
    // takes a search.
    const QString one = suppliers + QStringLiteral(" WHERE codigo = 5");
    const auto single = open(
        [&](QWidget *) {
            dialog.B_SelecionarTudo->click();
            dialog.B_OK->click();
        },
        1, one);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(*single, QStringList{QStringLiteral("5")});
}

// A selection is held as row numbers, and after a sort or a search the same numbers would stand
// for other suppliers.
TEST_F(MultiplaSelecao5Test, SearchingOrSortingEmptiesTheSelection)
{
    open([&](QWidget *) {
        dialog.B_SelecionarTudo->click();
        clickTitle(dialog.DBGrid1, 2);
        EXPECT_TRUE(dialog.DBGrid1->selectedRows().isEmpty());
        dialog.B_SelecionarTudo->click();
        // Leaves five of the six rows, so the dialog stays open for the checks below.
        search(QStringLiteral("r"));
        EXPECT_EQ(dialog.DataSource1->rowCount(), 5);
        EXPECT_TRUE(dialog.DBGrid1->selectedRows().isEmpty());
        dialog.B_Cancela->click();
    });
}

// The action never presses OK: "papel" matches code 4 alone, and that single hit ends the modal
// loop.
TEST_F(MultiplaSelecao5Test, ASearchFindingOneRowReturnsIt)
{
    const auto list = open([&](QWidget *) { search(QStringLiteral("papel")); });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, QStringList{QStringLiteral("4")});
}

// Result field 3 is the city. Row 3 has RECIFE and row 4 a null, which keeps its place in the
// list, so there are still as many items as selected rows.
TEST_F(MultiplaSelecao5Test, ANullCellGivesAnEmptyItem)
{
    const auto list = open(
        [&](QWidget *) {
            clickRow(dialog.DBGrid1, 3);
            clickRow(dialog.DBGrid1, 4, Qt::ControlModifier);
            dialog.B_OK->click();
        },
        3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (QStringList{QStringLiteral("RECIFE"), QString()}));
}

// The dialog hands dates back as the database holds them, whatever the
// local zone: a timestamp with its time unless midnight, a date alone.
TEST_F(MultiplaSelecao5Test, DatesComeBackAsTheDatabaseHoldsThemInEveryZone)
{
    // Filled in step: the entry at index i of each list belongs to the row with code i + 1.
    QStringList rows, stamps, days;
    int code = 0;
    for (const talvo::test::WallDate &d : talvo::test::wallDates()) {
        rows
            << QStringLiteral("(%1, timestamp '%2', date '%3')").arg(++code).arg(d.sql(), d.date.toString(Qt::ISODate));
        stamps << d.text;
        days << d.date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    db().exec(QStringLiteral("DROP TABLE IF EXISTS lookup_dates; "
                             "CREATE TABLE lookup_dates (codigo numeric(5), em timestamp(0), dia date); "
                             "INSERT INTO lookup_dates VALUES ") +
              rows.join(u',') + u';');
    // The order by code keeps the returned rows aligned with stamps and days.
    const QString sql = QStringLiteral("SELECT codigo, em, dia FROM lookup_dates ORDER BY codigo");
    for (const QByteArray &zone : talvo::test::brazilianZones()) {
        SCOPED_TRACE(zone.toStdString());
        // Declared inside the loop so that it covers both columns of this round and ends before
        // the next zone begins.
        const talvo::test::LocalZone local(zone);
        // Counted from 1: column 2 is the timestamp, column 3 the plain date.
        for (const int column : {2, 3}) {
            const auto list = open(
                [&](QWidget *) {
                    dialog.B_SelecionarTudo->click();
                    dialog.B_OK->click();
                },
                column, sql);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(*list, column == 2 ? stamps : days);
        }
    }
}

TEST_F(MultiplaSelecao5Test, AResultFieldOutsideTheColumnsFailsAfterClosing)
{
    // Has to exist before Open, which blocks until the helper's action clicks OK. Field 9 lies
    // past the supplier columns, so reading the result throws.
    talvo::test::ModalHelper helper([&](QWidget *) { dialog.B_OK->click(); });
    EXPECT_ANY_THROW(dialog.Open(suppliers, 9, 2, 3, forms::pgWordSearchMultiplaSelecao, {}));
    // The exception must not leave the window on screen.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

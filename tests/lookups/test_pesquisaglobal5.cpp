/*
 * Exercises the single-choice lookup that builds its own WHERE and ORDER BY lines around the
 * caller's SELECT. An action runs while Open blocks, and Open returns the result field of the
 * accepted row, or an invalid variant when nothing was chosen. A search binds the typed text to
 * the PESQUISA parameter and accepts by itself when one row is left, so the actions close the
 * dialog just where a search has not already done so. Search text and match mode live on in the
 * dialog object between two uses; the filter does not.
 */
#include "lookupstest.h"

#include <forms/pesquisaglobal5.h>

#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class PesquisaGlobal5Test : public LookupsTest
{
protected:
    // Returns the code, field 1. By default the search looks in field 2, the name, with operator
    // 3, "contains"; fields count from 1.
    QVariant open(std::function<void(QWidget *)> action, int defaultField = 2, int defaultOperator = 3,
                  const QString &sql = suppliers, const QString &orderField = QStringLiteral("CODIGO"))
    {
        return whileModal(std::move(action), [&] {
            return dialog.Open(sql, 1, defaultField, defaultOperator, forms::pgWordSearch, orderField);
        });
    }

    /// Types `text` into the search text and presses Enter there.
    void search(const QString &text)
    {
        dialog.Word_Search->clear();
        typeInto(dialog.Word_Search, text);
        keyTo(dialog.Word_Search, Qt::Key_Return);
    }

    int rows() const { return dialog.DataSource1->rowCount(); }
    // The index counts from 0, unlike the field numbers given to Open.
    QStringList column(int index) const
    {
        QStringList values;
        for (int row = 0; row < rows(); ++row)
            values << dialog.DataSource1->value(row, index).toString();
        return values;
    }

    forms::TF_PesquisaGlobal5 dialog;
};

// The same dialog object is opened again for each way out, so this also shows that it can be
// reused after a cancel.
TEST_F(PesquisaGlobal5Test, CancelEscAndClosingReturnNull)
{
    const std::pair<const char *, std::function<void(forms::TF_PesquisaGlobal5 &)>> ways[] = {
        {"Cancel", [](forms::TF_PesquisaGlobal5 &d) { d.B_Cancela->click(); }},
        {"Esc in the grid", [](forms::TF_PesquisaGlobal5 &d) { keyTo(d.DBGrid1, Qt::Key_Escape); }},
        {"Esc in the search text", [](forms::TF_PesquisaGlobal5 &d) { keyTo(d.Word_Search, Qt::Key_Escape); }},
        {"closing the window", [](forms::TF_PesquisaGlobal5 &d) { d.close(); }},
    };
    for (const auto &[label, way] : ways) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(open([&](QWidget *) { way(dialog); }).isValid());
        EXPECT_FALSE(dialog.Query->isActive());
    }
}

TEST_F(PesquisaGlobal5Test, OkAcceptsTheCurrentRowWithItsType)
{
    const QVariant result = open([&](QWidget *) {
        EXPECT_EQ(rows(), 6);
        screenshot(&dialog, QStringLiteral("pesquisaglobal5"));
        keyTo(dialog.DBGrid1, Qt::Key_Down);
        keyTo(dialog.DBGrid1, Qt::Key_Return);
    });
    // One step down from the first row is code 2, returned as a number and not as text.
    EXPECT_EQ(result, QVariant(qlonglong(2)));
}

// Three searches in one use: "zzz" finds nothing and "re" finds two rows, which both leave the
// dialog open. The last one matches D'ÁVILA COMÉRCIO alone and so returns code 2 without a click
// on OK.
TEST_F(PesquisaGlobal5Test, OneRowAcceptsTwoRowsStayNoRowLeavesAnEmptyGrid)
{
    const QVariant result = open([&](QWidget *) {
        search(QStringLiteral("zzz"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(rows(), 0);
        search(QStringLiteral("re"));
        // Two rows: the first is current and the grid did not take the focus.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(dialog.focusWidget(), dialog.Word_Search);
        // A single quote is searched for as typed.
        search(QStringLiteral("D'ÁV"));
    });
    EXPECT_EQ(result, QVariant(qlonglong(2)));
}

// There is no row to accept, so OK gives the same invalid variant as a cancel.
TEST_F(PesquisaGlobal5Test, OkOnAnEmptyGridReturnsNull)
{
    EXPECT_FALSE(open([&](QWidget *) {
                     search(QStringLiteral("zzz"));
                     dialog.B_OK->click();
                 }).isValid());
}

TEST_F(PesquisaGlobal5Test, TypedTextIsBoundAndNeverPartOfTheSql)
{
    struct Row {
        QString typed;
        QVariant result;
    };
    // The first two texts would change the statement if they were pasted into it; as bound values
    // they match no name. "M_RC" finds COMÉRCIO, because "_" stands for the É.
    const Row table[] = {
        {QStringLiteral("x' OR '1'='1"), QVariant()},
        {QStringLiteral("\"; drop table lookup_fornecedor; --"), QVariant()},
        {QStringLiteral("100%"), QVariant(qlonglong(4))}, // "%" is a LIKE wildcard, as typed
        {QStringLiteral("M_RC"), QVariant(qlonglong(2))}, // so is "_"
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.typed.toStdString());
        const QVariant result = open([&](QWidget *) {
            search(row.typed);
            EXPECT_FALSE(dialog.Query->sql().join(u'\n').contains(row.typed));
            // Index 4 counts from 0: the line after the WHERE marker comment, which is at index 3.
            EXPECT_EQ(dialog.Query->sql().at(4).toUpper(), QStringLiteral("WHERE UPPER(\"NOME\") LIKE :PESQUISA"));
            // A text with one hit has already accepted its row. The others leave the dialog open,
            // and without this click the modal loop would not end.
            if (dialog.modalResult() == ui::Form::mrNone)
                dialog.B_Cancela->click();
        });
        EXPECT_EQ(result, row.result);
    }
    // The typed "drop table" was searched for and never run.
    EXPECT_EQ(supplierCount(), 6);
}

TEST_F(PesquisaGlobal5Test, EmptyContendoFindsEveryNonNullValue)
{
    // The search field is 3, the city, which is null for code 5. A null is not LIKE '%%', so five
    // of the six rows remain.
    open(
        [&](QWidget *) {
            dialog.Word_Search->clear();
            keyTo(dialog.Word_Search, Qt::Key_F3);
            EXPECT_EQ(dialog.Query->param(QStringLiteral("PESQUISA")).value().toString(), QStringLiteral("%%"));
            EXPECT_EQ(rows(), 5);
            dialog.B_Cancela->click();
        },
        3);
}

// ROWID is the third column of the statement but has no entry in the column list. As default field
// it therefore selects nothing, while field 2 still selects NOME.
TEST_F(PesquisaGlobal5Test, RowidStaysOutOfTheColumnListAndOutOfSight)
{
    const QString withRowid =
        QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", rid \"ROWID\" FROM lookup_fornecedor");
    for (const auto &[defaultField, selected] : {std::pair{3, QString()}, std::pair{2, QStringLiteral("NOME")}}) {
        SCOPED_TRACE(defaultField);
        open(
            [&](QWidget *) {
                EXPECT_EQ(dialog.ComboBox1->count(), 2);
                EXPECT_EQ(dialog.ComboBox1->currentText().toUpper(), selected);
                // Grid columns count from 0, so this is ROWID and the next line checks NOME.
                EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(2));
                EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(1));
                dialog.B_Cancela->click();
            },
            defaultField, 3, withRowid);
    }
}

TEST_F(PesquisaGlobal5Test, ColumnsShowTheirContentsWithinTheWindow)
{
    // Titles and values whole; a name wider than the window is narrowed so
    // that every column shows, its neighbours keep their width.
    struct Case {
        const char *label;
        QString sql;
        // Columns, counted from 0, whose values must fit completely. One that is not listed has to
        // come out narrower than its contents.
        QList<int> whole;
    };
    // The second case pads the name to 160 characters so that it cannot fit; column 1 is therefore
    // missing from its list.
    const Case cases[] = {
        {"narrow",
         QStringLiteral("SELECT codigo \"CODIGO_EMPRESA\", nome \"NOME\", cadastro \"CADASTRO\" FROM lookup_cliente"),
         {0, 1, 2}},
        {"a name wider than the window",
         QStringLiteral("SELECT codigo \"CODIGO_EMPRESA\", rpad(nome, 160, ' LTDA') \"NOME\", cadastro \"CADASTRO\""
                        " FROM lookup_cliente"),
         {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        open(
            [&](QWidget *) {
                ui::DBGrid *grid = dialog.DBGrid1;
                // The width the column's values ask for.
                const auto content = [&](int i) {
                    // sizeHintForColumn is public in QAbstractItemView but protected in
                    // QTableView, hence the cast. It is virtual, so the grid still answers for
                    // itself.
                    return static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(i);
                };
                int total = 0;
                for (int i = 0; i < grid->columnCount(); ++i) {
                    total += grid->columnWidth(i);
                    // The title has to fit even in a column that was narrowed.
                    EXPECT_GE(grid->columnWidth(i), grid->horizontalHeader()->sectionSizeHint(i)) << i;
                    if (c.whole.contains(i))
                        EXPECT_GE(grid->columnWidth(i), content(i)) << i;
                    else
                        EXPECT_LT(grid->columnWidth(i), content(i)) << i;
                }
                // The widths together stay within the viewport, so no column has to be scrolled
                // into view.
                EXPECT_LE(total, grid->viewport()->width());
                // The column list shows whole names too.
                EXPECT_GE(dialog.ComboBox1->width(), dialog.ComboBox1->sizeHint().width());
                dialog.B_Cancela->click();
            },
            1, 3, c.sql, QString());
    }
}

// The blanks are trimmed away, leaving an empty quoted name, which PostgreSQL rejects. The query
// fails before the modal loop starts, so no action is needed to close the dialog.
TEST_F(PesquisaGlobal5Test, OrderFieldOfBlanksFailsBeforeTheDialogShows)
{
    EXPECT_ANY_THROW(dialog.Open(suppliers, 1, 1, 1, forms::pgWordSearch, QStringLiteral("   ")));
    EXPECT_EQ(dialog.Query->sql().last(), QStringLiteral("ORDER BY \"\""));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PesquisaGlobal5Test, TitleClickAndSearchKeepEachOther)
{
    open(
        [&](QWidget *) {
            search(QStringLiteral("recife")); // CIDADE: codes 1 and 4
            clickTitle(dialog.DBGrid1, 1);
            EXPECT_EQ(column(1),
                      (QStringList{QStringLiteral("AÇÚCAR BOM LTDA"), QStringLiteral("PAPEL 100% RECICLADO")}));
            // From index 3 on, the SQL is a marker, the condition, a second marker and the order.
            // A sort changes the last line and leaves the condition in place.
            EXPECT_EQ(dialog.Query->sql().mid(3).join(u'|').toUpper(),
                      QStringLiteral("/* CLAUSULA WHERE */|WHERE UPPER(\"CIDADE\") LIKE :PESQUISA|"
                                     "/* CLAUSULA ORDER BY */|ORDER BY \"NOME\""));
            // A second click on the same column sorts ascending again.
            clickTitle(dialog.DBGrid1, 1);
            // There is no descending turn here, unlike in TF_PesquisaGlobal.
            EXPECT_EQ(dialog.Query->sql().last().toUpper(), QStringLiteral("ORDER BY \"NOME\""));
            // Sorts by city first; the new search then replaces the condition and must keep that
            // order.
            clickTitle(dialog.DBGrid1, 2);
            search(QStringLiteral("a")); // SALVADOR, NATAL, OLINDA (and RECIFE: no)
            EXPECT_EQ(column(2),
                      (QStringList{QStringLiteral("NATAL"), QStringLiteral("OLINDA"), QStringLiteral("SALVADOR")}));
            dialog.B_Cancela->click();
        },
        3);
}

// The first use leaves "zzz" and the exact-match choice behind. The second shows both again, but
// all six rows, so the old text is not searched for until the user asks.
TEST_F(PesquisaGlobal5Test, SearchTextCarriesOverButTheGridStartsUnfiltered)
{
    open([&](QWidget *) {
        search(QStringLiteral("zzz"));
        dialog.RadioIdentico->setChecked(true);
        dialog.B_Cancela->click();
    });
    // Selected when the dialog shows (a later event of the line edit may
    // drop the selection offscreen).
    QString selectedAtShow;
    QObject::connect(&dialog, &ui::Form::formShown, &dialog,
                     [&] { selectedAtShow = dialog.Word_Search->selectedText(); });
    open([&](QWidget *) {
        EXPECT_EQ(rows(), 6);
        EXPECT_EQ(selectedAtShow, QStringLiteral("zzz"));
        EXPECT_EQ(dialog.Word_Search->text(), QStringLiteral("zzz"));
        EXPECT_TRUE(dialog.RadioIdentico->isChecked());
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        dialog.B_Cancela->click();
    });
    // The search button follows the text: enabled while there is some, disabled once it is empty.
    dialog.Word_Search->clear();
    EXPECT_FALSE(dialog.B_Localiza->isEnabled());
}

TEST_F(PesquisaGlobal5Test, ASearchErrorGoesToTheErrorHookAndEmptiesTheGrid)
{
    QStringList errors;
    // Gathers the error here in place of the usual handling. The hook refers to the local list, so
    // it has to be removed before the test ends.
    ui::Application::instance().setExceptionHook(
        [&](const std::exception &e) { errors << QString::fromUtf8(e.what()); });
    open(
        [&](QWidget *) {
            EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1); // DefaultField outside the list
            // With no column selected there is nothing valid to compare with, and the search
            // fails. The error is reported once and the dialog stays open with its query closed.
            search(QStringLiteral("a"));
            EXPECT_EQ(errors.size(), 1);
            EXPECT_FALSE(dialog.Query->isActive());
            EXPECT_EQ(rows(), 0);
            EXPECT_TRUE(dialog.isVisible());
            dialog.B_Cancela->click();
        },
        9);
    ui::Application::instance().removeExceptionHook();
}

// With pgSingle the search panel and its button are hidden, so the focus starts in the grid.
TEST_F(PesquisaGlobal5Test, WithoutTheSearchOnlyTheGridIsOffered)
{
    const QVariant result = whileModal(
        [&](QWidget *) {
            EXPECT_FALSE(dialog.Panel1->isVisible());
            EXPECT_FALSE(dialog.B_Localiza->isVisible());
            EXPECT_EQ(dialog.focusWidget(), dialog.DBGrid1);
            keyTo(dialog.DBGrid1, Qt::Key_F3); // no search: F3 does nothing
            EXPECT_EQ(rows(), 6);
            // Row 3 is code 4, and result field 2 returns its name.
            doubleClickRow(dialog.DBGrid1, 3);
        },
        [&] { return dialog.Open(suppliers, 2, 1, 1, forms::pgSingle, QStringLiteral("CODIGO")); });
    EXPECT_EQ(result, QVariant(QStringLiteral("PAPEL 100% RECICLADO")));
}

} // namespace

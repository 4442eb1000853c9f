/*
 * Checks the text function that puts a sort clause into a statement, then the dialog whose title
 * clicks sort its grid. The dialog is set up through its members before Open: the SQL in Query,
 * ResultField for the value to return and WordSearch to have the typed text bound to the
 * :WordSearch parameter. A title click changes the SQL and must keep the condition, the parameter
 * value and a row limit. The accepted row stays readable through GetResults after the query is
 * closed.
 */
#include "lookupstest.h"

#include <forms/pesquisaglobal.h>

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/messageservice.h>
#include <ui/toolbutton.h>

#include <QLineEdit>
#include <QRadioButton>

namespace {

// Runs a table of statements, sorting by CODIGO in each case and comparing the whole resulting
// text.
TEST(SqlSortedByColumnTest, ReplacesOnlyTheStatementsOwnOrderClause)
{
    struct Row {
        const char *label;
        QString text;
        QString expected;
    };
    // The function receives just the text and the column, so the direction of the last sort has to
    // be found in the statement itself. A text ending in this clause comes back with the
    // descending one, and the reverse.
    const QString asc = QStringLiteral(" order by \"CODIGO\" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" order by \"CODIGO\" DESC /* ORDER DESC */");
    const QString crlf = QStringLiteral("\r\n");
    // A trailing line break is dropped, except after a line comment, where the clause would
    // otherwise become part of the comment. The new clause goes before a row limit or a lock,
    // since SQL wants ORDER BY ahead of them. Words inside names, quotes, comments, subqueries and
    // q-quoted literals do not count as clauses: the apostrophe in q'[it's]' does not end that
    // literal. An existing order by the bare column is removed without a new one, so that click
    // leaves the statement unsorted.
    const Row rows[] = {
        {"no condition, no order", QStringLiteral("select * from t\r\n"), QStringLiteral("select * from t") + asc},
        {"the second click descends", QStringLiteral("select * from t") + asc + crlf,
         QStringLiteral("select * from t") + desc},
        {"the third ascends again", QStringLiteral("select * from t") + desc + crlf,
         QStringLiteral("select * from t") + asc},
        {"a condition stays as written", QStringLiteral("select * from t where  a = 1 \r\n"),
         QStringLiteral("select * from t where  a = 1") + asc},
        {"condition and order", QStringLiteral("select * from t\r\nwhere a = :p\r\nORDER  BY nome desc\r\n"),
         QStringLiteral("select * from t\r\nwhere a = :p") + asc},
        {"the words inside names, quotes and comments",
         QStringLiteral("select nowhere_nome, \"ORDER BY\" x from t where y = 'order by' /* order by */\r\n"),
         QStringLiteral("select nowhere_nome, \"ORDER BY\" x from t where y = 'order by' /* order by */") + asc},
        {"a subquery keeps its order", QStringLiteral("select * from (select a from t where b = 1 order by a) s\r\n"),
         QStringLiteral("select * from (select a from t where b = 1 order by a) s") + asc},
        {"after a line comment on a line of its own", QStringLiteral("select * from t -- all of them\r\n"),
         QStringLiteral("select * from t -- all of them\r\n") + asc},
        {"an order part that is the column itself is dropped",
         QStringLiteral("select * from t order by \"CODIGO\"\r\n"), QStringLiteral("select * from t")},
        {"a row limit after the order stays",
         QStringLiteral("select * from t order by nome fetch first 3 rows only\r\n"),
         QStringLiteral("select * from t") + asc + QStringLiteral(" fetch first 3 rows only")},
        {"the second click keeps it too",
         QStringLiteral("select * from t") + asc + QStringLiteral(" offset 2 rows fetch next 3 rows only\r\n"),
         QStringLiteral("select * from t") + desc + QStringLiteral(" offset 2 rows fetch next 3 rows only")},
        {"a column named offset is no row limit", QStringLiteral("select a, offset, b from t\r\n"),
         QStringLiteral("select a, offset, b from t") + asc},
        {"a lock without an order", QStringLiteral("select * from t where a = 1 for update nowait\r\n"),
         QStringLiteral("select * from t where a = 1") + asc + QStringLiteral(" for update nowait")},
        {"keywords inside q-quoted literals",
         QStringLiteral("select q'[it's]' a, nq'{order by)}' b, Q'!fetch first!' c from t order by a\r\n"),
         QStringLiteral("select q'[it's]' a, nq'{order by)}' b, Q'!fetch first!' c from t") + asc},
    };
    for (const Row &row : rows) {
        // Names the table row in the output when a comparison fails.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(forms::sqlSortedByColumn(row.text, QStringLiteral("CODIGO")), row.expected);
    }
}

class PesquisaGlobalTest : public LookupsTest
{
protected:
    // Reads the column from top to bottom as the grid shows it. The index counts from 0, while
    // ResultField and GetResults count from 1.
    QStringList column(int index) const
    {
        QStringList values;
        for (int row = 0; row < dialog.DataSource1->rowCount(); ++row)
            values << dialog.DataSource1->value(row, index).toString();
        return values;
    }

    forms::TF_PesquisaGlobal dialog;
};

TEST_F(PesquisaGlobalTest, WordSearchFillsTheParameterAndOkFillsResults)
{
    // The statement compares upper(nome) because the dialog puts the typed text in upper case
    // before binding it.
    dialog.Query->setSql(suppliers + QStringLiteral(" WHERE upper(nome) LIKE :WordSearch"));
    dialog.ResultField = 2;
    dialog.WordSearch = true;
    const QVariant result = whileModal(
        [&](QWidget *) {
            // Without any typed text the pattern is "%%", which matches every name that is not
            // null, here all six.
            EXPECT_EQ(dialog.Query->param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("%%"));
            EXPECT_EQ(dialog.DataSource1->rowCount(), 6);
            screenshot(&dialog, QStringLiteral("pesquisaglobal"));
            // Switches from "contains" to "begins with". The typed " pa " is trimmed and put in
            // upper case, giving "PA%" instead of "%PA%".
            dialog.RadioButton2->setChecked(true);
            typeInto(dialog.Word_Search, QStringLiteral(" pa "));
            keyTo(dialog.Word_Search, Qt::Key_Return);
            EXPECT_EQ(dialog.Query->param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("PA%"));
            // One supplier matches, but the dialog does not accept it by itself. The focus moves
            // to the grid, where Enter takes the current row.
            EXPECT_EQ(dialog.focusWidget(), dialog.DBGrid1);
            keyTo(dialog.DBGrid1, Qt::Key_Return);
        },
        [&] { return dialog.Open(); });
    EXPECT_EQ(result, QVariant(QStringLiteral("PAPEL 100% RECICLADO")));
    // The code was not the result field, yet it can be read too, as the whole accepted row is
    // kept.
    EXPECT_EQ(dialog.GetResults(1).toString(), QStringLiteral("4"));
    EXPECT_FALSE(dialog.Query->isActive());

    // A cancelled use keeps the previous row; the search text starts empty.
    EXPECT_FALSE(whileModal(
                     [&](QWidget *) {
                         EXPECT_TRUE(dialog.Word_Search->text().isEmpty());
                         keyTo(dialog.DBGrid1, Qt::Key_Escape);
                     },
                     [&] { return dialog.Open(); })
                     .isValid());
    EXPECT_EQ(dialog.GetResults(2).toString(), QStringLiteral("PAPEL 100% RECICLADO"));
}

TEST_F(PesquisaGlobalTest, TitleClicksCycleAscendingDescendingAndKeepConditionAndParameter)
{
    // "where" inside a name is no keyword.
    const QString sql = QStringLiteral(
        "SELECT codigo \"CODIGO\", nome nowhere_nome FROM lookup_fornecedor WHERE cidade LIKE :WordSearch");
    // The condition leaves RECIFE's codes 1 and 4: two rows are enough to see the order turn
    // round.
    dialog.Query->setSql(sql);
    dialog.WordSearch = true;
    // Collects the messages the dialog shows, so a sort that failed would turn up in texts().
    ui::ScriptedMessages messages;
    whileModal(
        [&](QWidget *) {
            typeInto(dialog.Word_Search, QStringLiteral("recife"));
            keyTo(dialog.Word_Search, Qt::Key_Return);
            clickTitle(dialog.DBGrid1, 0);
            EXPECT_TRUE(dialog.Query->sql().join(QString()).endsWith(QStringLiteral("ASC /* ORDER ASC */")));
            EXPECT_EQ(column(0), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
            // The second click on the same title descends, and the third below ascends again.
            clickTitle(dialog.DBGrid1, 0);
            EXPECT_EQ(column(0), (QStringList{QStringLiteral("4"), QStringLiteral("1")}));
            clickTitle(dialog.DBGrid1, 0);
            EXPECT_EQ(column(0), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
            // Changing the SQL must keep the bound value, or the sorted grid would no longer show
            // the rows that were searched for.
            EXPECT_EQ(dialog.Query->param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("%RECIFE%"));
            // The SQL as it was, with only the order clause added.
            EXPECT_EQ(dialog.Query->sql(),
                      QStringList{sql + QStringLiteral(" order by \"CODIGO\" ASC /* ORDER ASC */")});
            EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'|'));
            dialog.B_Cancela->click();
        },
        [&] { return dialog.Open(); });
}

// The statement has its own order, a row limit and a literal with an apostrophe inside; the click
// may replace the order alone.
TEST_F(PesquisaGlobalTest, ATitleClickKeepsTheRowLimitAndQuotedLiterals)
{
    ui::ScriptedMessages messages;
    dialog.Query->setSql(QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", q'[it's]' \"FRASE\" FROM "
                                        "lookup_fornecedor ORDER BY codigo FETCH FIRST 3 ROWS ONLY"));
    whileModal(
        [&](QWidget *) {
            EXPECT_EQ(column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
            clickTitle(dialog.DBGrid1, 1);
            EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'|'));
            // The limit now applies to the name order over all six suppliers, giving codes 1, 2
            // and 4. Sorting just the three rows shown before would have kept code 3, TRANSPORTES
            // RECIFE.
            EXPECT_EQ(column(1), (QStringList{QStringLiteral("AÇÚCAR BOM LTDA"), QStringLiteral("D'ÁVILA COMÉRCIO"),
                                              QStringLiteral("PAPEL 100% RECICLADO")}));
            EXPECT_EQ(column(2).value(0), QStringLiteral("it's"));
            dialog.B_Cancela->click();
        },
        [&] { return dialog.Open(); });
}

// PostgreSQL has no ordering for json, so the statement made by the title click fails on the
// server. The dialog reports it, puts the former SQL back and runs that again.
TEST_F(PesquisaGlobalTest, AFailingSortRestoresTheOldSql)
{
    ui::ScriptedMessages messages;
    // A column the server cannot order by.
    const QStringList sql{QStringLiteral("SELECT cast('{}' AS json) \"DADOS\" FROM lookup_fornecedor")};
    dialog.Query->setSql(sql);
    whileModal(
        [&](QWidget *) {
            clickTitle(dialog.DBGrid1, 0);
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Erro no filtro!")});
            EXPECT_EQ(dialog.Query->sql(), sql);
            // The rows are back as well, which shows that the query was reopened and not just its
            // text restored.
            EXPECT_EQ(dialog.DataSource1->rowCount(), 6);
            dialog.B_Cancela->click();
        },
        [&] { return dialog.Open(); });
}

} // namespace

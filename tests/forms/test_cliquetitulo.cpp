/*
 * Checks that a click on a grid title rewrites the ordering of the query and reopens it, first on
 * the SQL lines alone and then through a shown form. In ConsultForm the header click becomes a
 * titleClick signal, which calls CliqueTitulo inside ui::dispatch; the tests then compare the
 * query's SQL and the first column's values. The form must be exposed before a title is clicked,
 * because the click is aimed at the section's place on screen.
 */
#include "formstest.h"

#include <forms/consultform5.h>

#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/messageservice.h>

#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// The markers divide the SQL list into its parts and are compared as whole lines, so their text
// must be exactly what the form writes.
const QString where = QStringLiteral("/* Clausula WHERE */");
const QString orderBy = QStringLiteral("/* Clausula ORDER BY */");

TEST(SqlOrderedByTest, ReplacesOnlyTheOrdering)
{
    struct Row {
        const char *label;
        QStringList sql;
        QString field;
        QStringList expected;
    };
    const QString select = QStringLiteral("select * from t");
    const Row rows[] = {
        {"no markers", {select}, QStringLiteral("NOME"), {select, where, orderBy, QStringLiteral("ORDER BY \"NOME\"")}},
        {"second click on another column",
         {select, where, orderBy, QStringLiteral("ORDER BY \"NOME\"")},
         QStringLiteral("CODIGO"),
         {select, where, orderBy, QStringLiteral("ORDER BY \"CODIGO\"")}},
        {"a descendant's WHERE survives",
         {select, where, QStringLiteral("where x = 1"), orderBy, QStringLiteral("order by 1")},
         QStringLiteral("X"),
         {select, where, QStringLiteral("where x = 1"), orderBy, QStringLiteral("ORDER BY \"X\"")}},
        {"the last marker counts",
         {select, orderBy, QStringLiteral("a"), orderBy, QStringLiteral("b")},
         QStringLiteral("X"),
         {select, orderBy, QStringLiteral("a"), orderBy, QStringLiteral("ORDER BY \"X\"")}},
        {"a marker on the first line counts as absent",
         {orderBy + select},
         QStringLiteral("X"),
         {orderBy + select, where, orderBy, QStringLiteral("ORDER BY \"X\"")}},
        {"a double quote in the name is doubled",
         {select},
         QStringLiteral("A\"B"),
         {select, where, orderBy, QStringLiteral("ORDER BY \"A\"\"B\"")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(forms::TF_Consult_Form5::sqlOrderedBy(row.sql, row.field), row.expected);
    }
}

// A consultation form whose grid re-sorts on a title click.
class ConsultForm : public forms::TF_Consult_Form5
{
public:
    explicit ConsultForm(const QStringList &sql)
    {
        resize(500, 300);
        Query1 = new db::Query(QStringLiteral("Data_Base"), this);
        Query1->setSql(sql);
        auto *source = new ui::DataSource(this);
        source->setQuery(Query1);
        DBGrid1 = new ui::DBGrid(this);
        DBGrid1->setDataSource(source);
        layout()->addWidget(DBGrid1);
        // The dispatch keeps an exception from a failing reopen inside the slot and turns it into
        // a message, which the last test counts.
        connect(DBGrid1, &ui::DBGrid::titleClick, this,
                [this](ui::DBGridColumn &column) { ui::dispatch([&] { CliqueTitulo(column); }); });
        Query1->open();
    }

    void clickTitle(int column)
    {
        QHeaderView *header = DBGrid1->horizontalHeader();
        // The point is the middle of the section in viewport coordinates: a section at 100 that is
        // 60 wide is clicked at x = 130. The middle also keeps clear of the edges, where a press
        // would start a resize.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        // A header is a scroll area, so its viewport is the widget that receives mouse events.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    QStringList firstColumn() const
    {
        QStringList values;
        for (int row = 0; row < DBGrid1->model()->rowCount(); ++row)
            values << DBGrid1->model()->index(row, 0).data().toString();
        return values;
    }

    db::Query *Query1;
    ui::DBGrid *DBGrid1;
};

using CliqueTituloTest = FormsTest;

TEST_F(CliqueTituloTest, TitleClicksReorderTheGridAndKeepOneOrderBy)
{
    // The rows start as b 1, a 3, c 2, an order that neither column gives. By name they become a,
    // b, c; by code 1, 2, 3, which puts the names in the order b, c, a.
    const QString select = QStringLiteral("select nome, codigo from (select 'b' nome, 1 codigo from dual "
                                          "union all select 'a', 3 from dual union all select 'c', 2 from dual)");
    ConsultForm form({select});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.clickTitle(0);
    EXPECT_EQ(form.Query1->sql(), (QStringList{select, where, orderBy, QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(form.firstColumn(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    form.clickTitle(1);
    EXPECT_EQ(form.Query1->sql(), (QStringList{select, where, orderBy, QStringLiteral("ORDER BY \"CODIGO\"")}));
    EXPECT_EQ(form.firstColumn(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // No override cursor may remain once the click has been handled.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CliqueTituloTest, AFieldNameWithADoubleQuoteIsQuotedDoubled)
{
    // In SQL the alias "a""b" names a column whose name is a"b. The rows come as 2 then 1, so the
    // order 1, 2 at the end shows that the sort really ran.
    const QString select =
        QStringLiteral("select x \"a\"\"b\" from (select 2 x from dual union all select 1 from dual)");
    ConsultForm form({select});
    ASSERT_EQ(form.DBGrid1->column(0).fieldName(), QStringLiteral("a\"b"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.clickTitle(0);
    EXPECT_EQ(form.Query1->sql().last(), QStringLiteral("ORDER BY \"a\"\"b\""));
    EXPECT_TRUE(form.Query1->isActive());
    EXPECT_EQ(form.firstColumn(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(CliqueTituloTest, AFailingReopenLeavesTheNewSqlAndTheQueryClosed)
{
    // The table is created in the public schema of the shared database. Dropping it first clears
    // what a run that stopped early may have left.
    db().exec(QStringLiteral("drop table if exists public.clique; create table public.clique (nome varchar(10)); "
                             "insert into public.clique values ('x')"));
    ui::ScriptedMessages messages;
    ConsultForm form({QStringLiteral("select nome from public.clique")});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The column is renamed after the form has opened its query, so the first read works and only
    // the reopen after the click fails.
    db().exec(QStringLiteral("alter table public.clique rename column nome to outro"));

    form.clickTitle(0);
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_FALSE(form.Query1->isActive());
    // The SQL is changed before the reopen and is not put back when that fails.
    EXPECT_EQ(form.Query1->sql().last(), QStringLiteral("ORDER BY \"NOME\""));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    db().exec(QStringLiteral("drop table public.clique"));
}

} // namespace

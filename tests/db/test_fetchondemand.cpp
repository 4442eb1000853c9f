/*
 * Tests queries that fetch on demand against a table of 1000 rows, rebuilt before each test.
 * Opening such a query reads 100 rows; fetchMore, a seek or a commit brings in others through a
 * cursor. The tests also check that the transaction block around the cursor does not outlive it,
 * and that a failing statement elsewhere does not end it.
 */
#include <support/testdatabase.h>

#include <db/database.h>
#include <db/databaseerror.h>
#include <db/query.h>

#include <gtest/gtest.h>

using talvo::test::TestDatabase;

namespace {

// A query that fetches on demand reads its rows in blocks through a cursor.
class FetchOnDemandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rebuilt each time because some tests insert rows. Ids run from 1 to 1000, so in id order
        // the row at index 999 holds id 1000.
        TestDatabase::instance().exec(QStringLiteral(
            "DROP TABLE IF EXISTS fod_items; CREATE TABLE fod_items (id numeric(10), name varchar(40), at date); "
            "INSERT INTO fod_items SELECT g, 'item ' || g, DATE '2024-01-01' + g FROM generate_series(1, 1000) g"));
        m_db.attach(TestDatabase::instance().hostHandle());
    }

    db::Database m_db{QStringLiteral("Data_Base")};
};

TEST_F(FetchOnDemandTest, ReadsABlockThenMoreAsAskedWithTheDriversValues)
{
    db::Query plain;
    db::Query q;
    // Both queries get the same text and parameter, so plain supplies the values q is compared
    // with.
    for (db::Query *query : {&plain, &q}) {
        query->setSql(QStringLiteral("select id, name, at from fod_items where name like :p order by id"));
        query->param(QStringLiteral("p")).setText(QStringLiteral("item%"));
    }
    q.setFetchOnDemand(true);
    plain.open();
    q.open();
    EXPECT_EQ(q.fetchedCount(), 100);
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(q.fieldNames(), plain.fieldNames());
    EXPECT_EQ(q.fieldType(0), plain.fieldType(0));
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(q.field(column).value(), plain.field(column).value());
    // This makes 150 rows read; the seek below has to bring in the other 850.
    EXPECT_EQ(q.fetchMore(50), 50);
    q.seek(999); // moving past the rows read reads on
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asInteger(), 1000);
    EXPECT_EQ(q.recordCount(), 1000);
    EXPECT_FALSE(q.canFetchMore());
}

TEST_F(FetchOnDemandTest, TheCursorsBlockEndsWithTheLastCursor)
{
    db::Query q;
    q.setFetchOnDemand(true);
    q.setSql(QStringLiteral("select id from fod_items"));
    q.open();
    // Statements meanwhile run as usual; a failing one undoes only itself.
    db::Query failing;
    failing.setSql(QStringLiteral("select 1 / 0 from dual"));
    EXPECT_THROW(failing.open(), db::DatabaseError);
    // The open read 100 rows, so asking for 1000 more yields the 900 left, even after the error in
    // between.
    EXPECT_EQ(q.fetchMore(1000), 900);
    q.close();
    // pg_cursors lists the cursors open in the session, so closing the query must have removed its
    // own.
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("SELECT count(*) FROM pg_cursors")).toInt(), 0);
    db::Query write;
    write.setSql(QStringLiteral("insert into fod_items values (0, 'zero', null)"));
    write.execSql();
    // Outside a transaction, PostgreSQL answers ROLLBACK with a mere warning. A block left open
    // would lose the insert here, and the count would be 0.
    TestDatabase::instance().exec(QStringLiteral("ROLLBACK")); // nothing open to undo
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("SELECT count(*) FROM fod_items WHERE id = 0")).toInt(),
              1);
}

TEST_F(FetchOnDemandTest, ACommitReadsTheRestFirst)
{
    // A plain cursor ends with its transaction, so the 900 rows not yet read must arrive before
    // the commit takes effect.
    m_db.startTransaction();
    db::Query q;
    q.setFetchOnDemand(true);
    q.setSql(QStringLiteral("select id from fod_items order by id"));
    q.open();
    m_db.commit();
    EXPECT_EQ(q.fetchedCount(), 1000);
    q.seek(999);
    EXPECT_EQ(q.field(0).asInteger(), 1000);
    q.close();
}

TEST_F(FetchOnDemandTest, AFailingSelectLeavesNoBlockOpen)
{
    db::Query q;
    q.setFetchOnDemand(true);
    q.setSql(QStringLiteral("select no_such_column from fod_items"));
    EXPECT_THROW(q.open(), db::DatabaseError);
    EXPECT_FALSE(q.isActive());
    db::Query write;
    // Id -1 lies outside the generated range, so the count of 1 below can come only from this
    // insert.
    write.setSql(QStringLiteral("insert into fod_items values (-1, 'kept', null)"));
    write.execSql();
    TestDatabase::instance().exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("SELECT count(*) FROM fod_items WHERE id = -1")).toInt(),
              1);
}

} // namespace

// A query that fetches on demand reads its first rows and the rest through
// one cursor: read to the end, it holds every row of the result once,
// whatever order equal sort values come in.

#include <support/testdatabase.h>

#include <db/database.h>
#include <db/query.h>

#include <QMap>

#include <gtest/gtest.h>

using talvo::test::TestDatabase;

namespace {

class FirstRowsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Three names, about 117 rows each: the first block of 100 rows ends
        // inside a run of equal names.
        TestDatabase::instance().exec(
            QStringLiteral("DROP TABLE IF EXISTS fr_items; CREATE TABLE fr_items (id numeric(10), name varchar(40));"
                           "INSERT INTO fr_items SELECT g, 'name ' || (g % 3) FROM generate_series(1, 350) g"));
    }
    void SetUp() override { m_db.attach(TestDatabase::instance().hostHandle()); }

    static int openCursors()
    {
        return TestDatabase::instance().scalar(QStringLiteral("SELECT count(*) FROM pg_cursors")).toInt();
    }

    db::Database m_db{QStringLiteral("Data_Base")};
};

TEST_F(FirstRowsTest, ReadToTheEndEveryRowComesOnce)
{
    struct Case {
        const char *label;
        const char *sql;
        int rows;
        bool byId; // the ids come in order
    };
    const Case cases[] = {
        {"equal names across the first block", "select id, name from fr_items order by name", 350, false},
        {"no order", "select id, name from fr_items", 350, false},
        // A value that is never the same twice.
        {"a clock in the select list", "select id, clock_timestamp() at_time from fr_items order by id", 350, true},
        {"one name for every row", "select id, name from fr_items where name = 'name 1' order by name", 117, false},
        {"identical rows past the first block", "select 1 one from fr_items order by 1", 350, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        db::Query q;
        q.setFetchOnDemand(true);
        q.setSql(QString::fromUtf8(c.sql));
        q.open();
        q.fetchAll();
        ASSERT_EQ(q.fetchedCount(), c.rows);
        QMap<QString, int> seen;
        QString previousName;
        for (q.first(); !q.eof(); q.next()) {
            const QString id = q.field(0).asString();
            ++seen[id];
            if (c.byId) {
                EXPECT_EQ(id.toInt(), q.recNo() + 1);
            }
            if (QString::fromUtf8(c.sql).contains(QStringLiteral("order by name"))) {
                const QString name = q.fieldByName(QStringLiteral("name")).asString();
                EXPECT_LE(previousName, name) << q.recNo();
                previousName = name;
            }
        }
        if (q.fieldNames().first() == u"ID") {
            EXPECT_EQ(seen.size(), c.rows);
            for (auto it = seen.cbegin(); it != seen.cend(); ++it)
                EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
        }
        q.close();
        EXPECT_EQ(openCursors(), 0);
    }
}

TEST_F(FirstRowsTest, AResultOfOneBlockNeedsNoCursor)
{
    db::Query q;
    q.setFetchOnDemand(true);
    q.setSql(QStringLiteral("select id from fr_items where id <= 100 order by id"));
    q.open();
    EXPECT_EQ(q.fetchedCount(), 100);
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(openCursors(), 0);

    q.setSql(QStringLiteral("select id from fr_items where id <= 101 order by id"));
    q.open();
    EXPECT_EQ(q.fetchedCount(), 100);
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(openCursors(), 1);
    EXPECT_EQ(q.fetchMore(100), 1);
    q.seek(100);
    EXPECT_EQ(q.field(0).asInteger(), 101);
    q.close();
    EXPECT_EQ(openCursors(), 0);
}

} // namespace

// db::Transaction: one operation's transaction as a scope, and the host's
// transaction, which it never ends.
#include <support/testdatabase.h>

#include <db/database.h>
#include <db/query.h>
#include <db/transaction.h>

#include <gtest/gtest.h>

#include <stdexcept>

using talvo::test::TestDatabase;

namespace {

class TransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host().exec(QStringLiteral("DROP TABLE IF EXISTS tr_items; CREATE TABLE tr_items (id numeric(10))"));
        m_db.attach(host().hostHandle());
    }

    static TestDatabase &host() { return TestDatabase::instance(); }

    static void insert(int id)
    {
        db::Query ins;
        ins.setSql(QStringLiteral("insert into tr_items (id) values (:id)"));
        ins.param(QStringLiteral("id")).setInteger(id);
        ins.execSql();
    }

    static QString ids()
    {
        return host()
            .scalar(QStringLiteral("select coalesce(string_agg(id::text, ',' order by id), '') from tr_items"))
            .toString();
    }

    // Inserts `id` under a guard, then commits, throws, or leaves the scope.
    enum class End { Commit, Exception, Scope };
    void operation(int id, End end)
    {
        try {
            db::Transaction transaction(m_db);
            insert(id);
            if (end == End::Exception)
                throw std::runtime_error("the operation failed");
            if (end == End::Commit)
                transaction.commit();
        } catch (const std::runtime_error &) {
        }
    }

    db::Database m_db{QStringLiteral("Data_Base")};
};

TEST_F(TransactionTest, OwnTransactionIsCommittedOnlyByCommit)
{
    struct Case {
        const char *name;
        End end;
        const char *ids;
    };
    const Case cases[] = {
        {"commit", End::Commit, "1"},
        {"exception", End::Exception, ""},
        {"end of scope without commit", End::Scope, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host().exec(QStringLiteral("DELETE FROM tr_items"));
        operation(1, c.end);
        EXPECT_FALSE(m_db.inTransaction());
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids));
    }
}

// Inside the host's transaction the guard begins and ends nothing: its work
// stays in the host's transaction whatever the operation's end, and the
// host's rollback takes it with the host's own work.
TEST_F(TransactionTest, HostTransactionIsLeftToTheHost)
{
    for (const End end : {End::Commit, End::Exception, End::Scope}) {
        SCOPED_TRACE(int(end));
        host().exec(QStringLiteral("DELETE FROM tr_items; BEGIN; INSERT INTO tr_items (id) VALUES (10)"));
        operation(11, end);
        EXPECT_TRUE(m_db.inTransaction());
        EXPECT_EQ(ids(), QStringLiteral("10,11"));
        host().exec(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(ids(), QString());
    }
}

TEST_F(TransactionTest, AFailedCommitLeavesNoTransactionOpen)
{
    // A deferred key fails only at the commit.
    host().exec(QStringLiteral("ALTER TABLE tr_items ADD UNIQUE (id) DEFERRABLE INITIALLY DEFERRED"));
    {
        db::Transaction transaction(m_db);
        insert(1);
        insert(1);
        EXPECT_ANY_THROW(transaction.commit());
    }
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_EQ(ids(), QString());
    operation(2, End::Commit);
    EXPECT_EQ(ids(), QStringLiteral("2"));
}

} // namespace

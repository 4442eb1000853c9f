// What the server does behind a statement's back: a commit that fails on a
// deferred key, a session it ends, prepared statements the host drops. None
// may lose work silently, end the host's process or harm the host's
// transaction.
#include <support/testdatabase.h>

#include <db/database.h>
#include <db/databaseerror.h>
#include <db/handleregistry.h>
#include <db/query.h>
#include <db/statementcache.h>
#include <db/transaction.h>

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using talvo::test::TestDatabase;

namespace {

const QString lost = QStringLiteral("The connection to the database was lost");

class SessionFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host().exec(QStringLiteral(
            "DROP TABLE IF EXISTS sf_child, sf_parent, sf_rows; "
            "CREATE TABLE sf_parent (id integer PRIMARY KEY); "
            "CREATE TABLE sf_child (id integer, parent integer REFERENCES sf_parent DEFERRABLE INITIALLY DEFERRED, "
            "UNIQUE (id) DEFERRABLE INITIALLY DEFERRED); "
            "CREATE TABLE sf_rows AS SELECT g AS id FROM generate_series(1, 1000) g; "
            "INSERT INTO sf_parent VALUES (1); INSERT INTO sf_child VALUES (1, 1)"));
        m_db.attach(host().hostHandle());
    }

    static TestDatabase &host() { return TestDatabase::instance(); }

    static int count(const QString &sql) { return host().scalar(sql).toInt(); }

    static void run(const QString &sql, const QString &databaseName = QStringLiteral("Data_Base"))
    {
        db::Query q(databaseName);
        q.setSql(sql);
        q.execSql();
    }

    // A query over 1000 rows that reads them in blocks, so its cursor stays open.
    static void openLookup(db::Query &lookup)
    {
        lookup.setFetchOnDemand(true);
        lookup.setSql(QStringLiteral("select id from sf_rows order by id"));
        lookup.open();
        ASSERT_TRUE(lookup.canFetchMore());
    }

    // A component with a session of its own, which the test may end.
    static std::unique_ptr<db::Database> ownComponent(const QString &name)
    {
        auto component = std::make_unique<db::Database>(name);
        component->setParams({QStringLiteral("SERVER NAME=") + host().serverName()});
        component->open();
        return component;
    }

    static void endSession(db::Database &component)
    {
        QSqlQuery pid(component.connection());
        ASSERT_TRUE(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
        ASSERT_TRUE(
            host().scalar(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt())).toBool());
    }

    static void expectError(const std::function<void()> &action, const QString &inMessage)
    {
        try {
            action();
            ADD_FAILURE() << "expected an error with " << inMessage.toStdString();
        } catch (const db::DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(inMessage)) << e.what();
        }
    }

    db::Database m_db{QStringLiteral("Data_Base")};
};

// Outside a transaction block a deferred check runs at the implicit commit,
// after the statement itself succeeded.
TEST_F(SessionFaultTest, AFailureAtTheImplicitCommitIsTheStatementsError)
{
    struct Case {
        const char *name;
        const char *sql;
        const char *state;
    };
    const Case cases[] = {
        {"deferred foreign key", "insert into sf_child values (2, 999)", "23503"},
        {"deferred unique key", "insert into sf_child values (1, 1)", "23505"},
        {"block of two statements",
         "BEGIN INSERT INTO sf_child VALUES (3, 1); INSERT INTO sf_child VALUES (4, 999); END;", "23503"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectError([&] { run(QString::fromLatin1(c.sql)); }, QString::fromLatin1(c.state));
        EXPECT_EQ(count(QStringLiteral("select count(*) from sf_child")), 1);
        EXPECT_FALSE(m_db.inTransaction());
    }
}

// The block the cursors hold commits when the last one closes, also from a
// destructor; a deferred key broken meanwhile fails that commit. The failure
// reaches the component's next statement, and the query is gone from the
// component's list either way.
TEST_F(SessionFaultTest, AFailingCommitOfTheCursorsBlockIsKeptForTheNextStatement)
{
    for (const bool explicitClose : {true, false}) {
        SCOPED_TRACE(explicitClose ? "close" : "destructor");
        auto lookup = std::make_unique<db::Query>();
        openLookup(*lookup);
        run(QStringLiteral("insert into sf_child values (5, 999)"));
        if (explicitClose) {
            EXPECT_NO_THROW(lookup->close());
        }
        lookup.reset();
        m_db.closeDataSets();
        EXPECT_FALSE(m_db.inTransaction());
        EXPECT_EQ(count(QStringLiteral("select count(*) from sf_child where id = 5")), 0);
        expectError([] { run(QStringLiteral("insert into sf_parent values (7)")); }, QStringLiteral("23503"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from sf_parent where id = 7")), 0);
        run(QStringLiteral("insert into sf_parent values (7)"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from sf_parent where id = 7")), 1);
        host().exec(QStringLiteral("DELETE FROM sf_parent WHERE id = 7"));
    }
}

// A guard inside the cursors' block undoes its own work, and only that; its
// commit commits, and the cursor reads on.
TEST_F(SessionFaultTest, ATransactionInsideTheCursorsBlockIsItsOwn)
{
    db::Query lookup;
    openLookup(lookup);
    const auto insert = [](int id) { run(QStringLiteral("insert into sf_parent values (%1)").arg(id)); };
    insert(60);
    {
        db::Transaction undone(m_db);
        insert(61);
    }
    try {
        db::Transaction failed(m_db);
        insert(62);
        throw std::runtime_error("the operation failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(lookup.canFetchMore());
    EXPECT_EQ(lookup.fetchMore(100), 100);
    {
        db::Transaction kept(m_db);
        insert(63);
        kept.commit();
    }
    EXPECT_FALSE(m_db.inTransaction());
    lookup.seek(999);
    EXPECT_EQ(lookup.field(0).asInteger(), 1000);
    lookup.close();
    EXPECT_EQ(host().scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from sf_parent")).toString(),
              QStringLiteral("1,60,63"));
}

// After the server ended the session, every path says so in the same words,
// and closing what was open throws nothing.
TEST_F(SessionFaultTest, ALostSessionIsNamedOnTheCursorAndTransactionPaths)
{
    const QString name = QStringLiteral("Lost_Base");
    struct Case {
        const char *name;
        std::function<void(db::Database &)> before; // while the session lives
        std::function<void(db::Database &)> after;  // fails once it is gone
    };
    std::unique_ptr<db::Query> lookup;
    std::unique_ptr<db::Transaction> transaction;
    const Case cases[] = {
        {"fetch on demand",
         [&](db::Database &) {
             lookup = std::make_unique<db::Query>(name);
             openLookup(*lookup);
         },
         [&](db::Database &) { lookup->fetchMore(500); }},
        {"transaction begins", [](db::Database &) {}, [](db::Database &c) { db::Transaction t(c); }},
        {"transaction commits",
         [&](db::Database &c) {
             transaction = std::make_unique<db::Transaction>(c);
             run(QStringLiteral("insert into sf_parent values (80)"), name);
         },
         [&](db::Database &) { transaction->commit(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<db::Database> component = ownComponent(name);
        c.before(*component);
        endSession(*component);
        expectError([&] { c.after(*component); }, lost);
        EXPECT_NO_THROW(lookup.reset());
        EXPECT_NO_THROW(transaction.reset());
        EXPECT_NO_THROW(component->close());
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from sf_parent where id = 80")), 0);
}

// Past the cache's limit the session's old plans are freed; the host has
// dropped them meanwhile, inside its own transaction, which must stay whole.
TEST_F(SessionFaultTest, FreeingPlansTheHostDroppedLeavesTheHostsTransactionWhole)
{
    const QString name = QStringLiteral("Cache_Base");
    std::unique_ptr<db::Database> component = ownComponent(name);
    const auto select = [&](int i) {
        db::Query q(name);
        q.setSql(QStringLiteral("select %1 from dual").arg(i));
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), i);
    };
    for (int i = 0; i < 500; ++i)
        select(i);
    QSqlQuery hostSide(component->connection());
    ASSERT_TRUE(hostSide.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(hostSide.exec(QStringLiteral("INSERT INTO sf_parent VALUES (90)")));
    ASSERT_TRUE(hostSide.exec(QStringLiteral("DEALLOCATE ALL")));
    // Somewhere in these the cache is full and forgets its plans.
    for (int i = 500; i < 1000; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_THROW(select(i));
    }
    ASSERT_TRUE(hostSide.exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sf_parent where id = 90")), 1);
}

// A session's plans are freed with the session: the component's own
// connection closing, the host giving its handle back.
TEST_F(SessionFaultTest, StatementCachesEndWithTheirSessions)
{
    const qsizetype before = db::StatementCache::sessionCount();
    {
        std::unique_ptr<db::Database> component = ownComponent(QStringLiteral("Own_Base"));
        run(QStringLiteral("select 1 from dual"), QStringLiteral("Own_Base"));
        EXPECT_EQ(db::StatementCache::sessionCount(), before + 1);
    }
    EXPECT_EQ(db::StatementCache::sessionCount(), before);

    const QString connectionName = QStringLiteral("handed-over");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        c.setDatabaseName(host().name());
        ASSERT_TRUE(c.open());
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(connectionName);
    {
        db::Database component(QStringLiteral("Handed_Base"));
        component.attach(handle);
        run(QStringLiteral("select 1 from dual"), QStringLiteral("Handed_Base"));
        EXPECT_EQ(db::StatementCache::sessionCount(), before + 1);
    }
    db::HandleRegistry::instance().unregisterConnection(handle);
    EXPECT_EQ(db::StatementCache::sessionCount(), before);
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

/*
 * Runs db::Query and db::Database against a live PostgreSQL and checks binding, typed reads,
 * transactions, errors and connection handles. The QueryTest cases start from a fresh three-row
 * qt_items table and a component attached to the host's connection. Statements go through the
 * library, while TestDatabase sets up state and reads results back past it in the same session.
 * Because that session is shared, a transaction or setting made by the host is seen by the
 * library, and each test has to end or restore what it changed.
 */
#include <support/testdatabase.h>
#include <support/walldates.h>

#include <base/walltime.h>
#include <db/database.h>
#include <db/databaseerror.h>
#include <db/handleregistry.h>
#include <db/query.h>

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using talvo::test::TestDatabase;

namespace {

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rebuilt before every test, since tests change the rows and one adds a column. Row 2 has
        // no timestamp and row 3 no name, which gives the tests a NULL of each kind, and counts
        // below start from these three rows.
        TestDatabase::instance().exec(QStringLiteral(
            "DROP TABLE IF EXISTS qt_items; "
            "CREATE TABLE qt_items (id numeric(10), name varchar(40), price numeric(15,2), at timestamp(0)); "
            "INSERT INTO qt_items VALUES (1, 'Alfa', 10.50, '2024-01-31 10:20:30'), "
            "(2, 'Beta', 0.05, NULL), (3, NULL, 1234.56, '2024-12-31 00:00:00')"));
        m_db.attach(TestDatabase::instance().hostHandle());
    }

    db::Database m_db{QStringLiteral("Data_Base")};
};

TEST_F(QueryTest, NamedParameterAppliesToEveryOccurrence)
{
    // The component is registered as "Data_Base"; the lookup ignores case, as do the parameter and
    // field names below.
    db::Query q(QStringLiteral("data_base"));
    q.setSql(QStringList{QStringLiteral("select id, name from qt_items"),
                         QStringLiteral(" where id = :id or id = :id + 1 order by id")});
    // :id stands twice in the statement but is one parameter. Set to 1, it selects id 1 and id 1 +
    // 1, so the rows are Alfa and Beta and then the end.
    ASSERT_EQ(q.params().size(), 1u);
    q.param(QStringLiteral("ID")).setInteger(1);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Alfa"));
    EXPECT_EQ(q.field(0).asInteger(), 1);
    q.next();
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("Beta"));
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, FieldsInColumnOrderWithTypedReads)
{
    db::Query q;
    q.setSql(QStringLiteral("select id, name, price, at from qt_items where id = :id"));
    q.param(QStringLiteral("id")).setFloat(3);
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("PRICE"),
                                           QStringLiteral("AT")}));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("name")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("price")).asString(), QStringLiteral("1234.56"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("price")).asFloat(), 1234.56);
    EXPECT_EQ(q.fieldByName(QStringLiteral("at")).asDateTime(), talvo::wallTime(QDate(2024, 12, 31)));
    EXPECT_THROW(q.fieldByName(QStringLiteral("missing")), db::DatabaseError);
}

// Values a double or a QTime alone would lose: a float's special values and
// small magnitudes, a time's offset.
TEST_F(QueryTest, FloatsAndTimesWithOffsetReadWhole)
{
    db::Query q;
    q.setSql(QStringLiteral("select cast('NaN' as float8), cast('Infinity' as float8), cast('-Infinity' as float4), "
                            "cast(1e-20 as float8), cast(-2.5e-7 as float4), cast('12:34:56+03' as timetz) from dual"));
    q.open();
    // NaN is not equal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(q.field(0).asFloat()));
    EXPECT_EQ(q.field(1).asFloat(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(q.field(2).asFloat(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(q.field(3).asFloat(), 1e-20);
    // Small numbers are written out without an exponent: 1e-20 becomes 19 zeros after the point
    // and then a 1. The time keeps its +03 offset, which a QTime has no place for.
    const QStringList expected = {QStringLiteral("NaN"),         QStringLiteral("Infinity"),
                                  QStringLiteral("-Infinity"),   QStringLiteral("0.00000000000000000001"),
                                  QStringLiteral("-0.00000025"), QStringLiteral("12:34:56+03")};
    for (int i = 0; i < int(expected.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(q.field(i).isNull());
        EXPECT_EQ(q.field(i).asString(), expected.at(i));
    }
}

TEST_F(QueryTest, EmptyTextBindsAsNullAndDatesKeepTheirTime)
{
    db::Query ins;
    ins.setSql(QStringLiteral("insert into qt_items (id, name, at) values (:id, :name, :at)"));
    ins.param(QStringLiteral("id")).setInteger(9);
    // An empty text is stored as NULL, as in Oracle, so the check below asks for "name is null"
    // and not for an empty string.
    ins.param(QStringLiteral("name")).setText(QString());
    ins.param(QStringLiteral("at")).setDateTime(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    ins.execSql();
    EXPECT_EQ(TestDatabase::instance()
                  .scalar(QStringLiteral("select count(*) from qt_items where id = 9 and name is null "
                                         "and at = '2023-05-06 07:08:09'"))
                  .toInt(),
              1);
}

// A date or timestamp keeps its fields whatever the local zone: read as a
// date, as a timestamp and as text, bound back, and read through a cursor.
TEST_F(QueryTest, DatesAndTimestampsAreWallTimesInEveryZone)
{
    for (const QByteArray &zone : talvo::test::brazilianZones()) {
        const talvo::test::LocalZone local(zone);
        for (const talvo::test::WallDate &d : talvo::test::wallDates()) {
            SCOPED_TRACE(zone.toStdString() + " " + d.text.toStdString());
            db::Query q;
            q.setSql(QStringLiteral("select cast(:at as timestamp(0)) at, cast(:at as date) dia, "
                                    "to_char(cast(:at as timestamp(0)), 'YYYY-MM-DD HH24:MI:SS') texto from dual"));
            q.param(QStringLiteral("at")).setDateTime(d.wall());
            // The same query runs first without and then with fetching on demand. The flag is set
            // before open(), and the value bound once above outlives close(), so both passes send
            // the same timestamp.
            for (const bool cursor : {false, true}) {
                q.setFetchOnDemand(cursor);
                q.open();
                // The server formats this text itself, so it shows what was really bound; the
                // reads that follow show what comes back. An error in both directions that
                // cancelled out would still be seen here.
                EXPECT_EQ(q.fieldByName(QStringLiteral("texto")).asString(), d.sql());
                EXPECT_EQ(q.fieldByName(QStringLiteral("at")).asDateTime(), d.wall());
                EXPECT_EQ(q.fieldByName(QStringLiteral("at")).asString(), d.sql());
                EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).value().toDate(), d.date);
                EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).asDateTime(), talvo::wallTime(d.date));
                q.close();
            }
        }
    }
}

TEST_F(QueryTest, DriverErrorCarriesStatementAndParameters)
{
    db::Query q;
    q.setSql(QStringLiteral("select nothing_here from qt_items where id = :id"));
    q.param(QStringLiteral("id")).setInteger(42);
    try {
        q.open();
        FAIL() << "expected an error";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nothing_here")));
        EXPECT_TRUE(e.details().contains(QStringLiteral(":id = 42")));
    }
}

TEST_F(QueryTest, TransactionsCommitAndRollBack)
{
    db::Query del;
    // One Query serves both transactions: its delete is undone by the rollback, which leaves 3
    // rows, and then kept by the commit, which leaves 2.
    del.setSql(QStringLiteral("delete from qt_items where id = 1"));
    m_db.startTransaction();
    EXPECT_TRUE(m_db.inTransaction());
    del.execSql();
    m_db.rollback();
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("select count(*) from qt_items")).toInt(), 3);
    m_db.startTransaction();
    del.execSql();
    m_db.commit();
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("select count(*) from qt_items")).toInt(), 2);
}

TEST_F(QueryTest, ClosingTheComponentClosesItsDataSetsButNotTheHost)
{
    db::Query q;
    q.setSql(QStringLiteral("select id from qt_items"));
    q.open();
    EXPECT_TRUE(q.isActive());
    m_db.close();
    // The query was never closed by itself: closing the component does it. The host's connection
    // stays open because the component was only attached to it.
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(m_db.isAttached());
    EXPECT_TRUE(TestDatabase::instance().hostConnection().isOpen());
}

TEST(HandleRegistryTest, UnknownOrForeignHandleIsRefusedAndStateKept)
{
    db::Database component(QStringLiteral("Data_Base"));
    const quint32 good = TestDatabase::instance().hostHandle();
    component.attach(good);
    // A refused handle must not disturb the one in use, so the old handle is checked again after
    // each failed attach.
    EXPECT_THROW(component.attach(0xDEAD), db::DatabaseError);
    EXPECT_EQ(component.handle(), good);

    // This handle is known to the registry but registered for the session "Other", while the
    // component is called "Data_Base": being registered is not enough, the session has to match
    // too.
    const quint32 foreign =
        db::HandleRegistry::instance().registerConnection(QStringLiteral("test-host"), QStringLiteral("Other"));
    try {
        component.attach(foreign);
        FAIL() << "a handle of another session must be refused";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("another session")) ||
                    e.message().contains(QStringLiteral("Other")));
    }
    EXPECT_EQ(component.handle(), good);
    // The registry is one instance for the whole process, so the entry would otherwise stay for
    // the tests that follow.
    db::HandleRegistry::instance().unregisterConnection(foreign);
}

TEST(SelfConnectionTest, ConnectsByItselfAndRunsTheHookOnce)
{
    db::Database component(QStringLiteral("Own_Base"));
    component.setParams({QStringLiteral("SERVER NAME=") + TestDatabase::instance().serverName(),
                         QStringLiteral("PASSWORD=not-a-real-secret")});
    int hookRuns = 0;
    component.setAfterConnect([&](db::Database &) { ++hookRuns; });
    db::Query q(QStringLiteral("OWN_BASE"));
    q.setSql(QStringLiteral("select 1 as one"));
    // Nothing called open() on the component or attached it: opening the query makes it connect
    // from its parameters. The second open() uses the same connection, so the hook count stays at
    // 1.
    q.open();
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ONE")).asInteger(), 1);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(component.isConnected());
    EXPECT_FALSE(component.isAttached());
}

TEST(SelfConnectionTest, FailedLoginNeverShowsThePassword)
{
    db::Database component(QStringLiteral("Bad_Base"));
    component.setParams({QStringLiteral("SERVER NAME=dbname=no_such_database_here"), QStringLiteral("USER NAME=nobody"),
                         QStringLiteral("PASSWORD=s3cr3t-value")});
    try {
        component.open();
        FAIL() << "expected a failed connection";
    } catch (const db::DatabaseError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("s3cr3t")));
        // The details are checked as well as the message, since they carry more, such as the
        // values of a statement's parameters.
        EXPECT_FALSE(e.details().contains(QStringLiteral("s3cr3t")));
    }
}

} // namespace

namespace {

TEST_F(QueryTest, FailedStatementInATransactionUndoesOnlyItself)
{
    db::Query ins;
    ins.setSql(QStringLiteral("insert into qt_items (id) values (:id)"));
    db::Query bad;
    bad.setSql(QStringLiteral("insert into qt_items (id) values ('not a number')"));
    m_db.startTransaction();
    ins.param(QStringLiteral("id")).setInteger(10);
    ins.execSql();
    // PostgreSQL refuses every further statement in a transaction after an error, up to a
    // rollback. The insert of 11 can succeed only because the failed statement alone was rolled
    // back, and 10 must survive that too.
    EXPECT_THROW(bad.execSql(), db::DatabaseError);
    ins.param(QStringLiteral("id")).setInteger(11);
    ins.execSql();
    m_db.commit();
    EXPECT_EQ(
        TestDatabase::instance().scalar(QStringLiteral("select count(*) from qt_items where id in (10, 11)")).toInt(),
        2);
}

TEST_F(QueryTest, FailingBlockLeavesNoneOfItsWork)
{
    db::Query block;
    // The DELETE works and the INSERT after it fails. No transaction was started here, so row 1 is
    // still there only if the block is undone as a whole.
    block.setSql(QStringLiteral("BEGIN DELETE qt_items WHERE id = 1; INSERT INTO qt_items (id) VALUES ('x'); END;"));
    EXPECT_THROW(block.execSql(), db::DatabaseError);
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("select count(*) from qt_items where id = 1")).toInt(), 1);
}

} // namespace

namespace {

// The host owns the transaction on the handle it handed over: the library
// works inside it under savepoints and never ends it.
TEST_F(QueryTest, HostTransactionIsSeenAndLeftToTheHost)
{
    TestDatabase &host = TestDatabase::instance();
    EXPECT_FALSE(m_db.inTransaction());
    // The BEGIN is sent past the library, which still has to see it: inTransaction() reports the
    // state of the session and not only what startTransaction() did.
    host.exec(QStringLiteral("BEGIN; INSERT INTO qt_items (id) VALUES (20)"));
    EXPECT_TRUE(m_db.inTransaction());
    EXPECT_THROW(m_db.startTransaction(), db::DatabaseError);

    db::Query block;
    block.setSql(QStringLiteral("BEGIN DELETE qt_items WHERE id = 1; INSERT INTO qt_items (id) VALUES (21); END;"));
    block.execSql();
    m_db.commit(); // not the library's transaction: nothing happens
    EXPECT_TRUE(m_db.inTransaction());
    host.exec(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(m_db.inTransaction());
    // The rollback takes away 20 and 21 and brings back row 1. Had the block or the commit() above
    // ended the transaction, its changes would show here.
    EXPECT_EQ(host.scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from qt_items")).toString(),
              QStringLiteral("1,2,3"));
}

// Learning how to type a statement's values (a NULL that nothing types, one
// name for a number and a text, a length) costs the host's open transaction
// nothing, on a statement's path and on a cursor's.
TEST_F(QueryTest, TypingValuesInsideTheHostsTransactionLeavesItUsable)
{
    TestDatabase &host = TestDatabase::instance();
    host.exec(QStringLiteral("BEGIN; INSERT INTO qt_items (id) VALUES (30)"));
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand);
        // The empty text is bound as NULL, so ":v is null" lets through all 4 rows, the three of
        // the table and the host's 30. With "2" only id 2 matches.
        for (const QString &value : {QString(), QStringLiteral("2")}) {
            db::Query q;
            q.setFetchOnDemand(onDemand);
            // The added condition changes the text and not the answer, so the first on-demand
            // round meets a statement the session has not seen yet.
            q.setSql(QStringLiteral("select count(*) from qt_items where (:v is null or id = :v or name = :v) "
                                    "and lpad('x', :n) = 'x'") +
                     (onDemand ? QStringLiteral(" and 1 = 1") : QString()));
            q.param(QStringLiteral("v")).setText(value);
            q.param(QStringLiteral("n")).setText(QStringLiteral("1"));
            q.open();
            EXPECT_EQ(q.field(0).asInteger(), value.isEmpty() ? 4 : 1);
        }
    }
    // COMMIT on a failed transaction rolls it back in PostgreSQL, so finding row 30 afterwards
    // proves that no error was left in it.
    host.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(host.scalar(QStringLiteral("select count(*) from qt_items where id = 30")).toInt(), 1);
}

TEST_F(QueryTest, FailingStatementLeavesTheHostTransactionUsable)
{
    TestDatabase &host = TestDatabase::instance();
    host.exec(QStringLiteral("BEGIN; INSERT INTO qt_items (id) VALUES (30)"));
    // Three ways to fail: a literal that is no number, a division by zero while rows are read, and
    // a block whose first insert had already worked.
    for (const char *bad :
         {"insert into qt_items (id) values ('not a number')", "select 1 / (id - id) from qt_items",
          "BEGIN INSERT INTO qt_items (id) VALUES (31); INSERT INTO qt_items (id) VALUES ('x'); END;"}) {
        SCOPED_TRACE(bad);
        db::Query q;
        q.setSql(QString::fromUtf8(bad));
        EXPECT_THROW(q.sql().first().startsWith(u's') ? q.open() : q.execSql(), db::DatabaseError);
    }
    db::Query message;
    message.setSql(QStringLiteral("select talvo.pkg_erro.mensagem_erro(:1) m from dual"));
    message.param(QStringLiteral("1")).setText(QStringLiteral("ORA-20001: Falhou"));
    message.open();
    EXPECT_EQ(message.field(0).asString(), QStringLiteral("Falhou"));
    // No savepoint is left behind: releasing one now fails.
    QSqlQuery release(host.hostConnection());
    // The failing RELEASE puts the transaction itself in error, so the host rolls back and inserts
    // 30 again in a new one before going on.
    EXPECT_FALSE(release.exec(QStringLiteral("RELEASE SAVEPOINT talvo_statement")));
    host.exec(QStringLiteral("ROLLBACK; BEGIN; INSERT INTO qt_items (id) VALUES (30)"));
    db::Query ok;
    ok.setSql(QStringLiteral("insert into qt_items (id) values (32)"));
    ok.execSql();
    host.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(host.scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from qt_items where id >= 30"))
                  .toString(),
              QStringLiteral("30,32"));
}

} // namespace

namespace {

// Statements are prepared once per session; a table changed under one, or
// prepared statements the host dropped, cost no error.
TEST_F(QueryTest, PreparedStatementsSurviveTableChangesAndTheirRemoval)
{
    auto columns = [] {
        db::Query q;
        q.setSql(QStringLiteral("select * from qt_items where id = :id"));
        q.param(QStringLiteral("id")).setInteger(1);
        q.open();
        return q.fieldCount();
    };
    EXPECT_EQ(columns(), 4);
    // PostgreSQL refuses to run a prepared statement whose result columns have changed, so the
    // statement has to be prepared again for "select *" to show the fifth column.
    TestDatabase::instance().exec(QStringLiteral("ALTER TABLE qt_items ADD COLUMN extra numeric"));
    EXPECT_EQ(columns(), 5);
    // This drops the session's prepared statements behind the library's back; the next run must
    // not fail on one that is gone.
    TestDatabase::instance().exec(QStringLiteral("DEALLOCATE ALL"));
    EXPECT_EQ(columns(), 5);
}

} // namespace

namespace {

// Values travel apart from the statement's text, so no setting of the host's
// session can make one part of the statement.
TEST_F(QueryTest, ValuesNeverBecomePartOfTheStatement)
{
    TestDatabase &host = TestDatabase::instance();
    host.exec(QStringLiteral("SET standard_conforming_strings = off"));
    struct Restore {
        ~Restore() { TestDatabase::instance().exec(QStringLiteral("SET standard_conforming_strings = on")); }
    } restore;
    // With the setting off, a backslash escapes the quote after it. Were the value pasted into the
    // text with its quote doubled, the first quote would be escaped, the second would end the
    // literal, and the insert would run. The listing at the end would then show a row 9.
    const QString value = QStringLiteral("x\\'; insert into qt_items values (9); --");

    db::Query update;
    update.setSql(QStringLiteral("update qt_items set name = :name where id = 1"));
    update.param(QStringLiteral("name")).setText(value);
    update.execSql();
    db::Query select;
    select.setSql(QStringLiteral("select id from qt_items where name = :name"));
    select.param(QStringLiteral("name")).setText(value);
    select.open();
    EXPECT_EQ(select.recordCount(), 1);

    EXPECT_EQ(host.scalar(QStringLiteral("select string_agg(id || ':' || coalesce(name, '-'), ',' order by id) "
                                         "from qt_items"))
                  .toString(),
              QStringLiteral("1:") + value + QStringLiteral(",2:Beta,3:-"));
}

TEST_F(QueryTest, NulInATextValueIsRefusedWithoutShowingTheValue)
{
    db::Query ins;
    ins.setSql(QStringLiteral("insert into qt_items (id, name) values (5, :name)"));
    // PostgreSQL text cannot hold a NUL. The part after it is what must not appear in the error,
    // which names only the parameter.
    ins.param(QStringLiteral("name")).setText(QStringLiteral("ab") + QChar(0) + QStringLiteral("segredo"));
    try {
        ins.execSql();
        FAIL() << "expected an error";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NUL"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral(":name"))) << e.what();
        EXPECT_FALSE((e.message() + e.details()).contains(QStringLiteral("segredo")));
    }
    EXPECT_EQ(TestDatabase::instance().scalar(QStringLiteral("select count(*) from qt_items")).toInt(), 3);
}

TEST_F(QueryTest, NulInTheStatementIsRefusedWithoutShowingTheStatement)
{
    db::Query q;
    q.setSql(QStringLiteral("select 'ab") + QChar(0) + QStringLiteral("segredo' from dual"));
    try {
        q.open();
        FAIL() << "expected an error";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NUL"))) << e.what();
        EXPECT_FALSE((e.message() + e.details()).contains(QStringLiteral("segredo")));
    }
}

TEST(LostConnectionTest, StatementsAfterTheServerEndedTheSessionSaySo)
{
    const QString name = QStringLiteral("lost-session");
    {
        // The block ends the life of this copy before removeDatabase() at the end, which Qt wants
        // called only when no copy of the connection is left.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setDatabaseName(TestDatabase::instance().name());
        ASSERT_TRUE(c.open());
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(name);
    {
        db::Database component(QStringLiteral("Lost_Base"));
        component.attach(handle);
        db::Query pid(QStringLiteral("Lost_Base"));
        pid.setSql(QStringLiteral("select pg_backend_pid() from dual"));
        pid.open();
        // Sent from the host's session. The second argument makes the server wait up to 10 seconds
        // for the other session to end, so the queries below cannot run before it is gone.
        ASSERT_TRUE(TestDatabase::instance()
                        .scalar(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid.field(0).asInteger()))
                        .toBool());
        // The first attempt discovers the loss and the second starts on a connection already known
        // to be dead; both must give the same message.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            db::Query q(QStringLiteral("Lost_Base"));
            q.setSql(QStringLiteral("select 1 from dual"));
            try {
                q.open();
                FAIL() << "expected an error";
            } catch (const db::DatabaseError &e) {
                EXPECT_EQ(e.message(), QStringLiteral("The connection to the database was lost"));
            }
        }
    }
    // The component and its queries are gone by now, so nothing still uses the handle when it is
    // taken out, nor the connection removed after it.
    db::HandleRegistry::instance().unregisterConnection(handle);
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// The stand-in host schema: the frame's statements, the session-private
// tables, Oracle's formats and messages, the role password, as the library
// meets them through db::Query.

#include "oraclestandin.h"

#include <support/walldates.h>

#include <frame/rotinas.h>

#include <base/finally.h>
#include <base/walltime.h>
#include <db/databaseerror.h>
#include <db/query.h>
#include <db/roleproof.h>
#include <db/translator/oracletranslator.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using talvo::test::OracleStandIn;
using talvo::test::TestDatabase;
using talvo::test::u8;

namespace {

// The test database is a copy of the template: the Oracle functions come
// first and dates read as day/month/year there too, through Qt's connection.
TEST_F(OracleStandIn, TemplateCopyAnswersWithOracleSettings)
{
    // PostgreSQL searches pg_catalog before everything else unless the path names it. Naming it
    // after oracle lets the oracle versions of to_char, upper and the like win over built-ins of
    // the same name.
    EXPECT_TRUE(scalar("SHOW search_path").toString().startsWith(QStringLiteral("oracle, pg_catalog")));
    // The same text read month first would be 3 May and come back as 2024-05-03, so the result
    // shows which order the session uses.
    EXPECT_EQ(scalar("SELECT '05/03/2024'::date::text").toString(), QStringLiteral("2024-03-05"));
}

// One query object sets the company and two later ones read it, first in a select list and then in
// a WHERE clause. The value must therefore live in the database session and not in the query that
// set it.
TEST_F(OracleStandIn, CurrentCompanyIsPerSessionAndReadFromDual)
{
    db::Query set;
    set.setSql(QStringLiteral("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;"));
    set.param(QStringLiteral("empresa")).setFloat(2);
    set.execSql();

    db::Query get;
    // Oracle lets a function without arguments be called without parentheses, while PostgreSQL
    // would take the bare name for a column. The statement works only if the library turns it into
    // a call before the server sees it.
    get.setSql(QStringLiteral("select TALVO.PKG_TALVO.Get_Empresa EMPRESA from dual"));
    get.open();
    EXPECT_EQ(get.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 2);

    // The doubled backslash is for C++. The server receives \x89504e47, the hex form of a bytea,
    // which makes the four bytes compared below.
    exec("UPDATE talvo_fis.empresa SET logotipo = '\\x89504e47' WHERE codigo_empresa = 2");
    db::Query logo;
    logo.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA")});
    logo.open();
    ASSERT_FALSE(logo.eof());
    EXPECT_EQ(logo.fieldByName(QStringLiteral("LOGOTIPO")).asBytes(), QByteArray::fromHex("89504e47"));
    exec("UPDATE talvo_fis.empresa SET logotipo = NULL WHERE codigo_empresa = 2");
}

// The computer's clock as a wall time.
QDateTime localWallTime()
{
    // The clock is read once, so date and time belong to the same instant. Two separate reads
    // could fall on either side of midnight and give a time a day off.
    const QDateTime now = QDateTime::currentDateTime();
    return talvo::wallTime(now.date(), now.time());
}

// SYSDATE is the server's wall time, whatever zone the session sets. The
// test cluster runs in the tests' zone, so it is the computer's wall time.
TEST_F(OracleStandIn, ServerClockUnderCaseSensitiveAliasWhateverTheSessionsZone)
{
    // The guard runs on each way out of the test, also when a query throws, so the zone set in the
    // loop does not stay on the session for later statements.
    const auto reset = talvo::finally([] { exec("RESET TIME ZONE"); });
    // The zones lie hours apart: Tokyo is nine hours ahead of UTC. A SYSDATE that followed the
    // session's zone could match the computer's clock in one of them but not in the others.
    for (const char *session : {"UTC", "Asia/Tokyo", "America/Sao_Paulo", "America/Rio_Branco"}) {
        SCOPED_TRACE(session);
        exec(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(session)).toUtf8().constData());
        db::Query q;
        // The quotes keep the capital D, which the server would otherwise fold to lower case. The
        // list of field names is compared exactly below.
        q.setSql(QStringLiteral("select sysdate \"Data\" from dual"));
        // The lower bound is taken before the query runs and the upper one after it, with a second
        // of slack on each side. The server's value has whole seconds, so the bound's milliseconds
        // are dropped below: a start at 10:00:05.700 gives 10:00:04.700 and then 10:00:04.000,
        // which a server time of 10:00:05 passes.
        const QDateTime before = localWallTime().addSecs(-1);
        q.open();
        EXPECT_EQ(q.fieldNames(), QStringList{QStringLiteral("Data")});
        const QDateTime server = q.fieldByName(QStringLiteral("Data")).asDateTime();
        EXPECT_EQ(server.time().msec(), 0);
        EXPECT_GE(server, before.addMSecs(-before.time().msec()));
        EXPECT_LE(server, localWallTime().addSecs(1));
    }
}

// TO_DATE keeps the fields written, also a time the session's zone skips or
// repeats.
TEST_F(OracleStandIn, ToDateKeepsTheWrittenTimeWhateverTheSessionsZone)
{
    const auto reset = talvo::finally([] { exec("RESET TIME ZONE"); });
    for (const char *session : {"UTC", "America/Sao_Paulo", "America/Rio_Branco"}) {
        exec(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(session)).toUtf8().constData());
        for (const talvo::test::WallDate &d : talvo::test::wallDates()) {
            SCOPED_TRACE(std::string(session) + " " + d.text.toStdString());
            db::Query q;
            // The text goes through TO_DATE and back in one statement, so a detour through a zoned
            // timestamp would show. When São Paulo's summer time began at midnight, 00:00 did not
            // exist there and such a detour would return 01:00.
            q.setSql(QStringLiteral("select to_char(to_date(:at, 'yyyy-mm-dd hh24:mi:ss'), "
                                    "'yyyy-mm-dd hh24:mi:ss') texto from dual"));
            // The value is bound as text, which leaves the conversion to TO_DATE on the server
            // instead of a date type on the client.
            q.param(QStringLiteral("at")).setText(d.sql());
            q.open();
            EXPECT_EQ(q.fieldByName(QStringLiteral("texto")).asString(), d.sql());
        }
    }
}

TEST_F(OracleStandIn, SessionTableReadInOrderAndDeleted)
{
    // The rows go in against their n_value order, so the order read below comes from the ORDER BY.
    // The third name contains the prefix but does not start with it: LIKE must leave it out of
    // both the select and the delete.
    exec("INSERT INTO talvo.talvo_session VALUES ('*BDE*LANGUAGE', 2, '3'), ('*BDE*SERVER NAME', 1, 'TALVO'), "
         "('X*BDE*OUTRO', 3, 'fica')");
    db::Query q(QStringLiteral("data_base"));
    q.setSql(QStringLiteral("select * from talvo.talvo_session where name like '*BDE*%' order by n_value"));
    q.open();
    QStringList lines;
    for (; !q.eof(); q.next())
        lines << q.fieldByName(QStringLiteral("NAME")).asString() + u'=' +
                     q.fieldByName(QStringLiteral("C_VALUE")).asString();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("*BDE*SERVER NAME=TALVO"), QStringLiteral("*BDE*LANGUAGE=3")}));

    db::Query del(QStringLiteral("data_base"));
    // Oracle allows DELETE without FROM, which PostgreSQL rejects, so this form tests the
    // translation as well as the pattern.
    del.setSql(QStringLiteral("delete talvo.talvo_session where name like '*BDE*%'"));
    del.execSql();
    EXPECT_EQ(scalar("SELECT string_agg(name, ',') FROM talvo.talvo_session").toString(),
              QStringLiteral("X*BDE*OUTRO"));
    exec("DELETE FROM talvo.talvo_session");
}

// Each row sends a text parameter into a numeric, a date or a character column, and the server
// must convert it by the session's rules. A date without a time becomes midnight, and 05/01/2025
// is 5 January because the day comes first.
TEST_F(OracleStandIn, ScratchListTakesTextInTheColumnsType)
{
    // The column member is a piece of SQL, not a bare name: it also closes the parenthesis that
    // the first line of the INSERT opens. The stored member is the text the server gives for the
    // value afterwards.
    struct Row {
        const char *column;
        QVariant value;
        const char *stored;
    };
    const std::vector<Row> rows = {
        {"NUMERO ) ", QStringLiteral("12"), "12"},
        {"NUMERO ) ", QStringLiteral("2.5"), "2.5"},
        {"NUMERO ) ", QStringLiteral("-2,5"), "-2.5"}, // the session's decimal character
        {"DATA )", QStringLiteral("31/12/2024"), "2024-12-31 00:00:00"},
        {"DATA )", QStringLiteral("05/01/2025 10:20:30"), "2025-01-05 10:20:30"},
        {"CARACTER ) ", u8("Ação"), "Ação"},
    };
    db::Query clear;
    clear.setSql(QStringLiteral("DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    clear.param(QStringLiteral("Chave")).setInteger(2);
    clear.execSql();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.stored);
        // The check below reads a single value for key 2, so the previous row has to go first. The
        // query is executed again with the :Chave bound before the loop.
        clear.execSql();
        db::Query ins;
        ins.setSql(QStringList{QStringLiteral("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , "), u8(r.column),
                               QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
        ins.param(QStringLiteral("CHAVE")).setInteger(2);
        ins.param(QStringLiteral("DADOS")).setText(r.value.toString());
        ins.execSql();
        // Each insert fills one of the three value columns, and coalesce picks that one.
        // trim_scale drops trailing zeros, so a numeric held as 2.50 would still compare as 2.5.
        const QString stored = scalar("SELECT coalesce(trim_scale(numero)::text, data::text, caracter) "
                                      "FROM talvo.clausula_in WHERE chave = 2")
                                   .toString();
        EXPECT_EQ(stored, u8(r.stored));
    }
    // A text that is no number under the session's characters is refused as
    // Oracle refuses it.
    db::Query ungrouped;
    // The point as grouping mark together with the decimal comma makes this text no number,
    // although 2.5 and -2,5 were each accepted above. The literal key 2 leaves :DADOS as the sole
    // parameter.
    ungrouped.setSql(QStringLiteral("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 2 , :DADOS )"));
    ungrouped.param(QStringLiteral("DADOS")).setText(QStringLiteral("1.234,5"));
    try {
        ungrouped.execSql();
        ADD_FAILURE() << "expected an error";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01722"))) << e.what();
    }
    db::Query list;
    // Key 2 still holds the last row of the loop, whose text went into CARACTER and left NUMERO
    // null, and the refused insert added nothing. The subquery thus returns one null, which equals
    // no company code, and the count is 0.
    list.setSql(u"select count(*) from talvo_fis.empresa where codigo_empresa in "
                "(SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 GROUP BY NUMERO)"_qs);
    list.open();
    EXPECT_EQ(list.field(0).asInteger(), 0);
    clear.execSql();
    EXPECT_EQ(scalar("SELECT count(*) FROM talvo.clausula_in WHERE chave = 2").toInt(), 0);
}

// Another session of the same database, as a second host would open it.
class OtherSession
{
public:
    // The connection name is fixed, so two objects of this class must not live at once: adding a
    // Qt connection under a name in use replaces the first. The local handle ends with the
    // constructor, and later calls look the connection up by name.
    OtherSession()
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setDatabaseName(TestDatabase::instance().name());
        EXPECT_TRUE(c.open());
    }
    ~OtherSession()
    {
        // The temporary handle is gone at the end of this statement. Qt wants no handle left in
        // use when a connection is removed, so closing and removing stay two steps. The false
        // keeps the lookup from opening the connection.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Returns the first column of the first row, or an invalid QVariant when the statement gives
    // no rows. A failing statement is recorded as a test failure but does not stop the caller.
    QVariant exec(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

private:
    const QString name = QStringLiteral("other-session");
};

// Two sessions use the same key in the same tables at the same time, and each must read, change
// and delete its own rows alone. The second half checks that the rows of an ended session
// disappear while those of the living one stay.
TEST_F(OracleStandIn, ScratchListAndSessionTableArePrivateToTheSession)
{
    auto insert = [](int value) {
        db::Query ins;
        ins.setSql(QStringList{QStringLiteral("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , "), QStringLiteral("NUMERO ) "),
                               QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
        ins.param(QStringLiteral("CHAVE")).setInteger(2);
        ins.param(QStringLiteral("DADOS")).setText(QString::number(value));
        ins.execSql();
    };
    auto ours = [] {
        db::Query list;
        // GROUP BY folds duplicates and ORDER BY 1 sorts by number, so the joined text can be
        // compared as a whole. A stray 2 from the other session would be folded away, but its 7
        // would show.
        list.setSql(QStringLiteral("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 GROUP BY NUMERO ORDER BY 1"));
        list.open();
        QStringList values;
        for (; !list.eof(); list.next())
            values << list.field(0).asString();
        return values.join(u',');
    };
    db::Query clear;
    clear.setSql(QStringLiteral("DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    clear.param(QStringLiteral("Chave")).setInteger(2);
    clear.execSql();
    for (int value : {1, 2, 3})
        insert(value);
    exec("INSERT INTO talvo.talvo_session VALUES ('*BDE*LANGUAGE', 1, '3')");
    {
        OtherSession other;
        EXPECT_EQ(other.exec(QStringLiteral("SELECT count(*) FROM talvo.clausula_in")).toInt(), 0);
        // The delete uses the key of this session's three rows and the second one has no condition
        // at all. Both must touch the other session's rows alone, which the comparisons below
        // confirm.
        other.exec(QStringLiteral("DELETE FROM talvo.clausula_in WHERE chave = 2; "
                                  "DELETE FROM talvo.talvo_session"));
        other.exec(QStringLiteral("INSERT INTO talvo.clausula_in (chave, numero) VALUES (2, 2), (2, 7)"));
        EXPECT_EQ(ours(), QStringLiteral("1,2,3"));
        EXPECT_EQ(other
                      .exec(QStringLiteral("SELECT string_agg(numero::text, ',' ORDER BY numero) "
                                           "FROM talvo.clausula_in WHERE chave = 2"))
                      .toString(),
                  QStringLiteral("2,7"));
        EXPECT_EQ(scalar("SELECT string_agg(name, ',') FROM talvo.talvo_session"), QStringLiteral("*BDE*LANGUAGE"));
    }
    // The other session's rows go once the server has seen it end, at the
    // first write of a later session.
    const QDeadlineTimer deadline(10000);
    // Starting at -1 makes the loop run at least once, and 0 means that nothing is left to remove.
    int left = -1;
    while (left != 0 && !deadline.hasExpired()) {
        // A fresh session is opened in each pass because the clean-up belongs to a session's first
        // write. Closing a connection returns before the server process has necessarily ended, so
        // one try may come too early. The new row has key 3 and stays out of the count for key 2.
        OtherSession later;
        later.exec(QStringLiteral("INSERT INTO talvo.clausula_in (chave, numero) VALUES (3, 1)"));
        // This reads the table that holds the rows of all sessions and leaves out this session's
        // own by its sessao value. What it counts are the rows 2 and 7 of the closed session.
        left = scalar("SELECT count(*) FROM talvo.clausula_in_dados "
                      "WHERE chave = 2 AND sessao <> current_setting('talvo.sessao_privada')")
                   .toInt();
    }
    EXPECT_EQ(left, 0);
    insert(4);
    EXPECT_EQ(ours(), QStringLiteral("1,2,3,4"));
    clear.execSql();
    // The key 3 rows belong to the sessions of the loop and are not visible here through
    // clausula_in, so they are deleted from the table with all sessions' rows.
    exec("DELETE FROM talvo.talvo_session; DELETE FROM talvo.clausula_in_dados WHERE chave = 3");
}

TEST_F(OracleStandIn, HeadCompanyOfBranchCompanyOrUnknownCode)
{
    // Each pair is a company code and the head expected for it: 2 and 4 are branches of 1, while 1
    // and 5 are their own heads. The unknown code 99 gives 0 and no error.
    const std::vector<std::pair<double, int>> cases = {{2, 1}, {4, 1}, {1, 1}, {5, 5}, {99, 0}};
    for (const auto &[code, head] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(frame::EmpresaMatriz(code), head);
    }
    // The name is stored in mixed case, as the format test below reads it, and comes back in
    // capitals with its accents kept.
    EXPECT_EQ(frame::NomeDaEmpresa(5), u8("JOÃO BATISTA DE ARAÚJO"));
}

TEST_F(OracleStandIn, OracleNumberAndDateFormats)
{
    struct Format {
        const char *expression;
        const char *expected;
    };
    // V shifts the decimal point: 1234.56 with two digits after it becomes 123456, and 0.05
    // becomes 005. FM drops the padding, while '09' without it keeps a blank for the sign. MONTH
    // is padded to nine characters, so MARÇO gets four blanks. A month after 31 January 2024 is 29
    // February, and 1 March 00:00 to 5 March 12:00 is 4.5 days.
    const std::vector<Format> formats = {
        {"to_char(1234.56, 'FM9999999999990V00')", "123456"},
        {"to_char(0.05, 'FM9999999999990V00')", "005"},
        {"to_char(1, 'FM9999999999990V00')", "100"},
        {"to_char(codigo_empresa, '09')", " 05"},
        {"to_char(to_date('31/01/2024', 'DD/MM/YYYY'), 'DDMMYYYY')", "31012024"},
        {"to_char(to_date('31/01/2024 10:20', 'DD/MM/YYYY HH24:MI'), 'YYYYMMDD HH24:MI')", "20240131 10:20"},
        {"to_char(to_date('05/03/2024', 'DD/MM/YYYY'), 'YYYY/MM')", "2024/03"},
        {"to_char(to_date('05/03/2024', 'DD/MM/YYYY'), 'MONTH') || '/ ' || '2024'", "MARÇO    / 2024"},
        {"to_char(trunc(to_date('05/03/2024 23:59', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI:SS')",
         "05/03/2024 00:00:00"},
        {"to_char(add_months(to_date('31/01/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "29/02/2024"},
        {"to_char(last_day(to_date('10/02/2023', 'DD/MM/YYYY')), 'DD/MM/YYYY')", "28/02/2023"},
        {"to_char(to_date('01/03/2024', 'DD/MM/YYYY') - 1, 'DD/MM/YYYY') || to_char(sysdate + 1 - sysdate)",
         "29/02/20241"},
        {"to_date('05/03/2024 12:00', 'DD/MM/YYYY HH24:MI') - to_date('01/03/2024', 'DD/MM/YYYY')", "4.5"},
        {"'a' || null || razao_social", "aJoão Batista de Araújo"},
        {"nvl(null, codigo_empresa) + 0.5", "5.5"},
        {"lpad(codigo_empresa, 3, '0') || rpad('x', 3, '.')", "005x.."},
        {"substr(razao_social, -6) || instr(razao_social, 'a', 1, 2)", "Araújo12"},
        {"upper(razao_social)", "JOÃO BATISTA DE ARAÚJO"},
        {"nvl(substr(razao_social, 30), 'vazio')", "vazio"},
        {"talvo.tira_acento(razao_social)", "Joao Batista de Araujo"},
    };
    // Null joins as empty text, so the name survives the concatenation, where PostgreSQL's own
    // operator would give null. The name has 22 characters: substr from 30 is null and NVL
    // replaces it, substr from -6 counts from the end, and the second plain 'a' is at position 12.
    // The final 1 of 29/02/20241 is sysdate + 1 - sysdate, joined as text.
    for (const Format &f : formats) {
        SCOPED_TRACE(f.expression);
        db::Query q;
        q.setSql(QStringLiteral("select ") + u8(f.expression) +
                 QStringLiteral(" v from talvo_fis.empresa where codigo_empresa = 5"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("V")).asString(), u8(f.expected));
    }

    // Values bound as floating-point numbers, as the library binds amounts.
    for (const auto &[value, expected] :
         std::vector<std::pair<double, const char *>>{{1234.56, "123456"}, {0.05, "005"}, {1, "100"}}) {
        db::Query q;
        q.setSql(QStringLiteral("select to_char(:valor, 'FM9999999999990V00') v from dual"));
        // A double holds 0.05 only approximately, while the literals above reach the server as
        // exact numerics. The format must still round to 005.
        q.param(QStringLiteral("valor")).setFloat(value);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("V")).asString(), u8(expected));
    }
}

// The stand-in's functions read their own literals alike whatever the
// session's standard_conforming_strings, from the first call of a fresh
// session on.
TEST_F(OracleStandIn, FunctionsAnswerAlikeUnderEitherStringSetting)
{
    // These calls go to the server through Qt without the library's translation, hence the schema
    // names. Oracle writes -0.25 without the zero. In '990D00' the value 12.5 gets one blank for
    // the sign and one for the unused hundreds, and D prints the session's comma. The last entry
    // counts the row of a call, to have a text to compare.
    const std::vector<std::pair<const char *, const char *>> calls = {
        {"oracle.to_char(-0.25)", "-.25"},
        {"oracle.to_char(0.5) || oracle.upper(-0.75)", ".5-.75"},
        {"oracle.to_char(' 12.5 '::text, '990D00')", "  12,50"},
        {"oracle.trunc(' 2.7 '::text)", "2"},
        {"oracle.to_number('1,5')", "1.5"},
        {"talvo.pkg_erro__mensagem_erro('ERROR:  ORA-20001: Falhou')", "Falhou"},
        {"(SELECT count(*) FROM (SELECT oracle.define_role_password('TALVO_SCS', 'x')) d)", "1"},
    };
    for (const char *setting : {"off", "on"}) {
        SCOPED_TRACE(setting);
        // The session is opened inside the loop and ends with each pass, so the second setting
        // also starts with functions that have not been called yet.
        OtherSession fresh;
        fresh.exec(QStringLiteral("SET standard_conforming_strings = ") + QLatin1StringView(setting));
        for (const auto &[call, expected] : calls) {
            SCOPED_TRACE(call);
            EXPECT_EQ(fresh.exec(QStringLiteral("SELECT ") + u8(call)).toString(), u8(expected));
        }
    }
    // The other sessions committed this role, so deleting it here clears it for the whole
    // database.
    exec("DELETE FROM oracle.role_password WHERE role_name = 'TALVO_SCS'");
}

// Sends the text through the server's message function and returns what a user would read. The
// parameter is named by the number 1, as the :1 in the statement.
QString userMessage(const QString &text)
{
    db::Query q;
    q.setSql(QStringLiteral("select talvo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.param(QStringLiteral("1")).setText(text);
    q.open();
    return q.fieldByName(QStringLiteral("mensagem")).asString();
}

// Only what the driver adds goes, where it adds it; a known error is known by
// its Oracle number at the start or by the state line, never by words inside
// the user's text.
TEST_F(OracleStandIn, UserMessageForAnErrorText)
{
    // The driver appends such a line to the server's message, with the SQLSTATE in parentheses.
    // P0001 is the state of an error raised by RAISE EXCEPTION without a code of its own.
    const QString state = QStringLiteral("\n(P0001) QPSQL: Unable to create query");
    // An ORA-20001 style number is cut off at the very start of the text, after the driver's ERROR
    // prefix. ORA-00001 and state 23505 both give the fixed duplicate message. The same words or
    // numbers further inside stay as written, as in the ORA-01400 and "duplicate key value" cases.
    const std::vector<std::pair<QString, const char *>> cases = {
        {u8("ORA-20001: Empresa não encontrada!"), "Empresa não encontrada!"},
        {u8("ERROR:  ORA-20002: Período fechado!") + state, "Período fechado!"},
        {u8("ORA-00001: unique constraint (TALVO.PK) violated"), "Registro já cadastrado!"},
        {u8("ERROR:  duplicate key value violates unique constraint \"empresa_pkey\"\n(23505) QPSQL: Unable to "
            "create query"),
         "Registro já cadastrado!"},
        {u8("Erro qualquer"), "Erro qualquer"},
        {u8("ERROR:  Lote bloqueado pelo usuário (ADMIN)") + state, "Lote bloqueado pelo usuário (ADMIN)"},
        {u8("Lote bloqueado pelo usuário (ADMIN)"), "Lote bloqueado pelo usuário (ADMIN)"},
        {u8("ERROR:  O campo ORA-01400 é obrigatório quando o tipo for 2") + state,
         "O campo ORA-01400 é obrigatório quando o tipo for 2"},
        {u8("ERROR:  Não repita: duplicate key value") + state, "Não repita: duplicate key value"},
        {u8("ERROR:  ORA-20003: Veja QPSQL: o manual") + state, "Veja QPSQL: o manual"},
        {u8("ERROR:  \nA mensagem está na segunda linha") + state, "A mensagem está na segunda linha"},
        {u8("\r\n  \r\nORA-20004: Terceira linha\r\n"), "ORA-20004: Terceira linha"},
        {u8("ORA-20005: Fim de linha do Windows\r\nORA-06512: at line 3\r\n"), "Fim de linha do Windows"},
        {u8("ERROR:  ") + state, "(P0001) QPSQL: Unable to create query"},
    };
    // Blank first lines are passed over, and a number after them is kept because it no longer
    // opens the text, as with ORA-20004. Of several filled lines the first is shown, which drops
    // ORA-06512. If nothing but the state line remains, that line is the message, so the user does
    // not get an empty one.
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(userMessage(text), u8(message));
    }
}

// The texts the driver really gives for the server's own errors and for a
// raised one.
TEST_F(OracleStandIn, UserMessageForTheDriversOwnTexts)
{
    // The row in filho refers to the row in pai, which sets up one breach for each constraint
    // below. Temporary tables belong to the session, so pai and filho stay taken as names until it
    // ends.
    for (const char *sql :
         {"CREATE TEMP TABLE pai (id int PRIMARY KEY)", "CREATE TEMP TABLE filho (id int NOT NULL REFERENCES pai)",
          "INSERT INTO pai VALUES (1)", "INSERT INTO filho VALUES (1)"}) {
        db::Query q;
        q.setSql(u8(sql));
        q.execSql();
    }
    // Deleting a referenced row and inserting one without its parent both carry SQLSTATE 23503.
    // Their two messages differ, so the state alone cannot decide between them and the rest of the
    // text has to.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"INSERT INTO pai VALUES (1)", "Registro já cadastrado!"},
        {"DELETE FROM pai", "Registro possui dependentes e não pode ser excluído!"},
        {"INSERT INTO filho VALUES (2)", "Registro relacionado não encontrado!"},
        {"INSERT INTO filho VALUES (NULL)", "Campo obrigatório não informado!"},
        {"DO $$ BEGIN RAISE EXCEPTION 'Lote bloqueado pelo usuário (ADMIN)'; END $$",
         "Lote bloqueado pelo usuário (ADMIN)"},
        {"DO $$ BEGIN RAISE EXCEPTION 'ORA-20001: Já existe: duplicate key value'; END $$",
         "Já existe: duplicate key value"},
    };
    for (const auto &[sql, message] : cases) {
        SCOPED_TRACE(sql);
        db::Query q;
        q.setSql(u8(sql));
        try {
            q.execSql();
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError &error) {
            // The statement failed outside a transaction block, so the session can run the query
            // inside userMessage at once. The message goes in exactly as the exception carries it.
            EXPECT_EQ(userMessage(error.message()), u8(message)) << error.message().toStdString();
        }
    }
}

TEST_F(OracleStandIn, RoleEnabledOnlyWithItsPasswordWhichNoTextShows)
{
    const QString password = QStringLiteral("s3nh4-teste");
    exec("SELECT oracle.define_role_password('TALVO_USER', 's3nh4-teste')");
    // The escape encoding leaves printable bytes readable, so a password stored as plain bytes
    // would be found here. In hex it would go unnoticed.
    EXPECT_FALSE(scalar("SELECT encode(salt, 'escape') || encode(stored_key, 'escape') FROM oracle.role_password")
                     .toString()
                     .contains(password));
    // The digest is tried below as if it were the password: knowing a plain hash of it must not
    // enable the role.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
    auto enabled = [] { return scalar("SELECT oracle.role_enabled('TALVO_USER')").toBool(); };

    // A setting of the session's own is no enabled role.
    exec("SELECT set_config('oracle.enabled_role', 'TALVO_USER', false)");
    EXPECT_FALSE(enabled());

    struct Attempt {
        QString sql;
        const char *error; // none: accepted
    };
    // The accepted attempt comes last. The role stays enabled once it is accepted, and after each
    // refusal the loop expects it to be off. The last entry also writes the role in lower case,
    // which must name the same role, and quotes the password because of its hyphen.
    const std::vector<Attempt> attempts = {
        {QStringLiteral("SET ROLE TALVO_USER IDENTIFIED BY senhaerrada"), "ORA-01979"},
        {QStringLiteral("SET ROLE TALVO_USER IDENTIFIED BY \"%1\"").arg(digest), "ORA-01979"},
        {QStringLiteral("SET ROLE TALVO_USER"), "ORA-01979"},
        {QStringLiteral("SET ROLE OUTRO_PAPEL IDENTIFIED BY x"), "ORA-01924"},
        {QStringLiteral("SET ROLE talvo_user IDENTIFIED BY \"%1\"").arg(password), nullptr},
    };
    for (const Attempt &a : attempts) {
        SCOPED_TRACE(a.error ? a.error : "accepted"); // never the statement: it holds the password
        // The translated text is what goes to the server, so neither password may appear in it.
        // "senha" catches the wrong one, senhaerrada, and the real one is compared whole.
        for (const db::TranslatedStatement &st : db::OracleTranslator::translate(a.sql))
            EXPECT_FALSE(st.sql.contains(password) || st.sql.contains(QStringLiteral("senha")));
        db::Query q;
        q.setSql(a.sql);
        try {
            q.execSql();
            EXPECT_EQ(a.error, nullptr);
        } catch (const db::DatabaseError &e) {
            // Message and details are joined because the Oracle number may stand in either, and
            // the wrong password and the digest must be in neither.
            const QString all = QString::fromUtf8(e.what()) + e.details();
            ASSERT_NE(a.error, nullptr) << all.toStdString();
            EXPECT_TRUE(all.contains(QString::fromLatin1(a.error))) << all.toStdString();
            EXPECT_FALSE(all.contains(QStringLiteral("senhaerrada")) || all.contains(digest));
        }
        EXPECT_EQ(enabled(), a.error == nullptr);
    }
    // What the server shows of the session's last statement holds no password.
    const QVariant pid = scalar("SELECT pg_backend_pid()");
    db::Query again;
    again.setSql(QStringLiteral("SET ROLE TALVO_USER IDENTIFIED BY \"%1\"").arg(password));
    again.execSql();
    OtherSession other;
    const QString shown =
        other.exec(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1").arg(pid.toInt())).toString();
    // This shows that the text found is the role check. Without it the next expectation would also
    // pass on an unrelated or empty text.
    EXPECT_TRUE(shown.contains(QStringLiteral("set_role"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(password));

    // Inside the host's transaction a refused password leaves it usable.
    exec("BEGIN");
    db::Query wrong;
    wrong.setSql(QStringLiteral("SET ROLE TALVO_USER IDENTIFIED BY senhaerrada"));
    // In PostgreSQL a failed statement normally aborts the open transaction, and further
    // statements are refused until it is rolled back. The query after this one succeeds only if
    // the refusal was contained. It also shows that a wrong password does not switch off the role
    // enabled before.
    EXPECT_THROW(wrong.execSql(), db::DatabaseError);
    EXPECT_TRUE(enabled());
    exec("COMMIT");
    exec("DELETE FROM oracle.role_password; DELETE FROM oracle.enabled_role");
}

// A challenge serves one answer: a wrong one uses it up, and an accepted one
// inside a transaction that is rolled back cannot be given again.
TEST_F(OracleStandIn, RoleChallengeServesOneAnswerWhateverTheTransaction)
{
    const QString role = QStringLiteral("TALVO_USER");
    const QString password = QStringLiteral("s3nh4-unica");
    exec("SELECT oracle.define_role_password('TALVO_USER', 's3nh4-unica')");
    const QSqlDatabase host = TestDatabase::instance().hostConnection();
    // Each call asks the server for a new challenge and computes the proof for it. The columns go
    // to roleProof in another order: column 1 is decoded from hex, column 2 is a number and column
    // 0 is passed on as received.
    auto rightAnswer = [&] {
        QSqlQuery challenge(host);
        EXPECT_TRUE(challenge.exec(QStringLiteral("SELECT * FROM oracle.role_challenge('TALVO_USER')")) &&
                    challenge.next());
        return db::roleProof(role, password, QByteArray::fromHex(challenge.value(1).toByteArray()),
                             challenge.value(2).toInt(), challenge.value(0).toByteArray());
    };
    // Returns whether the server accepted the proof. A refusal is an error of the statement, so a
    // false here stands for a failed exec.
    auto answer = [&](const QByteArray &proof) {
        QSqlQuery q(host);
        return q.exec(QStringLiteral("SELECT oracle.set_role('TALVO_USER', '%1')").arg(QString::fromLatin1(proof)));
    };
    auto enabled = [] { return scalar("SELECT oracle.role_enabled('TALVO_USER')").toBool(); };

    QByteArray proof = rightAnswer();
    // This answer has the usual 64 hex digits but does not match the challenge. The right proof
    // was computed before it and is refused on the next line because the challenge is already used
    // up.
    EXPECT_FALSE(answer(QByteArray(64, '0')));
    EXPECT_FALSE(answer(proof)) << "a second answer to one challenge";
    EXPECT_FALSE(enabled());

    proof = rightAnswer();
    exec("BEGIN");
    EXPECT_TRUE(answer(proof));
    // The rollback takes back the enabled role but must not take back the use of the challenge. If
    // it did, the same proof would be accepted again below.
    exec("ROLLBACK");
    EXPECT_FALSE(answer(proof)) << "replayed after a rollback";
    EXPECT_FALSE(enabled());

    // A new challenge with its own proof works, so the refusals above came from the used
    // challenges and not from a blocked role.
    EXPECT_TRUE(answer(rightAnswer()));
    EXPECT_TRUE(enabled());
    exec("DELETE FROM oracle.role_password; DELETE FROM oracle.enabled_role");
}

// The server's log while every statement is logged (a common setting while
// auditing): accepted and refused role checks leave no password in it, and
// what it shows of a check cannot enable the role again.
TEST_F(OracleStandIn, RolePasswordReachesNoServerLog)
{
    QFile log(qEnvironmentVariable("PGHOST") + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the server's log is not beside its socket (scripts/pgcluster.sh puts it there)";
    // Reading starts at the present end of the log, so text from earlier statements does not count
    // in the searches below.
    log.seek(log.size());
    // The password stands here as plain text, so this has to run before log_statement is switched
    // on. In the other order the search for the password would find this very statement.
    exec("SELECT oracle.define_role_password('TALVO_USER', 's3nh4-do-log')");
    exec("SET log_statement = 'all'");
    // The wrong password goes first, which makes the accepted answer the last one in the log. The
    // search further down relies on this order.
    for (const char *check :
         {"SET ROLE TALVO_USER IDENTIFIED BY errada-do-log", "SET ROLE TALVO_USER IDENTIFIED BY \"s3nh4-do-log\""}) {
        db::Query q;
        q.setSql(u8(check));
        try {
            q.execSql();
        } catch (const db::DatabaseError &) {
        }
    }
    ASSERT_TRUE(scalar("SELECT oracle.role_enabled('TALVO_USER')").toBool());
    // The process id sets this run's marker apart from those of other runs. The marker is logged
    // by the same session after the checks, so once it has been read, their lines have been read
    // too. Logging is switched off after it.
    const QString marker = QStringLiteral("end of role checks %1").arg(QCoreApplication::applicationPid());
    exec(("SELECT '" + marker.toStdString() + "'").c_str());
    exec("SET log_statement = 'none'");

    QString text;
    const QDeadlineTimer deadline(10000);
    // The log may be written with a delay, so the loop keeps adding what is new, with pauses of 20
    // ms, until the marker appears or ten seconds have passed.
    while (!text.contains(marker) && !deadline.hasExpired()) {
        text += QString::fromUtf8(log.readAll());
        if (!text.contains(marker))
            QThread::msleep(20);
    }
    ASSERT_TRUE(text.contains(marker));
    EXPECT_TRUE(text.contains(QStringLiteral("oracle.set_role"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("s3nh4-do-log")));
    EXPECT_FALSE(text.contains(QStringLiteral("errada-do-log")));

    // The accepted answer, as the log shows it, is no answer to anything now.
    QRegularExpressionMatch answer; // the last one shown, the accepted one
    // The server logs the parameters of a prepared statement beside it. The pattern takes the 64
    // hex digits sent as the second one, and running through all matches leaves the last.
    for (auto answers = QRegularExpression(QStringLiteral("parameters: \\$1 = 'TALVO_USER', \\$2 = '([0-9a-f]{64})'"))
                            .globalMatch(text);
         answers.hasNext();)
        answer = answers.next();
    ASSERT_TRUE(answer.hasMatch()) << text.toStdString();
    // The accepted check above left the role enabled. It is removed first, so that the final
    // expectation tells whether the repeated answer enabled it.
    exec("DELETE FROM oracle.enabled_role");
    QSqlQuery replay(TestDatabase::instance().hostConnection());
    EXPECT_FALSE(replay.exec(QStringLiteral("SELECT oracle.set_role('TALVO_USER', '%1')").arg(answer.captured(1))));
    EXPECT_TRUE(replay.lastError().text().contains(QStringLiteral("ORA-01979")));
    EXPECT_FALSE(scalar("SELECT oracle.role_enabled('TALVO_USER')").toBool());
    exec("DELETE FROM oracle.role_password; DELETE FROM oracle.enabled_role");
}

// Pending rows are recorded through the package, read back from the list and cleared by a block
// that mixes a package call with a plain delete. The pending rows are put in directly, in place of
// a posting that would produce them.
TEST_F(OracleStandIn, AccountingInconsistenciesRecordedListedAndCleared)
{
    exec("INSERT INTO talvo_fis.inconsistencia_contabil_pendente "
         "(codigo_empresa, data, chave, especie, documento, descricao_erro) VALUES "
         "(1, '2024-03-05', 10, 'NFE', '123', repeat('x', 300)), (1, '2024-03-04', 11, 'NFS', '9', 'Conta inválida')");
    db::Query record;
    // The lines are joined with nothing between them, so the block arrives as one line. The
    // semicolons and the leading blanks keep its words apart.
    record.setSql(QStringList{QStringLiteral("BEGIN"),
                              QStringLiteral("  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
                              QStringLiteral("END;")}
                      .join(QString()));
    record.execSql();

    db::Query list;
    // Here the list goes to setSql unjoined, and the lines have to stay separated: "contabilizacao
    // i" and "order by" run together would read "iorder by".
    list.setSql(
        QStringList{QStringLiteral("select i.*,"), QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                    QStringLiteral("  from talvo_fis.inconsistencia_contabilizacao i"),
                    QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"), QStringLiteral(" ")});
    list.open();
    ASSERT_EQ(list.recordCount(), 2);
    // The entry of 4 March comes first although it was inserted second, because the list is
    // ordered by date.
    EXPECT_EQ(list.fieldByName(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("9"));
    list.next();
    // The second row's error has 300 characters. The shortened column holds 250, while the one
    // from i.* still has the full length.
    EXPECT_EQ(list.fieldByName(QStringLiteral("DESCRICAO")).asString().size(), 250);
    EXPECT_EQ(list.fieldByName(QStringLiteral("DESCRICAO_ERRO")).asString().size(), 300);
    list.close();

    db::Query clear;
    clear.setSql(QStringList{
        QStringLiteral("BEGIN"), QStringLiteral("  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
        QStringLiteral("  DELETE TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")}
                     .join(QString()));
    clear.execSql();
    EXPECT_EQ(scalar("SELECT count(*) FROM talvo_fis.inconsistencia_contabilizacao").toInt(), 0);
    // The block's own DELETE names the other table, so emptying this one is the package's work.
    EXPECT_EQ(scalar("SELECT count(*) FROM talvo_fis.inconsistencia_contabil_pendente").toInt(), 0);
}

// A user without rows in usuario_empresa may use company 1. As soon as one row exists the rows
// become the full list: with company 5 entered, 1 is refused and 5 allowed. Deleting the row at
// the end lifts the restriction again.
TEST_F(OracleStandIn, CompanyPermissionFollowsTheUsersRows)
{
    const char *sql = "select talvo.permissao_empresa(codigo_empresa) from talvo_fis.empresa where codigo_empresa = ";
    EXPECT_EQ(scalar((std::string(sql) + "1").c_str()).toInt(), 1);
    exec("INSERT INTO talvo.usuario_empresa VALUES (session_user, 5)");
    EXPECT_EQ(scalar((std::string(sql) + "1").c_str()).toInt(), 0);
    EXPECT_EQ(scalar((std::string(sql) + "5").c_str()).toInt(), 1);
    exec("DELETE FROM talvo.usuario_empresa");
}

} // namespace

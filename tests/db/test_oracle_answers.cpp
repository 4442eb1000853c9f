// Oracle SQL whose answer on PostgreSQL would differ without a word: each
// construct, run through db::Query on the stand-in, gives Oracle's answer or
// a refusal that names it.

#include <support/testdatabase.h>

#include <db/database.h>
#include <db/databaseerror.h>
#include <db/query.h>

#include <QDate>

#include <gtest/gtest.h>

#include <optional>
#include <variant>

using talvo::test::TestDatabase;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// A type of its own rather than a bare string, because the variant in Answer needs two distinct
// alternatives: std::holds_alternative and std::get by type do not compile when both are const
// char pointers.
struct Refusal {
    const char *names; // the refusal's text names the construct
};

// The alternative held by expected decides the check: a plain text means the statement must run
// and give that text, a Refusal means it must throw. Results compare as text, so the written form
// counts too: ".5" and "0.5" are different answers.
struct Answer {
    const char *construct;
    const char *sql;
    // Names stand without the colon they have in the SQL. Each value goes through setFloat, so
    // even the whole numbers 0 and -1 are bound as floating point.
    std::vector<std::pair<const char *, double>> floats; // bound as floating point
    std::variant<const char *, Refusal> expected;        // first column of the first row, "" for none
};

// Most ROWNUM rows count in an outer query how many of the five demo companies the limit lets
// through: 2.5 gives 2 for both <= and <, while 30e-00000000001 is 3, so < leaves 2. 18/12/2026 is
// a Friday, so 'D' goes back to Sunday the 13th and 'IW' to Monday the 14th. Set operators run
// left to right: (1 union 2) intersect 2 is 2, where PostgreSQL alone would intersect first and
// return both 1 and 2.
const std::vector<Answer> answers = {
    {"ROWNUM after an aggregate", "select count(*) from talvo_fis.empresa where rownum <= 2", {}, Refusal{"rownum"}},
    {"ROWNUM after GROUP BY",
     "select tipo_pessoa from talvo_fis.empresa where rownum <= 1 group by tipo_pessoa",
     {},
     Refusal{"rownum"}},
    {"ROWNUM after DISTINCT",
     "select distinct tipo_pessoa from talvo_fis.empresa where rownum <= 1",
     {},
     Refusal{"rownum"}},
    {"ROWNUM counted in a subquery",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum <= 2)",
     {},
     "2"},
    {"UNION with a final ORDER BY sorts the whole",
     "select razao_social from talvo_fis.empresa where codigo_empresa = 5 and rownum = 1 union all "
     "select razao_social from talvo_fis.empresa where codigo_empresa = 1 and rownum = 1 order by 1",
     {},
     "Comercial Horizonte Ltda"},
    {"ROWNUM < :n with n = 0",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum < :n)",
     {{"n", 0}},
     "0"},
    {"ROWNUM <= :n with n = -1",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum <= :n)",
     {{"n", -1}},
     "0"},
    {"ROWNUM <= a number past any count of rows",
     "select count(*) from (select 1 from talvo_fis.empresa "
     "where rownum <= 1e300)",
     {},
     "5"},
    {"ROWNUM <= a number past a 64-bit integer",
     "select count(*) from (select 1 from talvo_fis.empresa "
     "where rownum <= 9.3e18)",
     {},
     "5"},
    {"ROWNUM <= a number with a long exponent",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum <= 3e0000000000)",
     {},
     "3"},
    {"ROWNUM <= a number with a long negative exponent",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum <= 100e-0000000001)",
     {},
     "5"},
    {"ROWNUM < a number with a long signed exponent",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum < 30e-00000000001)",
     {},
     "2"},
    {"ROWNUM <= a fraction", "select count(*) from (select 1 from talvo_fis.empresa where rownum <= 2.5)", {}, "2"},
    {"ROWNUM < a fraction", "select count(*) from (select 1 from talvo_fis.empresa where rownum < 2.5)", {}, "2"},
    {"ROWNUM < a fraction below one",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum < .5)",
     {},
     "0"},
    {"ROWNUM = one written with a fraction",
     "select count(*) from (select 1 from talvo_fis.empresa "
     "where rownum = 100e-2)",
     {},
     "1"},
    {"ROWNUM <= a negative number",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum <= -3)",
     {},
     "0"},
    {"ROWNUM <= :n past a 64-bit integer",
     "select count(*) from (select 1 from talvo_fis.empresa where rownum <= :n)",
     {{"n", 1e300}},
     "5"},
    {"an unterminated q'[ text", "select q'[abc from dual", {}, Refusal{"unterminated q'"}},
    {"an unterminated /* comment", "select 1 from dual /* where 1 = 0", {}, Refusal{"unterminated /* comment"}},
    {"integer division", "select 7/2 from dual", {}, "3.5"},
    {"an hour before a date",
     "select to_char(to_date('02/01/2024', 'DD/MM/YYYY') - 1/24, 'DD/MM/YYYY HH24:MI') from dual",
     {},
     "01/01/2024 23:00"},
    {"TO_DATE with RR, this century", "select to_char(to_date('05/03/24', 'DD/MM/RR'), 'YYYY') from dual", {}, "2024"},
    {"TO_DATE with RR, the last century",
     "select to_char(to_date('05/03/95', 'DD/MM/RR'), 'YYYY') from dual",
     {},
     "1995"},
    {"TO_DATE with RRRR",
     "select to_char(to_date('05/03/2024', 'DD/MM/RRRR'), 'DD/MM/YYYY') from dual",
     {},
     "05/03/2024"},
    {"TRUNC to the week's first day",
     "select to_char(trunc(to_date('18/12/2026', 'DD/MM/YYYY'), 'D'), 'DD/MM/YYYY') from dual",
     {},
     "13/12/2026"},
    {"TRUNC to the ISO week",
     "select to_char(trunc(to_date('18/12/2026', 'DD/MM/YYYY'), 'IW'), 'DD/MM/YYYY') from dual",
     {},
     "14/12/2026"},
    {"TRUNC to the century",
     "select to_char(trunc(to_date('18/12/2026', 'DD/MM/YYYY'), 'CC'), 'DD/MM/YYYY') from dual",
     {},
     "01/01/2001"},
    {"TRUNC with an unknown format", "select trunc(sysdate, 'XX') from dual", {}, Refusal{"ORA-01899"}},
    {"TRIM of blanks is NULL", "select nvl(trim('   '), 'vazio') from dual", {}, "vazio"},
    {"LTRIM and RTRIM of blanks are NULL", "select nvl(ltrim('  '), 'l') || nvl(rtrim('  '), 'r') from dual", {}, "lr"},
    {"UPPER of an empty result is NULL", "select nvl(upper(trim(' ')), 'vazio') from dual", {}, "vazio"},
    {"TRANSLATE removing everything is NULL", "select nvl(translate('bb', 'ab', 'a'), 'vazio') from dual", {}, "vazio"},
    {"CONCAT of NULLs is NULL", "select nvl(concat(null, null), 'vazio') from dual", {}, "vazio"},
    {"UPPER of a number is its text",
     "select upper(codigo_empresa) from talvo_fis.empresa where codigo_empresa = 1",
     {},
     "1"},
    {"LIKE on a number compares its text",
     "select count(*) from talvo_fis.empresa where codigo_empresa like '1%'",
     {},
     "1"},
    {"NOT LIKE on a number", "select count(*) from dual where 0.5 not like '.5'", {}, "0"},
    {"LIKE has no default escape", "select count(*) from dual where 'a\\b' like 'a\\b'", {}, "1"},
    {"LIKE with a concatenated pattern",
     "select count(*) from dual where 'C:\\temp' like '%' || ':\\t' || '%'",
     {},
     "1"},
    {"UPPER of a date is its text in the session's date format",
     "select upper(to_date('05/03/2024 10:30', 'DD/MM/YYYY HH24:MI')) from dual",
     {},
     "05/03/2024"},
    {"LIKE on a date compares its text",
     "select count(*) from dual where to_date('05/03/2024', 'DD/MM/YYYY') like '%03/2024'",
     {},
     "1"},
    {"a date concatenated with text", "select to_date('05/03/2024', 'DD/MM/YYYY') || '!' from dual", {}, "05/03/2024!"},
    {"TO_CHAR of a fraction below one", "select to_char(0.5) from dual", {}, ".5"},
    {"a negative fraction concatenated", "select -0.25 || 'x' from dual", {}, "-.25x"},
    {"G and D take the session's characters", "select to_char(1234.5, 'FM9G999D00') from dual", {}, "1.234,50"},
    {"INTERSECT after UNION, left to right",
     "select 1 from dual union select 2 from dual intersect select 2 from dual",
     {},
     "2"},
    {"MINUS then INTERSECT, left to right",
     "select count(*) from (select 1 from dual minus select 2 from dual intersect select 1 from dual)",
     {},
     "1"},
    {"a fraction bound where an integer is guessed",
     "select decode(:p, 1, 'um', 'outro') from dual",
     {{"p", 1.5}},
     "outro"},
    {"a fraction bound in arithmetic", "select :p + 1 from dual", {{"p", 1.5}}, "2.5"},
    {"PL/SQL IF", "BEGIN IF 1 = 1 THEN DELETE talvo.clausula_in; END IF; END;", {}, Refusal{"PL/SQL IF"}},
    {"PL/SQL assignment", "BEGIN x := 1; END;", {}, Refusal{":="}},
    {"PL/SQL DECLARE", "DECLARE x NUMBER; BEGIN NULL; END;", {}, Refusal{"PL/SQL DECLARE"}},
    {"PL/SQL EXCEPTION",
     "BEGIN DELETE talvo.clausula_in; EXCEPTION WHEN OTHERS THEN NULL; END;",
     {},
     Refusal{"PL/SQL EXCEPTION"}},
};

class OracleAnswers : public ::testing::Test
{
protected:
    // Runs once for the suite, not once per test, which is enough because the tests here only read
    // the companies.
    static void SetUpTestSuite()
    {
        // The binary's other suite may have loaded the demo companies already.
        if (TestDatabase::instance().scalar(QStringLiteral("select count(*) from talvo_fis.empresa")).toInt() == 0)
            TestDatabase::instance().loadFile(QStringLiteral("hostdb/demo/10_core_demo.sql"));
    }
    // GoogleTest builds a new fixture object for each test, so m_db is new each time and has to be
    // attached again before a query opens. The queries name no database and run through this
    // component.
    void SetUp() override { m_db.attach(TestDatabase::instance().hostHandle()); }

    db::Database m_db{QStringLiteral("Data_Base")};
};

TEST_F(OracleAnswers, EachConstructAnswersAsOracleOrIsRefusedByName)
{
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.construct);
        db::Query q;
        q.setSql(u8(a.sql));
        for (const auto &[name, value] : a.floats)
            q.param(u8(name)).setFloat(value);
        // The first letter is enough for this table: its blocks start with BEGIN or DECLARE in
        // capitals, its queries with a lower-case select. The test is case-sensitive, so a block
        // added in lower case would be opened as a query.
        const bool isBlock = q.sql().first().startsWith(u'B') || q.sql().first().startsWith(u'D');
        try {
            if (isBlock) {
                q.execSql();
            } else {
                q.open();
            }
            // Reached only when nothing was thrown. ASSERT leaves the test function at once, so
            // std::get below is never asked for the alternative that is not held; the rows after a
            // failing one are then not run.
            ASSERT_TRUE(std::holds_alternative<const char *>(a.expected)) << "accepted, expected a refusal";
            const QString expected = u8(std::get<const char *>(a.expected));
            if (!isBlock) {
                // A null QString equals an empty one in Qt, so a result without rows matches an
                // expected "". A block has no field to read.
                EXPECT_EQ(q.eof() ? QString() : q.field(0).asString(), expected);
            }
        } catch (const db::DatabaseError &e) {
            // The same guard for the other direction: an error on a row that expects an answer
            // ends the test and shows the error's text.
            ASSERT_TRUE(std::holds_alternative<Refusal>(a.expected)) << e.what();
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).contains(u8(std::get<Refusal>(a.expected).names), Qt::CaseInsensitive))
                << e.what();
        }
    }
}

// Values bound as the host binds them: integers, texts and NULLs, also where
// PostgreSQL alone would type them otherwise than Oracle does.
TEST_F(OracleAnswers, BoundValuesAnswerAsOracle)
{
    using Bound = std::variant<qint64, const char *, std::nullptr_t>;
    struct Case {
        const char *sql;
        std::vector<std::pair<const char *, Bound>> values;
        const char *expected;
    };
    // The same parameter may meet a number in one place and a text in another, as in
    // codigo_empresa = :v or razao_social = :v. The text "1,5" is read as the number 1.5 with a
    // decimal comma: no id equals it, and only id 1 is below it. The last two rows outgrow the
    // integer types: 1073741824 * 2 is one more than a 32-bit integer holds, and 4294967296
    // squared is 2 to the 64th.
    const std::vector<Case> cases = {
        {"select count(*) from talvo_fis.empresa where (:v is null or razao_social = :v)", {{"v", nullptr}}, "5"},
        {"select count(*) from talvo_fis.empresa where (:v is null or razao_social = :v)",
         {{"v", "Comercial Horizonte Ltda"}},
         "1"},
        {"select count(*) from talvo_fis.empresa where (:v is null or codigo_empresa = :v)", {{"v", "5"}}, "1"},
        {"select count(*) from talvo_fis.empresa where (:v is null or codigo_empresa = :v)", {{"v", nullptr}}, "5"},
        {"select count(*) from dual where :v is null", {{"v", "x"}}, "0"},
        {"select count(*) from talvo_fis.empresa where codigo_empresa = :v or razao_social = :v", {{"v", "5"}}, "1"},
        {"select count(*) from talvo_fis.empresa where codigo_empresa in (:a, :b) and :a is not null",
         {{"a", qint64(1)}, {"b", "5"}},
         "2"},
        {"select count(*) from (select 1 id from dual union all select 2 from dual) t where id = :v",
         {{"v", "1,5"}},
         "0"},
        {"select count(*) from (select 1 id from dual union all select 2 from dual) t where id < :v",
         {{"v", "1,5"}},
         "1"},
        {"select count(*) from (select 1 id from dual union all select 2 from dual) t where id = :v",
         {{"v", "2"}},
         "1"},
        {"select lpad('7', :n, '0') from dual", {{"n", "3"}}, "007"},
        {"select lpad('7', :n, '0') from dual", {{"n", qint64(3)}}, "007"},
        {"select :n * 2 from dual", {{"n", qint64(1073741824)}}, "2147483648"},
        {"select :n * :n from dual", {{"n", qint64(4294967296)}}, "18446744073709551616"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        db::Query q;
        q.setSql(u8(c.sql));
        for (const auto &[name, value] : c.values) {
            db::Param &p = q.param(u8(name));
            if (const auto *integer = std::get_if<qint64>(&value))
                p.setInteger(*integer);
            else if (const auto *text = std::get_if<const char *>(&value))
                p.setText(u8(*text));
            else
                p.setNull();
        }
        // An error is recorded with ADD_FAILURE, which does not leave the function, so the
        // remaining cases still run.
        try {
            q.open();
            EXPECT_EQ(q.field(0).asString(), u8(c.expected));
        } catch (const db::DatabaseError &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// An integer read from a numeric column is exact past a double's 53 bits.
TEST_F(OracleAnswers, IntegersReadExactly)
{
    db::Query q;
    // 9007199254740993 is 2 to the 53rd plus 1, the first whole number a double cannot hold: read
    // through one it would come back as 9007199254740992. The second column adds a scale of zeros,
    // and the third reaches the same number by arithmetic on a bound value.
    q.setSql(QStringLiteral("select 9007199254740993, -9007199254740993.000, :n + 1, 2.5 from dual"));
    q.param(QStringLiteral("n")).setInteger(9007199254740992);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(q.field(1).asInteger(), Q_INT64_C(-9007199254740993));
    EXPECT_EQ(q.field(2).asInteger(), Q_INT64_C(9007199254740993));
    // A fraction is rounded, with the half going up: both truncation and rounding to even would
    // give 2 here.
    EXPECT_EQ(q.field(3).asInteger(), 3);
}

// One name in more places than the protocol has parameters travels once.
TEST_F(OracleAnswers, NameInManyPlacesIsOneValue)
{
    // The protocol counts parameters in 16 bits, so 65535 is the most one statement can carry and
    // 70000 separate ones would not fit. The one setInteger call below gives all the places their
    // value.
    QStringList places(70000, QStringLiteral(":v"));
    db::Query q;
    q.setSql(QStringLiteral("select count(*) from dual where 7 in (") + places.join(u',') + u')');
    q.param(QStringLiteral("v")).setInteger(7);
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("1"));
}

// A statement's literals mean what the session's settings say when it runs,
// also after it was prepared under others.
TEST_F(OracleAnswers, LiteralsReadUnderTheSettingsInForce)
{
    // The settings belong to the session that the other tests share. A destructor puts them back
    // even when run() throws halfway through the list.
    struct Restore {
        ~Restore()
        {
            TestDatabase::instance().exec(
                QStringLiteral("SET DateStyle = 'ISO, DMY'; SET standard_conforming_strings = on"));
        }
    } restore;
    auto run = [] {
        // Each call builds a new Query with the same text, so from the second setting on the
        // session meets a statement it has already run under different settings.
        db::Query q;
        q.setSql(QStringLiteral("select to_char(cast('01/02/2025' as date), 'YYYY-MM-DD') || length('a\\b') "
                                "from dual"));
        q.open();
        return q.field(0).asString();
    };
    // The answer is the date followed by the length of the literal: 2025-02-01 and 3 give
    // "2025-02-013". With standard_conforming_strings off, \b is an escape for one character and
    // the length falls to 2. Settings add up from row to row, so the order matters: the third row
    // still reads the date as month first, which gives 2025-01-02 and 2.
    const std::vector<std::pair<const char *, const char *>> settings = {
        {"SET DateStyle = 'ISO, DMY'", "2025-02-013"},
        {"SET DateStyle = 'ISO, MDY'", "2025-01-023"},
        {"SET standard_conforming_strings = off", "2025-01-022"},
        {"SET DateStyle = 'ISO, DMY'; SET standard_conforming_strings = on", "2025-02-013"},
    };
    for (const auto &[setting, expected] : settings) {
        SCOPED_TRACE(setting);
        TestDatabase::instance().exec(u8(setting));
        EXPECT_EQ(run(), u8(expected));
    }
}

// Parentheses nest as deep as any statement needs; deeper ones are refused
// with a clear error, however deep, before the stack runs out.
TEST_F(OracleAnswers, NestingBeyondTheLimitIsRefusedAtAnyDepth)
{
    // 1000 and 1001 stand on either side of the limit; the larger depths check that the refusal
    // itself does not need stack in proportion to the nesting.
    for (int depth : {1000, 1001, 20000, 200000}) {
        SCOPED_TRACE(depth);
        db::Query q;
        q.setSql(QStringLiteral("select ") + QString(depth, u'(') + u'7' + QString(depth, u')') +
                 QStringLiteral(" from dual"));
        try {
            q.open();
            // Both outcomes share one loop body. Getting here at any depth but 1000 means a
            // statement was accepted that should be refused, and the check in the handler catches
            // the opposite, a refusal at 1000.
            EXPECT_EQ(depth, 1000);
            EXPECT_EQ(q.field(0).asInteger(), 7);
        } catch (const db::DatabaseError &e) {
            EXPECT_GT(depth, 1000);
            EXPECT_EQ(e.message(), QStringLiteral("The statement nests parentheses more than 1000 levels deep"));
        }
    }
}

TEST_F(OracleAnswers, ColumnNamesAsOracleReturnsThem)
{
    // A plain column gives its name in capitals without the table alias, a quoted alias keeps its
    // case, and an expression gives its own text in capitals without blanks, so that even the
    // literal 'x' becomes 'X'. A UNION takes the names of its first branch.
    const std::vector<std::pair<const char *, QStringList>> cases = {
        {"select codigo_empresa, e.razao_social, tipo_pessoa tipo, 1 as \"Um\" from talvo_fis.empresa e",
         {u8("CODIGO_EMPRESA"), u8("RAZAO_SOCIAL"), u8("TIPO"), u8("Um")}},
        {"select count(*), max(codigo_empresa) + 1, nvl(null, 'x') from talvo_fis.empresa",
         {u8("COUNT(*)"), u8("MAX(CODIGO_EMPRESA)+1"), u8("NVL(NULL,'X')")}},
        {"select * from talvo_fis.filial", {u8("CODIGO_EMPRESA"), u8("CODIGO_EMPRESA_FILIAL"), u8("ATIVO")}},
        {"select distinct tipo_pessoa from talvo_fis.empresa union select 'X' from dual", {u8("TIPO_PESSOA")}},
    };
    for (const auto &[sql, names] : cases) {
        SCOPED_TRACE(sql);
        db::Query q;
        q.setSql(u8(sql));
        q.open();
        EXPECT_EQ(q.fieldNames(), names);
    }
}

} // namespace

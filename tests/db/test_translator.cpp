// The translator's rules, a table each: the text and parameters a statement
// becomes, and its first value when the stand-in runs it.

#include "oraclestandin.h"

#include <db/databaseerror.h>
#include <db/query.h>
#include <db/translator/oracletranslator.h>

#include <gtest/gtest.h>

#include <optional>

using talvo::test::OracleStandIn;
using talvo::test::u8;

// googletest finds this overload by argument-dependent lookup, so it stands in the global
// namespace beside QString; inside the unnamed namespace below it would not be found. The quotes
// make an empty text or a trailing blank visible in a failure message, which matters here because
// many translations end in a blank.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Picks the setter from the type stored in the variant, so a case chooses the parameter's type by
// how it writes the literal: 77 binds as an integer, 3.0 as a float, a QDateTime as a date. Every
// other type, an invalid variant included, goes through toString() and binds as text.
void bindValue(db::Param &p, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        p.setInteger(v.toLongLong());
        break;
    case QMetaType::Double:
        p.setFloat(v.toDouble());
        break;
    case QMetaType::QDateTime:
        p.setDateTime(v.toDateTime());
        break;
    default:
        p.setText(v.toString());
        break;
    }
}

// ---- Cases ------------------------------------------------------------------

struct TranslationCase {
    const char *oracle;
    // Compared in order. A block may give several texts, and an empty list means that the
    // translation yields no statement at all.
    std::vector<const char *> postgres; // one text per statement sent
    // Names of all the statements in one flat list, one entry per placeholder, so a name used
    // twice is listed twice.
    std::vector<const char *> parameters;
    // One entry per distinct name, even where `parameters` repeats it: {"c", 77} serves both uses
    // of :c.
    std::vector<std::pair<const char *, QVariant>> bind;
    // A QString() here is a set value that expects an empty first column; only std::nullopt skips
    // the row check.
    std::optional<QString> firstValue; // first column of the first row; none: run as a statement
};

// Every rule's cases: the translation, then the statement run on the stand-in.
class TranslatorRule : public OracleStandIn
{
protected:
    // Tests each case twice: the translator's output is compared as text, then the Oracle
    // statement goes through db::Query. Failed comparisons and database errors are recorded and
    // the loop goes on; only a missing row ends the whole table.
    static void check(const std::vector<TranslationCase> &cases)
    {
        for (const TranslationCase &c : cases) {
            // All cases fail on the same source lines, so the Oracle text in the trace is what
            // tells them apart.
            SCOPED_TRACE(c.oracle);
            const QString oracle = u8(c.oracle);

            QStringList expectedParams;
            for (const char *p : c.parameters)
                expectedParams << u8(p);
            QStringList sql;
            QStringList params;
            // Flattens the parameters of all statements in sending order, so the comparison does
            // not show which statement a name belongs to.
            for (const db::TranslatedStatement &st : db::OracleTranslator::translate(oracle)) {
                sql << st.sql;
                params << st.parameters;
            }
            QStringList expectedSql;
            for (const char *s : c.postgres)
                expectedSql << u8(s);
            EXPECT_EQ(sql, expectedSql);
            EXPECT_EQ(params, expectedParams);

            // The query receives the Oracle text, not the `sql` compared above, so this run does
            // not depend on the earlier comparison having passed.
            db::Query q;
            q.setSql(oracle);
            for (const auto &[name, value] : c.bind)
                bindValue(q.param(u8(name)), value);
            try {
                if (c.firstValue) {
                    q.open();
                    // Must come before the read of field 0, which needs a row. Being an ASSERT, it
                    // returns from check() and skips the remaining cases.
                    ASSERT_FALSE(q.eof());
                    EXPECT_EQ(q.field(0).asString(), *c.firstValue);
                } else {
                    q.execSql();
                }
            } catch (const db::DatabaseError &e) {
                // Caught per case, so a statement the server refuses fails under its own trace and
                // the following cases still run.
                ADD_FAILURE() << e.what();
            }
        }
    }
};

// A schema.package.routine name becomes schema.package__routine, and a call without an argument
// list gains "()". An existing list is kept, even with a blank before its parenthesis.
TEST_F(TranslatorRule, PackageRoutines)
{
    check({
        {"select TALVO.PKG_TALVO.Get_Empresa EMPRESA from dual",
         {"select TALVO.PKG_TALVO__Get_Empresa() EMPRESA "},
         {},
         {},
         QString()},
        {"SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA",
         {"SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO__GET_EMPRESA()"},
         {},
         {},
         std::nullopt},
        {"select talvo.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {"select talvo.pkg_erro__mensagem_erro(?) mensagem "},
         {"1"},
         {{"1", u8("ORA-20001: Empresa não encontrada!")}},
         u8("Empresa não encontrada!")},
        {"select talvo.pkg_erro.mensagem_erro (:1) from dual",
         {"select talvo.pkg_erro__mensagem_erro (?) "},
         {"1"},
         {{"1", QStringLiteral("x")}},
         QStringLiteral("x")},
    });
}

// No first value is expected, since it would change with the clock.
TEST_F(TranslatorRule, Sysdate)
{
    check({
        {"select sysdate \"Data\" from dual", {"select sysdate() \"Data\" "}, {}, {}, std::nullopt},
    });
}

// Oracle treats an empty string as null, PostgreSQL does not. Trimming three blanks gives '',
// which NULLIF turns into null so that nvl falls through to 'vazio'.
TEST_F(TranslatorRule, Trim)
{
    check({
        {"select nvl(trim('   '), 'vazio') v from dual",
         {"select nvl(NULLIF(TRIM('   '), ''), 'vazio') v "},
         {},
         {},
         QStringLiteral("vazio")},
    });
}

// The double blank before EXCEPT is what remains once "from dual" is cut out.
TEST_F(TranslatorRule, Minus)
{
    check({
        {"select 1 from dual minus select 2 from dual", {"select 1  EXCEPT select 2 "}, {}, {}, QStringLiteral("1")},
    });
}

// DECODE counts two nulls as equal, hence IS NOT DISTINCT FROM: with "=", decode(null, null,
// 'nulo', 'outro') would end in the ELSE branch. An unpaired last argument becomes the ELSE.
TEST_F(TranslatorRule, Decode)
{
    check({
        {"select decode(tipo_pessoa, 'F', 'Física', 'J', 'Jurídica', 'Outra') from talvo_fis.empresa "
         "where codigo_empresa = 5",
         {"select CASE WHEN (tipo_pessoa) IS NOT DISTINCT FROM ('F') THEN 'Física' WHEN (tipo_pessoa) IS NOT DISTINCT "
          "FROM ('J') THEN 'Jurídica' ELSE 'Outra' END from talvo_fis.empresa where codigo_empresa = 5"},
         {},
         {},
         u8("Física")},
        {"select decode(null, null, 'nulo', 'outro') from dual",
         {"select CASE WHEN (null) IS NOT DISTINCT FROM (null) THEN 'nulo' ELSE 'outro' END "},
         {},
         {},
         QStringLiteral("nulo")},
    });
}

// When dual is the only source and unaliased, its FROM clause is dropped, as a PostgreSQL SELECT
// without FROM yields one row; count(*) is then 1, and 1 + 1 gives the 2 below. With an alias or
// beside another table it becomes a one-row subquery that supplies the column dummy.
TEST_F(TranslatorRule, Dual)
{
    check({
        {"SELECT 7 X FROM TALVO.DUAL WHERE 1 = 1", {"SELECT 7 X  WHERE 1 = 1"}, {}, {}, QStringLiteral("7")},
        {"select d.dummy from dual d", {"select d.dummy from (SELECT 'X' AS dummy) d"}, {}, {}, QStringLiteral("X")},
        {"select dummy from dual, talvo_fis.empresa where codigo_empresa = 5",
         {"select dummy from (SELECT 'X' AS dummy) dual, talvo_fis.empresa where codigo_empresa = 5"},
         {},
         {},
         QStringLiteral("X")},
        {"select count(*) from (select 1 x from dual) t",
         {"select count(*) from (select 1 x ) t"},
         {},
         {},
         QStringLiteral("1")},
        {"select (select count(*) from dual) + 1 n from dual",
         {"select (select count(*) ) + 1 n "},
         {},
         {},
         QStringLiteral("2")},
    });
}

// Oracle lets a subquery in FROM go unnamed, so the translator supplies subq_1. A subquery that
// already has an alias keeps it, as "t" does in the Dual cases.
TEST_F(TranslatorRule, SubqueryAliases)
{
    check({
        {"select e.razao_social from talvo_fis.empresa e join (select codigo_empresa_filial c from talvo_fis.filial "
         "where ativo = 0) on c = e.codigo_empresa",
         {"select e.razao_social from talvo_fis.empresa e join (select codigo_empresa_filial c from talvo_fis.filial "
          "where ativo = 0) subq_1 on c = e.codigo_empresa"},
         {},
         {},
         QStringLiteral("Comercial Horizonte Ltda - Filial Sorocaba")},
        {"select count(*) from talvo_fis.empresa, (select 1 from dual)",
         {"select count(*) from talvo_fis.empresa, (select 1 ) subq_1"},
         {},
         {},
         QStringLiteral("5")},
    });
}

TEST_F(TranslatorRule, Rownum)
{
    // The condition leaves WHERE, which disappears if nothing else is in it, and a LIMIT closes
    // the same query block. "<= 2" and "< 3" both give 2; "= 2" gives 0, because Oracle numbers
    // rows as it accepts them and no row can be second before a first. A bound limit is floored
    // and held between 0 and the largest bigint: 2.7 gives 2, and -1 or null gives 0. Branches of
    // a union are parenthesised so that each keeps its own LIMIT: 1 + 2 rows make 3.
    check({
        {" select codigo_empresa from ( \n select codigo_empresa from talvo_fis.filial where codigo_empresa_filial = "
         ":codigo_empresa \n union all \n select codigo_empresa from talvo_fis.empresa where codigo_empresa = "
         ":codigo_empresa \n ) where rownum = 1 ",
         {" select codigo_empresa from ( \n select codigo_empresa from talvo_fis.filial where codigo_empresa_filial = "
          "? \n union all \n select codigo_empresa from talvo_fis.empresa where codigo_empresa = ? \n ) subq_1 "
          "LIMIT 1  "},
         {"codigo_empresa", "codigo_empresa"},
         {{"codigo_empresa", 3.0}},
         QStringLiteral("1")},
        {"select codigo_empresa from talvo_fis.empresa where codigo_empresa > 1 and rownum <= 2 order by 1 desc",
         {"select codigo_empresa from talvo_fis.empresa where codigo_empresa > 1  order by 1 desc LIMIT 2"},
         {},
         {},
         QStringLiteral("5")},
        {"select count(*) from (select 1 from talvo_fis.empresa where rownum < 3 and codigo_empresa between 1 and 4)",
         {"select count(*) from (select 1 from talvo_fis.empresa where  codigo_empresa between 1 and 4 LIMIT 2) "
          "subq_1"},
         {},
         {},
         QStringLiteral("2")},
        {"select count(*) from (select 1 from talvo_fis.empresa where rownum = 2)",
         {"select count(*) from (select 1 from talvo_fis.empresa LIMIT 0  ) subq_1"},
         {},
         {},
         QStringLiteral("0")},
        {"select count(*) from (select 1 from talvo_fis.empresa where rownum <= :n)",
         {"select count(*) from (select 1 from talvo_fis.empresa "
          "LIMIT LEAST(GREATEST(0, FLOOR(CAST(? AS numeric))), 9223372036854775807)  ) subq_1"},
         {"n"},
         {{"n", 3}},
         QStringLiteral("3")},
        {"select count(*) from (select 1 from talvo_fis.empresa where rownum = 1 union all "
         "select 1 from talvo_fis.empresa where rownum < 3)",
         {"select count(*) from ((select 1 from talvo_fis.empresa LIMIT 1)  union all "
          "(select 1 from talvo_fis.empresa LIMIT 2)  ) subq_1"},
         {},
         {},
         QStringLiteral("3")},
    });
}

// Oracle evaluates these operators from left to right, while PostgreSQL binds INTERSECT tighter.
// With the parentheses {1, 2} intersect {2} leaves 2; without them the result would be {1} union
// {2}, two rows.
TEST_F(TranslatorRule, SetOperations)
{
    check({
        {"select 1 from dual union select 2 from dual intersect select 2 from dual",
         {"(select 1  union select 2)  intersect select 2 "},
         {},
         {},
         QStringLiteral("2")},
    });
}

// Backslash is PostgreSQL's default LIKE escape, but Oracle has none. ESCAPE '' switches it off;
// otherwise the pattern a\b would match only "ab" and the count would be 0.
TEST_F(TranslatorRule, LikeEscape)
{
    check({
        {"select count(*) from dual where 'a\\b' like 'a\\b'",
         {"select count(*)  where 'a\\b' like 'a\\b' ESCAPE ''"},
         {},
         {},
         QStringLiteral("1")},
    });
}

// FROM is optional in Oracle's DELETE but required by PostgreSQL. It is added only where absent.
TEST_F(TranslatorRule, DeleteFrom)
{
    check({
        {"DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave",
         {"DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = ?"},
         {"Chave"},
         {{"Chave", 77}},
         std::nullopt},
        {"delete from talvo.clausula_in where chave = :c",
         {"delete from talvo.clausula_in where chave = ?"},
         {"c"},
         {{"c", 77}},
         std::nullopt},
    });
}

TEST_F(TranslatorRule, AnonymousBlocks)
{
    // A block is split into its statements: a procedure call becomes a SELECT of the function,
    // "null;" vanishes, and the final "end" may lack its semicolon. For a block holding only NULL,
    // execSql() must still succeed with nothing to send.
    check({
        {"BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;",
         {"SELECT TALVO.PKG_TALVO__SET_EMPRESA(?)"},
         {"empresa"},
         {{"empresa", 3.0}},
         std::nullopt},
        {"BEGIN TALVO.SET_NLS_PARAMETERS; END;", {"SELECT TALVO.SET_NLS_PARAMETERS()"}, {}, {}, std::nullopt},
        {"BEGIN   TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;   "
         "DELETE TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO; END;",
         {"SELECT TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL__zera_inconsistencia()",
          "DELETE FROM TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO"},
         {},
         {},
         std::nullopt},
        {"BEGIN\n  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\nEND;",
         {"SELECT TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL__grava_inconsistencia()"},
         {},
         {},
         std::nullopt},
        {"begin delete talvo.clausula_in where chave = :c; insert into talvo.clausula_in (chave, numero) "
         "values (:c, :n); null; end",
         {"delete FROM talvo.clausula_in where chave = ?",
          "insert into talvo.clausula_in (chave, numero) values (?, ?)"},
         {"c", "c", "n"},
         {{"c", 77}, {"n", 1.5}},
         std::nullopt},
        {"BEGIN NULL; END;", {}, {}, {}, std::nullopt}, // nothing to send
        {"begin delete talvo.clausula_in where chave = :c; delete talvo.clausula_in where chave = :c; end",
         {"delete FROM talvo.clausula_in where chave = ?", "delete FROM talvo.clausula_in where chave = ?"},
         {"c", "c"},
         {{"c", 78}},
         std::nullopt},
    });
}

// The lookup dialogs' frame: comments, quoted upper-case names, a bound LIKE;
// literals, quoted names and comments are left alone.
TEST_F(TranslatorRule, LiteralsNamesAndComments)
{
    // Upper-case quoted names are lowered because PostgreSQL folds unquoted names to lower case;
    // the mixed-case "Sysdate" keeps its spelling. Comments shrink to blanks, so :y and :z inside
    // them never become parameters. A q'[...]' literal is requoted with its apostrophe doubled,
    // and a bare '' becomes NULL.
    check({
        {"SELECT * FROM (\nselect codigo_empresa, razao_social from talvo_fis.empresa\n)\n/* Clausula WHERE */\n"
         "WHERE Upper(\"RAZAO_SOCIAL\") LIKE :Valor\n/* Clausula ORDER BY */\nORDER BY \"CODIGO_EMPRESA\"",
         {"SELECT * FROM (\nselect codigo_empresa, razao_social from talvo_fis.empresa\n) subq_1\n \n"
          "WHERE Upper(\"razao_social\") LIKE ? ESCAPE ''\n \nORDER BY \"codigo_empresa\""},
         {"Valor"},
         {{"Valor", u8("%JOÃO%")}},
         QStringLiteral("5")},
        {"select 'from dual :x sysdate' \"Sysdate\" /* rownum = 1 :y ? */ from dual -- :z?",
         {"select 'from dual :x sysdate' \"Sysdate\"     "},
         {},
         {},
         QStringLiteral("from dual :x sysdate")},
        {"select q'[it's]' t from dual", {"select 'it''s' t "}, {}, {}, QStringLiteral("it's")},
        {"select nvl('', 'vazio') v from dual", {"select nvl(NULL, 'vazio') v "}, {}, {}, QStringLiteral("vazio")},
    });
}

// The stand-in schema gives them Oracle's meaning.
TEST_F(TranslatorRule, OracleFunctionsPassUnchanged)
{
    // The format '09' reserves a place for the sign, hence the blank in "( 02)". trunc clears
    // 10:20:30 to midnight, and V00 shifts the value two decimal places: 1234.56 prints as 123456.
    check({
        {"select nvl(:valor, 0) v from dual",
         {"select nvl(?, 0) v "},
         {"valor"},
         {{"valor", 1.5}},
         QStringLiteral("1.5")},
        {"select '('||to_char(codigo_empresa,'09')||') '||razao_social from talvo_fis.empresa where codigo_empresa = 2",
         {"select '('||to_char(codigo_empresa,'09')||') '||razao_social from talvo_fis.empresa "
          "where codigo_empresa = 2"},
         {},
         {},
         u8("( 02) Comercial Horizonte Ltda - Filial Campinas")},
        {"select to_char(trunc(:d), 'DD/MM/YYYY HH24:MI') from dual",
         {"select to_char(trunc(?), 'DD/MM/YYYY HH24:MI') "},
         {"d"},
         {{"d", QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30))}},
         QStringLiteral("31/01/2024 00:00")},
        {"select to_char(:v, 'FM9999999999990V00') from dual",
         {"select to_char(?, 'FM9999999999990V00') "},
         {"v"},
         {{"v", 1234.56}},
         QStringLiteral("123456")},
    });
}

TEST(OracleTranslator, LeavesWhatItCannotMapFaithfully)
{
    // ROWNUM beside OR is no LIMIT; the server refuses the column instead.
    const QString withOr = QStringLiteral("select 1 from t where rownum = 1 or x = 2");
    // A LIMIT 1 here would also cut off the rows that x = 2 lets through.
    EXPECT_EQ(db::OracleTranslator::translate(withOr).front().sql, withOr);
    // Three names without dots after them are a package routine; a dotted
    // column of an alias is not.
    EXPECT_EQ(db::OracleTranslator::translate(QStringLiteral("select e.razao_social, a.b.c.d from e")).front().sql,
              QStringLiteral("select e.razao_social, a.b.c.d from e"));
}

TEST(OracleTranslator, ParameterNamesSkipLiteralsCommentsAndCasts)
{
    // Names come in order of appearance with repeats kept, so :a is listed twice. The second colon
    // of "::int" starts no name, and the newline ends the "--" comment, so :a and :1 after it
    // count again.
    EXPECT_EQ(db::OracleTranslator::parameterNames(
                  u8("select :a, ':b', \":c\", x::int /* :d */ -- :e\n from t where y = :a and z = :1")),
              (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("1")}));
}

} // namespace

/*
 * Checks the library's general routines against a real PostgreSQL database: company lookups, the
 * logo, the server's clock, and the scratch table clausula_in with the date and number texts
 * around it. The fixture hands the host's connection over first, so the routines query through the
 * library while the tests prepare and read back rows directly on the host's side. Rows in
 * clausula_in are grouped by a key, and most tests clear their key before filling it.
 */
#include "frametest.h"

#include <support/walldates.h>

#include <frame/libraryformat.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <base/walltime.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Adds three companies to the loaded library: 901 is the head office, 902 and 903 are its
// branches.
class RotinasTest : public LoadedLibrary
{
protected:
    void SetUp() override
    {
        // The base class comes first, since DBSync needs the library loaded, and the routines
        // under test need the connection that DBSync attaches.
        LoadedLibrary::SetUp();
        plugin::DBSync(handle());
        // Links are deleted before the companies they name and inserted after them, so no link
        // ever points to a missing company.
        db().exec(QStringLiteral(
            "delete from talvo_fis.filial; delete from talvo_fis.empresa; "
            "insert into talvo_fis.empresa (codigo_empresa, razao_social) values "
            "(901, 'Matriz Teste Ltda'), (902, 'Filial Um'), (903, 'Filial Dois'); "
            "insert into talvo_fis.filial (codigo_empresa, codigo_empresa_filial) values (901, 902), (901, 903)"));
    }
};

TEST_F(RotinasTest, NomeDaEmpresa)
{
    struct Row {
        double code;
        QString name;
    };
    // Zero and negative codes stand for all companies. A stored name comes back in capitals, and
    // an unknown code gives an empty text, not an error.
    const Row rows[] = {
        {0, QStringLiteral("<Todas>")},
        {-1, QStringLiteral("<Todas>")},
        {901, QStringLiteral("MATRIZ TESTE LTDA")},
        {999999, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(frame::NomeDaEmpresa(row.code), row.name);
    }
}

// A branch leads to its head office (902 to 901), a company that is nobody's branch to itself, and
// an unknown code to 0.
TEST_F(RotinasTest, EmpresaMatriz)
{
    EXPECT_EQ(frame::EmpresaMatriz(902), 901);
    EXPECT_EQ(frame::EmpresaMatriz(901), 901);
    EXPECT_EQ(frame::EmpresaMatriz(424242), 0);
}

TEST_F(RotinasTest, EmpresaAtualFollowsSetEmpresa)
{
    frame::DataModule_Library->SetEmpresa(902);
    const talvo::Variant current = frame::EmpresaAtual();
    EXPECT_EQ(current.type(), talvo::Variant::Type::Integer);
    EXPECT_EQ(current.toInt64(), 902);
}

// LogotipoEmpresa takes no argument and reads the current company, so SetEmpresa has to come
// first. No stored logo and bytes that are not a picture both give an empty optional; the unequal
// sides 4 and 3 would reveal swapped dimensions.
TEST_F(RotinasTest, LogotipoEmpresa)
{
    frame::DataModule_Library->SetEmpresa(901);
    EXPECT_FALSE(frame::LogotipoEmpresa().has_value());

    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QSqlQuery update(db().hostConnection());
    update.prepare(QStringLiteral("update talvo_fis.empresa set logotipo = ? where codigo_empresa = 901"));
    update.addBindValue(png);
    ASSERT_TRUE(update.exec());
    const auto logo = frame::LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(4, 3));

    db().exec(
        QStringLiteral("update talvo_fis.empresa set logotipo = 'not a picture'::bytea where codigo_empresa = 901"));
    EXPECT_FALSE(frame::LogotipoEmpresa().has_value());
}

TEST_F(RotinasTest, DataHoraServidorIsTheServerClock)
{
    // The server's wall time; the test cluster runs in the tests' zone.
    const QDateTime server = frame::DataHoraServidor();
    const QDateTime now = QDateTime::currentDateTime();
    // The local time also goes through wallTime, so that both sides are compared as wall times.
    // The margin leaves room for the query's own duration.
    EXPECT_LT(std::abs(server.secsTo(talvo::wallTime(now.date(), now.time()))), 5);
}

TEST_F(RotinasTest, TemPermissaoAllowsEverything)
{
    EXPECT_TRUE(frame::TemPermissao(QStringLiteral("print"), QStringLiteral("F_Qualquer")));
    EXPECT_TRUE(frame::TemPermissao(QString(), QString()));
}

TEST_F(RotinasTest, InsereClausulaInChoosesTheColumnByType)
{
    using V = talvo::Variant;
    struct Row {
        const char *label;
        V value;
        const char *column;
        QString stored;
    };
    const QDateTime withTime(QDate(2024, 2, 29), QTime(13, 45, 10));
    const Row rows[] = {
        {"16-bit", V(std::int16_t(12)), "numero", QStringLiteral("12")},
        {"32-bit", V(std::int32_t(70000)), "numero", QStringLiteral("70000")},
        {"byte", V(std::uint8_t(255)), "numero", QStringLiteral("255")},
        {"single", V(1.5f), "numero", QStringLiteral("1.5")},
        {"double with fraction", V(1234.56), "numero", QStringLiteral("1234.56")},
        {"currency", V(V::Currency{0.05}), "numero", QStringLiteral("0.05")},
        {"date", V(talvo::wallTime(QDate(2024, 1, 31))), "data", QStringLiteral("2024-01-31 00:00:00")},
        {"date with time", V(withTime), "data", QStringLiteral("2024-02-29 13:45:10")},
        {"UTF-16 string", V(QStringLiteral("Ação")), "caracter", QStringLiteral("Ação")},
        {"8-bit string", V(V::AnsiString{"abc"}), "caracter", QStringLiteral("abc")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        frame::LimpaClausulaIn(5);
        frame::InsereClausulaIn(5, row.value);
        // The expected column gets "not" and the other two nothing. For "data" this reads "numero
        // is null and data is not null and caracter is null", so a value stored in a wrong or
        // second column makes the count 0.
        const QString sql = QStringLiteral("select count(*), max(%1::text) from talvo.clausula_in where chave = 5 "
                                           "and numero is %2 null and data is %3 null and caracter is %4 null")
                                .arg(QString::fromLatin1(row.column),
                                     QString::fromLatin1(qstrcmp(row.column, "numero") == 0 ? "not" : ""),
                                     QString::fromLatin1(qstrcmp(row.column, "data") == 0 ? "not" : ""),
                                     QString::fromLatin1(qstrcmp(row.column, "caracter") == 0 ? "not" : ""));
        QSqlQuery q(db().hostConnection());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        QString stored = q.value(1).toString();
        // Drops the zeros that pad a fraction: 1234.5600 becomes 1234.56 and 12.0000 becomes 12.
        // Without the test for a point, 70000 would shrink to 7.
        if (qstrcmp(row.column, "numero") == 0 && stored.contains(u'.'))
            stored.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        EXPECT_EQ(stored, row.stored);
    }
}

// A date keeps its fields through the library's text and the scratch list,
// whatever the local zone; text that is no date and time reads as none.
TEST_F(RotinasTest, InsereClausulaInAndTheDateTextKeepTheDatesFieldsInEveryZone)
{
    for (const QByteArray &zone : talvo::test::brazilianZones()) {
        const talvo::test::LocalZone local(zone);
        for (const talvo::test::WallDate &d : talvo::test::wallDates()) {
            SCOPED_TRACE(zone.toStdString() + " " + d.text.toStdString());
            EXPECT_EQ(frame::dateTimeText(d.wall()), d.text);
            const QDateTime read = frame::parseDateTime(d.text);
            EXPECT_EQ(read.date(), d.date);
            EXPECT_EQ(read.time(), d.time);
            frame::LimpaClausulaIn(5);
            // Stores the date that was parsed, not the original, so the check covers the whole way
            // from text to column. The server formats the result itself, which keeps Qt's date
            // conversion out of the comparison.
            frame::InsereClausulaIn(5, talvo::Variant(read));
            EXPECT_EQ(db().scalar(QStringLiteral("select to_char(data, 'YYYY-MM-DD HH24:MI:SS') "
                                                 "from talvo.clausula_in where chave = 5"))
                          .toString(),
                      d.sql());
        }
        // An empty text, a day February lacks, hour 24, a time without seconds and a year-first
        // date are all refused.
        for (const char *text : {"", "31/02/2024", "04/11/2018 24:00:00", "04/11/2018 00:30", "2018-11-04"})
            EXPECT_FALSE(frame::parseDateTime(QString::fromLatin1(text)).isValid()) << text;
    }
}

// test_frame_comma_locale runs the InsereClausulaIn tests again under a
// process locale whose decimal separator is a comma.
TEST_F(RotinasTest, InsereClausulaInWritesTheProcessLocalesDecimalSeparator)
{
    // The expected separator follows LC_ALL, so the second run fails here if the comma locale did
    // not take effect; its other results would then prove nothing new.
    const bool comma = qEnvironmentVariable("LC_ALL").startsWith(u"pt_BR");
    EXPECT_EQ(frame::numberText(1.5), comma ? QStringLiteral("1,5") : QStringLiteral("1.5"));
}

// Being an integer is not enough: signed 16-bit, signed 32-bit and byte values are accepted
// elsewhere, while these other widths are refused. The key is cleared once, so a row inserted by
// any of the cases would still be counted at the end.
TEST_F(RotinasTest, InsereClausulaInRefusesOtherTypesBeforeInserting)
{
    using V = talvo::Variant;
    const std::pair<const char *, V> rows[] = {
        {"boolean", V(true)},
        {"null", V::null()},
        {"empty", V()},
        {"64-bit", V(std::int64_t(1))},
        {"8-bit signed", V(std::int8_t(1))},
        {"16-bit unsigned", V(std::uint16_t(1))},
        {"32-bit unsigned", V(std::uint32_t(1))},
        {"OLE string", V(V::OleStr{QStringLiteral("x")})},
    };
    frame::LimpaClausulaIn(6);
    for (const auto &[label, value] : rows) {
        SCOPED_TRACE(label);
        try {
            frame::InsereClausulaIn(6, value);
            ADD_FAILURE() << "expected an error";
        } catch (const talvo::Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from talvo.clausula_in where chave = 6")).toInt(), 0);
}

TEST_F(RotinasTest, InsereClausulaInNumerosStoresEveryNumberOnce)
{
    // More numbers than one statement carries, duplicates and fractions kept.
    QList<double> numeros;
    for (int i = 0; i < 2500; ++i)
        numeros << i;
    numeros << 7 << 1234.56;
    frame::LimpaClausulaIn(7);
    frame::InsereClausulaInNumeros(7, numeros);
    frame::InsereClausulaInNumeros(7, {});
    // 0 to 2499 add up to 3123750; with the second 7 and 1234.56 the sum is 3124991.56. That makes
    // 2502 rows but 2501 distinct numbers, and the empty list passed last adds none.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) || ' ' || sum(numero) || ' ' || count(distinct numero)"
                                         " from talvo.clausula_in where chave = 7 and numero is not null"
                                         " and data is null and caracter is null"))
                  .toString(),
              QStringLiteral("2502 3124991.56 2501"));

    // Exactly one statement's worth, and less than one.
    for (const int quantos : {100, 1}) {
        QList<double> poucos;
        for (int i = 1; i <= quantos; ++i)
            poucos << i;
        frame::LimpaClausulaIn(8);
        frame::InsereClausulaInNumeros(8, poucos);
        // The sum of 1 to n is n(n+1)/2, so 100 numbers must give "100 5050" and a single one "1
        // 1".
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) || ' ' || sum(numero) from talvo.clausula_in"
                                             " where chave = 8"))
                      .toString(),
                  QStringLiteral("%1 %2").arg(quantos).arg(quantos * (quantos + 1) / 2));
    }
}

// The query reads the whole table without a key, so the test also needs it to be empty at the
// start.
TEST_F(RotinasTest, LimpaClausulaInClearsOnlyItsKey)
{
    frame::InsereClausulaIn(1, talvo::Variant(std::int32_t(1)));
    frame::InsereClausulaIn(2, talvo::Variant(std::int32_t(2)));
    frame::LimpaClausulaIn(1);
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(chave::text, ',') from talvo.clausula_in")).toString(),
              QStringLiteral("2"));
}

} // namespace

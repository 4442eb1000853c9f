/*
 * Checks, without a database, the functions that turn a lookup search into SQL text. An operator
 * and the typed text become a comparison and a value to bind, and a case mode changes the column
 * expression and the text together. The caller's select is framed as a list of lines with markers,
 * and withCondition places the WHERE line by them.
 */
#include <forms/lookupsql.h>

#include <gtest/gtest.h>

namespace {

using namespace forms::lookupsql;

TEST(LookupSqlTest, OperatorsMapToComparisonAndBoundValue)
{
    struct Row {
        const char *operatorText;
        QString typed;
        QString comparison;
        QString bound;
    };
    // The text is trimmed before wildcards are added, so " ab \t" becomes "%ab%", and an empty
    // text becomes "%%", which matches any value that is not null. Apostrophes stay as typed
    // because the value is bound, not written into the SQL. The empty operator gives an empty
    // comparison and keeps the value.
    const Row rows[] = {
        {"Contendo", QStringLiteral(" ab \t"), QStringLiteral("LIKE"), QStringLiteral("%ab%")},
        {"Contendo", QString(), QStringLiteral("LIKE"), QStringLiteral("%%")},
        {"Iniciado", QStringLiteral("ab"), QStringLiteral("LIKE"), QStringLiteral("ab%")},
        {"Finalizado", QStringLiteral("ab"), QStringLiteral("LIKE"), QStringLiteral("%ab")},
        {">=", QStringLiteral(" 10 "), QStringLiteral(">="), QStringLiteral("10")},
        {"<>", QStringLiteral("x' OR '1'='1"), QStringLiteral("<>"), QStringLiteral("x' OR '1'='1")},
        {"", QStringLiteral("x"), QString(), QStringLiteral("x")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.operatorText);
        const Predicate p = predicate(QString::fromUtf8(row.operatorText), row.typed);
        EXPECT_EQ(p.comparison, row.comparison);
        EXPECT_EQ(p.value, row.bound);
    }
}

TEST(LookupSqlTest, CaseModesChangeAccentedLettersToo)
{
    EXPECT_EQ(forms::lookupsql::caseApplied(CaseMode::Upper, QStringLiteral("NOME"), QStringLiteral("d'ávila açu")),
              std::make_pair(QStringLiteral("Upper(\"NOME\")"), QStringLiteral("D'ÁVILA AÇU")));
    EXPECT_EQ(forms::lookupsql::caseApplied(CaseMode::Lower, QStringLiteral("NOME"), QStringLiteral("CAÇA É")),
              std::make_pair(QStringLiteral("Lower(\"NOME\")"), QStringLiteral("caça é")));
    // The identical mode adds no function and leaves the text alone. The column is still a quoted
    // identifier, so a double quote inside it is doubled.
    EXPECT_EQ(forms::lookupsql::caseApplied(CaseMode::Identical, QStringLiteral("A\"B"), QStringLiteral("Xy")),
              std::make_pair(QStringLiteral("\"A\"\"B\""), QStringLiteral("Xy")));
}

TEST(LookupSqlTest, FrameAndConditionKeepTheMarkers)
{
    const QString select = QStringLiteral("select a,\nb from t");
    const QStringList framed = forms::lookupsql::frame(select, QStringLiteral("  NOME "));
    // The select stays a single entry despite its line break, and the order field is trimmed
    // before it is quoted.
    EXPECT_EQ(framed, (QStringList{QStringLiteral("SELECT * FROM ("), select, QStringLiteral(")"),
                                   forms::lookupsql::whereMarker, forms::lookupsql::orderByMarker,
                                   QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(forms::lookupsql::frame(select, QStringLiteral("   ")).last(), QStringLiteral("ORDER BY \"\""));
    EXPECT_EQ(forms::lookupsql::frame(select).last(), forms::lookupsql::orderByMarker);

    // A second search replaces the first condition and keeps the order.
    QStringList sql =
        forms::lookupsql::withCondition(framed, QStringLiteral("Upper(\"NOME\")"), QStringLiteral("LIKE"));
    // Starts from the result of the first search. The Upper("NOME") line must be gone afterwards,
    // while the marker above it stays for the next replacement.
    sql = forms::lookupsql::withCondition(sql, QStringLiteral("\"CODIGO\""), QStringLiteral("="));
    EXPECT_EQ(sql, (QStringList{QStringLiteral("SELECT * FROM ("), select, QStringLiteral(")"),
                                forms::lookupsql::whereMarker, QStringLiteral("WHERE \"CODIGO\" = :PESQUISA"),
                                forms::lookupsql::orderByMarker, QStringLiteral("ORDER BY \"NOME\"")}));
}

} // namespace

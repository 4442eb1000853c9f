/*
 * Runs one query through db::Query and checks the text and alignment that a ui::DataSource reports
 * for each column of its single row. The values are picked so that a detour through a double or a
 * 64-bit integer would change the text.
 */
#include "formstest.h"

#include <db/query.h>
#include <ui/datasource.h>

namespace {

using GridNumbersTest = FormsTest;

// Whole numbers and the server's exact decimals show every digit, with the
// decimal comma and no exponent; only floating-point columns go through a
// double.
TEST_F(GridNumbersTest, NumbersShowEveryDigit)
{
    // Matches repeat('1', 398) in column g. A double ends near 1.8e308, so a 398-digit number
    // would overflow it.
    const QString longInteger = QString(398, u'1');
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(
        {QStringLiteral("select 1234567890123456789::int8 a, 9007199254740993::int8 b, '-9223372036854775808'::int8 c,"
                        " 12345678901234567890::numeric d, 0.1234567890123456789::numeric e, -12.50::numeric(15,2) f,"
                        " (repeat('1', 398) || '.25')::numeric g, 100.00::numeric(15,2) h, 'NaN'::numeric i,"
                        " 42::int4 j, 0.5::float8 k")});
    query.open();
    ui::DataSource source;
    source.setQuery(&query);
    ASSERT_EQ(source.rowCount(), 1);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Trailing zeros
    // are dropped: -12.50 reads -12,5 and 100.00 reads 100.
    const QStringList expected{
        QStringLiteral("1234567890123456789"),
        QStringLiteral("9007199254740993"),
        QStringLiteral("-9223372036854775808"),
        QStringLiteral("12345678901234567890"),
        QStringLiteral("0,1234567890123456789"),
        QStringLiteral("-12,5"),
        longInteger + QStringLiteral(",25"),
        QStringLiteral("100"),
        QStringLiteral("NaN"),
        QStringLiteral("42"),
        QStringLiteral("0,5"),
    };
    ASSERT_EQ(source.columnCount(), expected.size());
    for (int column = 0; column < expected.size(); ++column) {
        SCOPED_TRACE(source.fieldNames().at(column).toStdString());
        EXPECT_EQ(source.data(source.index(0, column)).toString(), expected.at(column));
        EXPECT_EQ(source.data(source.index(0, column), Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignRight | Qt::AlignVCenter));
    }
}

} // namespace

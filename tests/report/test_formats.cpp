/*
 * Checks the text that report values become in the Brazilian locale, where a comma marks decimals
 * and a dot groups thousands. Tables pair a format and a value with the exact text expected from
 * formatFloat and formatDateTime, while single checks show how formatValue chooses a form from the
 * type inside the QVariant.
 */
#include "reportfixture.h"

#include <report/displayformat.h>

using namespace talvo::test;

namespace {

class DisplayFormatTest : public BrazilianLocaleTest
{
};

struct FloatCase {
    const char *format;
    double value;
    const char *expected;
};

TEST_F(DisplayFormatTest, NumbersUnderFormats)
{
    // Semicolons split a format into positive, negative and zero sections. A negative section
    // writes its own sign, so -2 gives "(2,00)". A value that rounds to zero, like -0.001, loses
    // its minus, and halves go away from zero.
    const std::vector<FloatCase> cases{
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,0.00;-#,0.00", -1234.5, "-1.234,50"},
        {"#,0.00;-#,0.00", 0, "0,00"},
        {"#,0.00;-#,0.00", -0.001, "0,00"},
        {"#,0.00;(#,0.00)", -2, "(2,00)"},
        {"0.00;-0.00;zero", 0, "zero"},
        {"Total:,0", 1234, "Total:1.234"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"000", 7, "007"},
        {"#.##", 0.5, ",5"},
        {"#.##", 1.0, "1"},
        {"0.0#", 1.256, "1,26"},
        {"", 1234.5, "1234,5"},
    };
    for (const FloatCase &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(report::formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(DisplayFormatTest, DatesUnderFormats)
{
    // Single-digit parts make padding visible. After the hour "mm" means minutes, elsewhere the
    // month.
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 4));
    const std::vector<std::pair<const char *, const char *>> cases{
        {"dd/mm/yyyy h:nn", "05/03/2024 9:07"},
        {"dd/mm/yyyy hh:mm:ss", "05/03/2024 09:07:04"},
        {"d/m/yy", "5/3/24"},
        {"mmmm/yyyy", "março/2024"},
        {"'Dia' dd", "Dia 05"},
    };
    for (const auto &[format, expected] : cases) {
        SCOPED_TRACE(format);
        EXPECT_EQ(report::formatDateTime(QString::fromUtf8(format), at), QString::fromUtf8(expected));
    }
}

TEST_F(DisplayFormatTest, FieldValuesWithAndWithoutFormat)
{
    EXPECT_EQ(report::formatValue(QVariant()), QString());
    // Qt turns the invalid time into midnight, and midnight is left out.
    EXPECT_EQ(report::formatValue(QDateTime(QDate(2024, 12, 31), QTime())), QStringLiteral("31/12/2024"));
    EXPECT_EQ(report::formatValue(QDateTime(QDate(2024, 12, 31), QTime(8, 5))), QStringLiteral("31/12/2024 08:05:00"));
    EXPECT_EQ(report::formatValue(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(report::formatValue(42), QStringLiteral("42"));
    // NUMERIC columns arrive as text at full precision; a number format applies.
    EXPECT_EQ(report::formatValue(QStringLiteral("1234.50"), QStringLiteral("#,0.00")), QStringLiteral("1.234,50"));
    // Text that is no number passes through unformatted.
    EXPECT_EQ(report::formatValue(QStringLiteral("ABC"), QStringLiteral("#,0.00")), QStringLiteral("ABC"));
}

} // namespace

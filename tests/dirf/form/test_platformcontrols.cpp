/*
 * Checks the rules of the input controls by themselves, without a form or a database. The CPF
 * check is run over a table of texts, the masked edits are compared in their displayed and their
 * stored form, and the radio group is driven both by code and by the mouse. The steps within the
 * edit and group tests build on each other, as each starts from the state the one before left.
 */
#include <ui/checkcpf.h>
#include <ui/maskedit.h>
#include <ui/radiogroup.h>

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each check digit is ten times a weighted sum, modulo 11. For 529982247 the weights 10 down to 2
// give 295, and 2950 mod 11 is 2; with that 2 appended, the weights 11 down to 2 give 347, and
// 3470 mod 11 is 5, hence 25.
TEST(TCheckCPFTest, ValidExactlyForNoDigitOrElevenWithTheirCheckDigits)
{
    struct Case {
        const char16_t *cpf;
        bool valid;
    };
    const Case cases[] = {
        {u"529.982.247-25", true},
        {u"52998224725", true},
        {u"168.995.350-09", true},
        {u"111.111.111-11", true}, // one repeated digit passes the rule
        {u"529.982.247-26", false},
        {u"529.982.247-52", false},
        {u"123.45 .   -  ", false}, // partly typed
        {u"   .   .   -  ", true},  // nothing typed
        {u"", true},
        {u"529.982.247/25", false}, // "/" is no CPF character
        {u"5299822472", false},
        {u"529982247250", false},
    };
    // One object serves all rows, so a result kept from the previous CPF would show up as a
    // failure.
    ui::TCheckCPF check;
    for (const Case &c : cases) {
        const QString cpf = QString::fromUtf16(c.cpf);
        SCOPED_TRACE(cpf.toStdString());
        check.setCPF(cpf);
        EXPECT_EQ(check.Valid(), c.valid);
        EXPECT_EQ(check.CPF(), cpf);
    }
}

// The optional digit is 9 in a host mask and 0 in Qt, the required digit the other way round, and
// the required letter L becomes A. The leading \"!\" and the middle field are dropped; the blank
// character stays last.
TEST(MaskEditTest, HostMasksBecomeQtMasks)
{
    EXPECT_EQ(ui::MaskEdit::qtInputMask(QStringLiteral("!999.999.999-99;1;_")), QStringLiteral("000.000.000-00;_"));
    EXPECT_EQ(ui::MaskEdit::qtInputMask(QStringLiteral("!99/99/9999;1; ")), QStringLiteral("00/00/0000; "));
    EXPECT_EQ(ui::MaskEdit::qtInputMask(QStringLiteral("00\\:LL;0;*")), QStringLiteral("99\\:AA;*"));
    EXPECT_EQ(ui::MaskEdit::qtInputMask(QString()), QString());
}

// Five digits fill 123.45 and leave the rest open: editText() shows the blanks as underscores,
// maskedText() as spaces, and both keep the dots and the dash.
TEST(MaskEditTest, EditTextShowsBlanksAndMaskedTextKeepsLiterals)
{
    ui::MaskEdit edit;
    edit.setEditMask(QStringLiteral("!999.999.999-99;1;_"));
    EXPECT_EQ(edit.editText(), QStringLiteral("___.___.___-__"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("   .   .   -  "));
    QTest::keyClicks(&edit, QStringLiteral("12345"));
    EXPECT_EQ(edit.editText(), QStringLiteral("123.45_.___-__"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("123.45 .   -  "));
    QTest::keyClicks(&edit, QStringLiteral("678901"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("123.456.789-01"));

    ui::DateEdit date;
    // An empty date still holds its two slashes, so emptiness cannot be tested on the text alone.
    EXPECT_EQ(date.maskedText().trimmed(), QStringLiteral("/  /"));
    EXPECT_FALSE(date.date().isValid());
    date.setDate(QDate(2025, 2, 28));
    EXPECT_EQ(date.maskedText(), QStringLiteral("28/02/2025"));
    EXPECT_EQ(date.date(), QDate(2025, 2, 28));
}

TEST(RadioGroupTest, ClickRunsOnEveryChangeAndNoneCanBeChosenAgain)
{
    ui::RadioGroup group;
    group.setItems({{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}}, 2);
    int clicks = 0;
    group.setOnClick([&] { ++clicks; });
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(group.value(), QString());
    group.setValue(QStringLiteral("N"));
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // Choosing the item already chosen is no change, so the counter stays at 1.
    group.setItemIndex(1);
    EXPECT_EQ(clicks, 1);
    group.show();
    // Six pixels from the left at mid-height falls on the button's indicator, which reacts to the
    // mouse whatever the width of the group.
    QTest::mouseClick(group.button(0), Qt::LeftButton, {}, QPoint(6, group.button(0)->height() / 2));
    EXPECT_EQ(group.value(), QStringLiteral("S"));
    EXPECT_EQ(clicks, 2);
    // Qt keeps one button of an exclusive group checked, so the group has to lift that rule to
    // clear it; the button itself is checked too, as an index of -1 alone would not prove it.
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_FALSE(group.button(0)->isChecked());
}

} // namespace

/*
 * Drives a forms::TNumEdit with simulated keys, clicks, pastes and focus moves, and compares its
 * text, value, caret and beeps with expected results. The fixture builds an active window holding
 * the control and a neighbour, and most tests enter the control through focusEdit or prepare.
 * Entering and leaving matter as much as typing: entry rewrites and selects the text, and leaving
 * checks the range and may be refused. The text and the formatted display are separate, so tests
 * read text() and formattedText() apart.
 */
#include <support/activewindow.h>

#include <forms/numedit.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using forms::TNumEdit;

namespace {

// A window with the control and a plain edit to move the focus to. The
// process runs under the C locale (decimal point, thousands comma), and the
// control still uses the library's Brazilian separators (decimal comma,
// thousands point). Beeps are counted.
class NumEditTest : public ::testing::Test
{
protected:
    // The window must be active before focus can be tested, and the focus starts on the neighbour
    // so that a test's first focusEdit is a real entry.
    void SetUp() override
    {
        // The default locale belongs to the process, so it is kept here and put back in TearDown.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale::c());
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_edit = new TNumEdit(m_window.get());
        m_edit->setObjectName(QStringLiteral("NumEdit1"));
        m_other = new QLineEdit(m_window.get());
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        m_edit->setBeep([this] { ++m_beeps; });
        m_window->resize(300, 100);
        ASSERT_TRUE(talvo::test::makeActive(m_window.get()));
        m_other->setFocus();
    }

    void TearDown() override
    {
        // Deletes the control and its neighbour too, as children of the window.
        m_window.reset();
        QLocale::setDefault(m_savedLocale);
    }

    void focusEdit()
    {
        m_edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(m_edit->hasFocus());
    }

    // Focused, with `text` and the caret at `caret` (-1: all selected).
    void prepare(int decimals, const QString &text, int caret)
    {
        // The text is set after the decimals and the focus, because both can rewrite it: entry
        // turns 1,5 into 1,50 with two decimals.
        m_edit->setDecimals(decimals);
        focusEdit();
        m_edit->setText(text);
        if (caret < 0)
            m_edit->selectAll();
        else
            m_edit->setCursorPosition(caret);
        // Drops beeps from the preparation, so a test counts those of its own keys.
        m_beeps = 0;
    }

    // Types `keys`: "\b" is Backspace, any other character its own key.
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(m_edit, Qt::Key_Backspace);
            else
                QTest::keyClick(m_edit, char(c.unicode()));
        }
    }

    void tabAway() { QTest::keyClick(m_edit, Qt::Key_Tab); }

    QLocale m_savedLocale;
    std::unique_ptr<QWidget> m_window;
    TNumEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    int m_beeps = 0;
};

// One row of the typing table: the starting state, the keys sent one by one, and the text, beeps
// and caret they must leave.
struct TypingCase {
    const char *name;
    int decimals;
    const char *text;
    int caret; // -1: all selected
    const char *keys;
    const char *expected;
    int beeps;
    int caretAfter; // -1: not checked
};

TEST_F(NumEditTest, TypedKeysAreFilteredStepByStep)
{
    // Two rows worked through. A comma typed at caret 2 of 12345 would give 12,345, which is cut
    // to two decimals as 12,34 with the caret at 3. A 9 typed at caret 2 of 1,23 would give 1,923;
    // the last digit is dropped, leaving 1,92. Each refused key costs one beep, so "a+ " makes
    // three.
    const std::vector<TypingCase> cases{
        {"comma decimal", 2, "", 0, "1,5", "1,5", 0, 3},
        {"point becomes the locale's comma", 2, "", 0, "1.5", "1,5", 0, 3},
        {"letters refused", 2, "12", 2, "a+ ", "12", 3, 2},
        {"no decimals: comma refused", 0, "12", 2, ",", "12", 1, 2},
        {"no decimals: point refused", 0, "12", 2, ".", "12", 1, 2},
        {"digit in front of the minus refused", 2, "-12", 0, "5", "-12", 1, 0},
        {"minus in front of the minus toggles", 2, "-12", 0, "-", "12", 0, 0},
        {"minus toggles a positive value", 2, "12", 1, "-", "-12", 0, 2},
        {"minus on zero changes nothing", 2, "0", 1, "-", "0", 0, 1},
        {"minus over the whole selection replaces it", 2, "123", -1, "-5", "-5", 0, 2},
        {"comma cuts the text to the decimals", 2, "12345", 2, ",", "12,34", 0, 3},
        {"second comma jumps behind the first", 2, "1,2", 1, ",5", "1,52", 0, 3},
        {"digit among full decimals drops the last", 2, "1,23", 2, "9", "1,92", 0, 3},
        {"digit at the end of full decimals refused", 2, "1,23", 4, "9", "1,23", 1, 4},
        {"backspace at the end of full decimals", 2, "1,23", 4, "\b", "1,2", 0, 3},
        {"digits before the comma are free", 2, "1,23", 1, "4", "14,23", 0, 2},
    };
    for (const TypingCase &c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.decimals, QString::fromUtf8(c.text), c.caret);
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(m_edit->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(m_beeps, c.beeps);
        if (c.caretAfter >= 0) {
            EXPECT_EQ(m_edit->cursorPosition(), c.caretAfter);
        }
    }
}

TEST_F(NumEditTest, ControlKeysOtherThanClipboardAreRefused)
{
    // Ctrl+A, Ctrl+Z and Alt+A are refused with one beep each and leave the text alone.
    prepare(2, QStringLiteral("12"), 2);
    QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(m_edit, 'a', Qt::AltModifier);
    EXPECT_EQ(m_beeps, 3);
    EXPECT_EQ(m_edit->text(), QStringLiteral("12"));

    // Selected from code, since Ctrl+A is refused. The copied 12 is pasted behind itself, giving
    // 1212 with no further beep.
    m_edit->selectAll();
    QTest::keyClick(m_edit, Qt::Key_C, Qt::ControlModifier);
    m_edit->setCursorPosition(2);
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_beeps, 3);
    EXPECT_EQ(m_edit->text(), QStringLiteral("1212"));
}

TEST_F(NumEditTest, KeyPressHandlerSeesTheCharacterFirst)
{
    // The handler may change the character before the filter sees it. The x arrives as 7 and is
    // accepted, where a plain letter would beep; the 9 becomes a null character and is swallowed
    // without a beep.
    m_edit->setOnKeyPress([](QChar &key) {
        if (key == u'x')
            key = u'7';
        else if (key == u'9')
            key = QChar();
    });
    prepare(2, QString(), 0);
    type(QStringLiteral("x9"));
    EXPECT_EQ(m_edit->text(), QStringLiteral("7"));
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(NumEditTest, ValueReadsDigitsFirstSeparatorAndLeadingMinus)
{
    // Points are skipped and a later comma is ignored, so 1,2,3 reads 1.23. A minus counts only in
    // front: 1-2 reads 12. NumEdit1 reads 0 in spite of its digit; it is also the object name
    // SetUp gives the control.
    const std::vector<std::pair<const char *, double>> cases{
        {"1.234,56", 1234.56}, {"1-2", 12},     {"-", 0},        {"", 0},     {"abc", 0},
        {"-1,5", -1.5},        {"1,2,3", 1.23}, {"NumEdit1", 0}, {"R$ 7", 7},
    };
    for (const auto &[text, value] : cases) {
        SCOPED_TRACE(text);
        m_edit->setText(QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(m_edit->value(), value);
    }
}

// One row of the paste table. `value` is what the control must report afterwards, so for a refused
// paste it is the value of the unchanged text.
struct PasteCase {
    const char *name;
    int decimals;
    const char *text;
    int selectionStart; // the caret when nothing is selected
    int selectionLength;
    const char *pasted;
    const char *expected; // nullptr: refused, the text stays
    double value;
};

// Ctrl+V, Shift+Insert, the context menu's Paste and an input method's
// committed text all take a number in the library's format and refuse any
// other text with a beep.
TEST_F(NumEditTest, PastedAndComposedTextFollowsTheTypedRules)
{
    // 400 digits exceed the roughly 1.8e308 a double can hold.
    const QString nines(400, u'9');
    // The paste is judged by the text it would produce, not only by itself. Replacing the 234 of
    // 1234,56 with 9,9 would give 19,9,56 with two commas, so it is refused although 9,9 alone is
    // a number. Grouping points and surrounding white space are removed: " 1.234,5\n" goes in as
    // 1234,5.
    const std::vector<PasteCase> cases{
        {"negative over all", 2, "1234,56", 0, 7, "-12,50", "-12,50", -12.5},
        {"grouped, white space around", 2, "1234,56", 0, 7, " 1.234,5\n", "1234,5", 1234.5},
        {"digits at the caret", 2, "12", 2, 0, "34", "1234", 1234},
        {"currency prefix", 2, "1234,56", 0, 7, "R$ -12,50", nullptr, 1234.56},
        {"trailing sign", 2, "1234,56", 0, 7, "12,50-", nullptr, 1234.56},
        {"exponent", 2, "1234,56", 0, 7, "1e5", nullptr, 1234.56},
        {"full-width digits", 2, "7", 0, 1, "\uFF11\uFF12", nullptr, 7},
        {"Arabic-Indic digits", 2, "7", 0, 1, "\u0661\u0662", nullptr, 7},
        {"letters", 2, "7", 0, 1, "abc", nullptr, 7},
        {"point as decimal separator", 2, "7", 0, 1, "1.23", nullptr, 7},
        {"more decimals than the field", 2, "7", 0, 1, "0,123456789", nullptr, 7},
        {"decimals into a whole-number field", 0, "7", 0, 1, "1,5", nullptr, 7},
        {"a second separator in the text", 2, "1234,56", 1, 3, "9,9", nullptr, 1234.56},
        {"in front of the minus", 2, "-12", 0, 0, "5", nullptr, -12},
        {"a sign inside the text", 2, "12", 2, 0, "-3", nullptr, 12},
        {"beyond what a double holds", 0, "7", 0, 1, "", nullptr, 7},
    };
    enum class Way { CtrlV, ShiftInsert, ContextMenu, InputMethod };
    for (Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::InputMethod}) {
        for (const PasteCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", way " << int(way));
            // The control takes no more text than its width shows, so the wide field gives the 400
            // nines room and makes their size, not their width, the likelier reason for refusal.
            m_edit->setFixedWidth(way == Way::CtrlV ? 4000 : 300);
            // When a row's text is empty, the nines are pasted.
            const QString pasted = *c.pasted ? QString::fromUtf8(c.pasted) : nines;
            prepare(c.decimals, QString::fromUtf8(c.text), c.selectionStart);
            // Must follow prepare, whose setCursorPosition clears any selection.
            if (c.selectionLength > 0)
                m_edit->setSelection(c.selectionStart, c.selectionLength);
            QGuiApplication::clipboard()->setText(pasted);
            switch (way) {
            case Way::CtrlV:
                QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
                break;
            case Way::ShiftInsert:
                QTest::keyClick(m_edit, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Way::ContextMenu: {
                // QLineEdit answers this event by popping up its standard menu as a child of
                // itself, without blocking, so the menu can be looked up right after.
                QContextMenuEvent event(QContextMenuEvent::Mouse, m_edit->rect().center(),
                                        m_edit->mapToGlobal(m_edit->rect().center()));
                QApplication::sendEvent(m_edit, &event);
                auto *menu = m_edit->findChild<QMenu *>();
                ASSERT_NE(menu, nullptr);
                const QList<QAction *> actions = menu->actions();
                // Matched by its beginning, because the action's text may carry the shortcut
                // behind the name.
                const auto paste = std::find_if(actions.begin(), actions.end(),
                                                [](QAction *a) { return a->text().startsWith(u"&Paste"); });
                ASSERT_NE(paste, actions.end());
                (*paste)->trigger();
                // Left alive, this menu could be the one findChild returns in a later round.
                delete menu;
                break;
            }
            case Way::InputMethod: {
                QInputMethodEvent event;
                // Committed text reaches the control without key presses or the clipboard, so a
                // filter on those alone would miss it.
                event.setCommitString(pasted);
                QApplication::sendEvent(m_edit, &event);
                break;
            }
            }
            EXPECT_EQ(m_edit->text(), c.expected ? QString::fromUtf8(c.expected) : QString::fromUtf8(c.text));
            EXPECT_EQ(m_beeps, c.expected ? 0 : 1);
            EXPECT_DOUBLE_EQ(m_edit->value(), c.value);
        }
    }
}

// What the value says is what the field shows: no more decimals than it
// accepts, and entering it changes nothing.
TEST_F(NumEditTest, ValueKeepsTheFieldsDecimalsAndEnteringKeepsTheValue)
{
    // Halves round away from zero, so 0,125 becomes 0.13, and -9,999 carries over to -10. Near
    // 1e17 neighbouring doubles lie 16 apart, so rounding to two decimals must not disturb the
    // last row.
    const std::vector<std::tuple<int, const char *, double>> cases{
        {2, "0,123456789", 0.12}, {2, "0,125", 0.13}, {2, "-9,999", -10},
        {0, "1234,5", 1235},      {3, "1,2", 1.2},    {2, "99999999999999999,994", 99999999999999999.99},
    };
    for (const auto &[decimals, text, expected] : cases) {
        SCOPED_TRACE(text);
        // Leaves the control first, so that focusEdit below is a real entry in each round. The
        // value is read before and after it, since entry rewrites the text.
        m_other->setFocus();
        m_edit->setDecimals(decimals);
        m_edit->setText(QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(m_edit->value(), expected);
        focusEdit();
        EXPECT_DOUBLE_EQ(m_edit->value(), expected);
    }
    // A text no double holds is left as it is.
    m_other->setFocus();
    const QString nines(400, u'9');
    m_edit->setText(nines);
    focusEdit();
    EXPECT_EQ(m_edit->text(), nines);
}

TEST_F(NumEditTest, WritingValueAndDecimals)
{
    // The text carries the decimal comma but no grouping; formattedText adds the thousands points
    // unless setShowSeparator turns them off.
    m_edit->setValue(1234.56);
    EXPECT_EQ(m_edit->text(), QStringLiteral("1234,56"));
    // Changing the decimals rewrites the existing text at once, rounding 1234,56 to 1234,6.
    m_edit->setDecimals(1);
    EXPECT_EQ(m_edit->text(), QStringLiteral("1234,6"));
    EXPECT_EQ(m_edit->formattedText(), QStringLiteral("1.234,6"));
    m_edit->setShowSeparator(false);
    EXPECT_EQ(m_edit->formattedText(), QStringLiteral("1234,6"));

    m_edit->setShowSeparator(true);
    m_edit->setDecimals(2);
    m_edit->setValue(-1234567.891);
    EXPECT_EQ(m_edit->formattedText(), QStringLiteral("-1.234.567,89"));
    // Rounds to zero at two decimals, and the minus must go with it.
    m_edit->setValue(-0.001);
    EXPECT_EQ(m_edit->text(), QStringLiteral("0,00"));

    // A value written while the control has the focus is selected whole, just as on entry.
    focusEdit();
    m_edit->setValue(3);
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("3,00"));
}

TEST_F(NumEditTest, FocusShowsTypedTextAndLeavingShowsTheFormattedValue)
{
    int enters = 0;
    m_edit->setOnEnter([&] { ++enters; });
    // Set without focus, the text stays as given; entry then fills it up to two decimals and
    // selects it.
    m_edit->setText(QStringLiteral("1,5"));
    focusEdit();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(m_edit->text(), QStringLiteral("1,50"));
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("1,50"));

    // Replaces the selected 1,50, so no clearing is needed first.
    type(QStringLiteral("1234,5"));
    tabAway();
    EXPECT_TRUE(m_other->hasFocus());
    EXPECT_EQ(m_edit->text(), QStringLiteral("1234,5")); // the display does not change the text
    EXPECT_EQ(m_edit->formattedText(), QStringLiteral("1.234,50"));
}

TEST_F(NumEditTest, AnotherWindowComingAndGoingIsNoExitAndNoEntry)
{
    int enters = 0;
    int exits = 0;
    m_edit->setOnEnter([&] { ++enters; });
    m_edit->setOnExit([&] { ++exits; });
    focusEdit();
    type(QStringLiteral("12,3"));
    ASSERT_EQ(enters, 1);

    // Activating a second window takes the keyboard focus from the control although it remains its
    // window's focus widget. Treating that as an exit and an entry would call the handlers and
    // fill 12,3 up to 12,30.
    QWidget dialog;
    ASSERT_TRUE(talvo::test::makeActive(&dialog));
    dialog.hide();
    // The dialog is hidden first so that it does not compete for activation.
    ASSERT_TRUE(talvo::test::makeActive(m_window.get()));
    ASSERT_TRUE(m_edit->hasFocus());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(m_edit->text(), QStringLiteral("12,3")) << "the typed text is not rewritten";

    // A real move away and back is an exit and an entry again.
    tabAway();
    // tabAway moved the focus inside the same window, so unlike the round trip above this counts.
    focusEdit();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 2);
}

TEST_F(NumEditTest, ClickOnUnfocusedControlSelectsAll)
{
    m_edit->setValue(42);
    // The first click must find the control unfocused: it then selects the text instead of placing
    // the caret. The second click finds it focused and acts as a normal click, which clears the
    // selection.
    m_other->setFocus();
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, m_edit->rect().center());
    EXPECT_TRUE(m_edit->hasFocus());
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("42,00"));
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, m_edit->rect().center());
    EXPECT_FALSE(m_edit->hasSelectedText());
}

// One row of the range table; `leaves` says whether Tab may move the focus on.
struct RangeCase {
    const char *name;
    double minValue;
    double maxValue;
    double value;
    bool leaves;
};

TEST_F(NumEditTest, RangeCheckOnLeaving)
{
    // The bounds themselves are allowed, and 0 for both switches the check off, so even 1e9
    // passes. With 5 as minimum and 0 as maximum no value fits: 0 is below 5, and 7 is above 0.
    const std::vector<RangeCase> cases{
        {"inside", 0, 100, 50, true},
        {"on the upper bound", 0, 100, 100, true},
        {"above", 0, 100, 150, false},
        {"below", 10, 100, 5, false},
        {"no range when both are 0", 0, 0, 1e9, true},
        {"min above max: 0 is out", 5, 0, 0, false},
        {"min above max: 7 is out", 5, 0, 7, false},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        int outOfRange = 0, exits = 0;
        m_edit->setOnOutOfRange([&] { ++outOfRange; });
        m_edit->setOnExit([&] { ++exits; });
        m_edit->setMinValue(c.minValue);
        m_edit->setMaxValue(c.maxValue);
        // Written before entry, so the control is entered with a value already out of range; the
        // check waits until it is left.
        m_edit->setValue(c.value);
        focusEdit();
        tabAway();
        EXPECT_EQ(m_other->hasFocus(), c.leaves);
        EXPECT_EQ(m_edit->hasFocus(), !c.leaves);
        // A refused exit calls the out-of-range handler instead of the exit handler, never both.
        EXPECT_EQ(exits, c.leaves ? 1 : 0);
        EXPECT_EQ(outOfRange, c.leaves ? 0 : 1);
        // The refused text is selected, ready to be typed over.
        if (!c.leaves) {
            EXPECT_EQ(m_edit->selectedText(), m_edit->text());
        }
        // Switches the check off again; otherwise the control would keep refusing to give up the
        // focus, and the next row could not start with a real entry.
        m_edit->setMinValue(0);
        m_edit->setMaxValue(0);
        m_other->setFocus();
    }
}

TEST_F(NumEditTest, OutOfRangeWithoutHandlerBeepsAndKeepsFocus)
{
    // The minimum stays 0, but one bound other than 0 is enough to turn the check on.
    m_edit->setMaxValue(100);
    m_edit->setValue(150);
    focusEdit();
    // Counts from here, so the single beep belongs to the refused exit.
    m_beeps = 0;
    tabAway();
    EXPECT_EQ(m_beeps, 1);
    EXPECT_TRUE(m_edit->hasFocus());
}

// The next control never gets the focus, so its exit check (a lookup's, on
// a working form) must not run either.
TEST_F(NumEditTest, RefusedExitLeavesTheNextControlUntouched)
{
    // Counts focus events on their way to the neighbour and returns false, so they still reach it.
    struct FocusEvents : QObject {
        int in = 0, out = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            in += event->type() == QEvent::FocusIn;
            out += event->type() == QEvent::FocusOut;
            return false;
        }
    } neighbour;
    m_edit->setMaxValue(100);
    m_edit->setValue(150);
    focusEdit();
    // Installed after focusEdit, because the neighbour had the focus until then and its loss would
    // count as an out event.
    m_other->installEventFilter(&neighbour);
    tabAway();
    EXPECT_TRUE(m_edit->hasFocus());
    EXPECT_EQ(m_edit->selectedText(), m_edit->text());
    // Checking where the focus ended is not enough: moving it on and pulling it back would end in
    // the same place but leave one event in each counter.
    EXPECT_EQ(neighbour.in, 0);
    EXPECT_EQ(neighbour.out, 0);
    // Fixed, the value leaves normally and the neighbour gets the focus.
    m_edit->setValue(50);
    tabAway();
    EXPECT_TRUE(m_other->hasFocus());
    EXPECT_EQ(neighbour.in, 1);
    m_other->removeEventFilter(&neighbour);
}

TEST_F(NumEditTest, KeyDownSeesNavigationKeysAndCanConsume)
{
    QList<int> seen;
    // The key is passed by reference, and setting it to 0 consumes it before the control acts on
    // it.
    m_edit->setOnKeyDown([&](int &key, Qt::KeyboardModifiers mods) {
        // Simulated combinations also press the modifier keys themselves, which would clutter the
        // list.
        if (key != Qt::Key_Control && key != Qt::Key_Shift)
            seen << key;
        if (key == Qt::Key_Home && mods == (Qt::ControlModifier | Qt::ShiftModifier))
            key = 0;
    });
    prepare(2, QStringLiteral("12"), 2);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QTest::keyClick(m_edit, Qt::Key_PageDown);
    QTest::keyClick(m_edit, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    // The consumed Ctrl+Shift+Home leaves the caret at 2. The plain Home that follows is not
    // consumed and moves it to 0, yet both appear in `seen`.
    EXPECT_EQ(m_edit->cursorPosition(), 2);
    QTest::keyClick(m_edit, Qt::Key_Home);
    EXPECT_EQ(m_edit->cursorPosition(), 0);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Return, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Home}));
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(NumEditTest, NoMoreTextThanTheBoxShows)
{
    // At 60 pixels the 40 typed digits cannot fit. How many do depends on the font, so the test
    // accepts anything from 3 to 39 and then measures the text against the control's width.
    m_edit->setFixedWidth(60);
    prepare(0, QString(), 0);
    type(QString(40, u'9'));
    EXPECT_GT(m_edit->text().size(), 2);
    EXPECT_LT(m_edit->text().size(), 40);
    EXPECT_LE(m_edit->fontMetrics().horizontalAdvance(m_edit->text()), m_edit->width());
}

} // namespace

/*
 * Drives the preview form with key presses, clicks and menu requests, and checks the page, zoom,
 * scroll position, focus and errors that follow. The form's Execute blocks in a modal loop, so
 * each test passes its steps as a lambda that a timer runs from inside that loop. The fixture
 * supplies one report whose before-print hook counts generations, records the cursor and can
 * throw, and it collects the errors that reach the application's exception hook. Checks written
 * after execute returns see the form closed but still alive, and the same form can then be shown
 * again.
 */
#include "reportfixture.h"

#include <support/activewindow.h>

#include <forms/numedit.h>
#include <forms/preview.h>

#include <base/error.h>
#include <report/printdialogservice.h>
#include <report/viewer.h>
#include <ui/application.h>
#include <ui/popupmenu.h>
#include <ui/toolbutton.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace talvo::test;
using report::Viewer;

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in QString's own
// global namespace and not in the anonymous one below.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << texts.join(u'\n').toStdString();
}

namespace {

// Runs `body` inside the modal loop that Execute starts, once the preview is
// the active modal window, and closes the preview afterwards if the body
// left it open. Gives up after a few seconds so that a fault cannot hang
// the run.
void executeWith(forms::TF_Preview &form, report::Report &report, const std::function<void()> &body)
{
    // Set just before the body runs. Without it, a preview that never became active would skip
    // every check in the body and still pass.
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Being the active modal widget is not enough: the window system may activate the window
        // later, and until then there is no focus widget for press to send keys to.
        if (QApplication::activeModalWidget() == &form && form.isActiveWindow()) {
            // Stopped before the body, which may run event loops of its own (a wait, an error
            // dialog). A timer still ticking there would start the body a second time inside
            // itself.
            timer.stop();
            ran = true;
            body();
            if (form.isVisible())
                form.close();
        } else if (clock.elapsed() > 5000) {
            timer.stop();
            form.close();
        }
    });
    // Has to start before Execute, which returns only once the preview is closed.
    timer.start();
    form.Execute(report);
    EXPECT_TRUE(ran) << "the preview never became the active modal window";
}

// A key as the user presses it: to the focused control, through the
// application, where the form's keyboard routing sees it first.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    // A failed ASSERT returns from press alone; the calling test body goes on with its next step.
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

// The checking-report fixture (several pages), a preview form, and the
// errors that reach the application's hook. Generations are counted through
// the report's before-print hook.
class PreviewTest : public BrazilianLocaleTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first and the form last, so the report and both hooks are in place
        // before the form exists.
        BrazilianLocaleTest::SetUp();
        m_pipeline = taxPipeline(taxRows(300));
        buildTaxReport(m_report);
        m_report.setPipeline(m_pipeline.get());
        // The count goes up before the throw, so a failed attempt counts as a generation too. With
        // m_failGenerations at 20, the first attempt makes m_generations 1, leaves 19 failures and
        // throws; at 0 the generation goes through.
        m_report.setBeforePrint([this] {
            ++m_generations;
            m_cursorsAtGeneration << cursorShape();
            if (m_failGenerations > 0) {
                --m_failGenerations;
                throw talvo::Error(QStringLiteral("Falha ao gerar"));
            }
        });
        ui::Application::instance().setExceptionHook([this](const std::exception &error) {
            const auto *own = dynamic_cast<const talvo::Error *>(&error);
            // The message is stored before m_onError runs, so a test waiting on m_errors can see
            // it while the error dialog is still open.
            m_errors << (own ? own->message() : QString::fromUtf8(error.what()));
            if (m_onError)
                m_onError();
        });
        m_form = std::make_unique<forms::TF_Preview>();
    }

    void TearDown() override
    {
        // The form goes while the report it was given still exists. The exception hook captures
        // this fixture, so it must be removed before the fixture is destroyed.
        m_form.reset();
        ui::Application::instance().removeExceptionHook();
        BrazilianLocaleTest::TearDown();
    }

    Viewer &viewer() const { return *m_form->ppViewer1; }
    QScrollBar &vbar() const { return *m_form->ppViewer1->verticalScrollBar(); }
    QScrollBar &hbar() const { return *m_form->ppViewer1->horizontalScrollBar(); }

    void execute(const std::function<void()> &body) { executeWith(*m_form, m_report, body); }

    // Declared before m_report, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the pipeline outlives the report.
    std::unique_ptr<report::MemoryPipeline> m_pipeline;
    report::Report m_report;
    std::unique_ptr<forms::TF_Preview> m_form;
    // The override cursor's shape, or the arrow without one.
    static Qt::CursorShape cursorShape()
    {
        const QCursor *cursor = QApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    }

    int m_generations = 0;
    // One entry for each generation, failed ones included, until a test clears it.
    QList<Qt::CursorShape> m_cursorsAtGeneration;
    int m_failGenerations = 0;
    QStringList m_errors;
    // Empty unless a test sets it; runs inside the exception hook, after the message is stored.
    std::function<void()> m_onError;
};

TEST_F(PreviewTest, OpeningGeneratesOnceAndShowsTheFirstPage)
{
    execute([&] {
        EXPECT_TRUE(m_form->isMaximized());
        EXPECT_EQ(QApplication::focusWidget(), m_form->NumEdit1);
        EXPECT_EQ(m_generations, 1);
        const int count = viewer().pageCount();
        // Other tests go to pages 2 and 3 and to the last page, which are distinct only from four
        // pages up. A failure here leaves just the lambda, and executeWith still closes the form.
        ASSERT_GE(count, 4);
        EXPECT_EQ(viewer().absolutePageNo(), 1);
        EXPECT_EQ(m_form->NumEdit1->text(), QStringLiteral("1"));
        EXPECT_EQ(m_form->L_Status->text(), QStringLiteral("Página 1 de %1").arg(count));
        EXPECT_EQ(m_form->DolvexComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(viewer().zoomSetting(), Viewer::ZoomSetting::PageWidth);

        // Away to the zoom list and back, by Tab and by the menu's shortcut.
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), m_form->DolvexComboBox1);
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so both are given.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), m_form->NumEdit1);
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), m_form->DolvexComboBox1);
        press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), m_form->NumEdit1);
        // The page box has been entered twice more by now, by Shift+Tab and by Ctrl+G, and neither
        // entry made the pages again.
        EXPECT_EQ(m_generations, 1);
    });
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_report.screenDevice(), nullptr) << "the report is not kept past the preview";

    // Shown anew, the form generates again.
    execute([&] { EXPECT_EQ(m_generations, 2); });
}

// The user waits for the pages under the hourglass and reads them under the
// normal cursor, also when the preview opens while a caller's hourglass is up.
TEST_F(PreviewTest, TheHourglassShowsWhileThePagesAreMade)
{
    for (const bool callerBusy : {false, true}) {
        SCOPED_TRACE(callerBusy ? "opened under an hourglass" : "opened alone");
        m_cursorsAtGeneration.clear();
        // Lives for one round of the loop, so the caller's hourglass is still up for the checks
        // after execute and is gone before the last check below the loop.
        std::optional<ui::HourglassCursor> busy;
        if (callerBusy)
            busy.emplace();
        // Starts as the wrong answer, so a body that never ran cannot pass the arrow check.
        Qt::CursorShape reading = Qt::WaitCursor;
        execute([&] { reading = cursorShape(); });
        EXPECT_EQ(m_cursorsAtGeneration, QList<Qt::CursorShape>{Qt::WaitCursor});
        EXPECT_EQ(reading, Qt::ArrowCursor);
        EXPECT_EQ(cursorShape(), callerBusy ? Qt::WaitCursor : Qt::ArrowCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PreviewTest, TypedPageAndEnterShowPageAndBoxFollows)
{
    execute([&] {
        const int count = viewer().pageCount();
        // Typed without selecting first: the box holds "1" after opening, so the expected "3"
        // needs the digit to replace the old text and not give "13".
        QTest::keyClicks(m_form->NumEdit1, QStringLiteral("3"));
        press(Qt::Key_Return);
        EXPECT_EQ(viewer().absolutePageNo(), 3);
        EXPECT_EQ(m_form->NumEdit1->text(), QStringLiteral("3"));
        EXPECT_EQ(m_form->L_Status->text(), QStringLiteral("Página 3 de %1").arg(count));

        // Leaving the box goes to the typed page as well.
        m_form->NumEdit1->selectAll();
        QTest::keyClicks(m_form->NumEdit1, QStringLiteral("2"));
        press(Qt::Key_Tab);
        EXPECT_EQ(viewer().absolutePageNo(), 2);
        EXPECT_EQ(m_form->NumEdit1->formattedText(), QStringLiteral("2"));

        // The speed buttons; the box shows the page each time.
        struct Click {
            ui::ToolButton *button;
            int page;
        };
        // The order matters, as each click starts from the page the one before it reached. With 4
        // pages the clicks give 4, 3, 1 and 2.
        const std::vector<Click> clicks{{m_form->SpeedButton6, count},
                                        {m_form->SpeedButton4, count - 1},
                                        {m_form->SpeedButton3, 1},
                                        {m_form->SpeedButton5, 2}};
        for (const Click &click : clicks) {
            QTest::mouseClick(click.button, Qt::LeftButton);
            EXPECT_EQ(viewer().absolutePageNo(), click.page) << click.button->objectName().toStdString();
            EXPECT_EQ(m_form->NumEdit1->value(), click.page) << click.button->objectName().toStdString();
        }
    });
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, PageBoxKeysScrollAndTurnPages)
{
    enum class V { Top, Middle, Bottom };
    struct Case {
        const char *name;
        int startPage; // 0: the last page
        V start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page; // 0: the last page
        // Gets the bar's value after the key, its value before the key, and the bar itself, whose
        // range is by then that of the page now shown.
        std::function<bool(int value, int start, const QScrollBar &bar)> expected;
    };
    const auto top = [](int value, int, const QScrollBar &) { return value == 0; };
    const auto bottom = [](int value, int, const QScrollBar &bar) { return value == bar.maximum(); };
    // Expects an exact move with no clamping. With a single step of 20, by(-10) from 500 expects
    // 300.
    const auto by = [](int steps) {
        return
            [steps](int value, int start, const QScrollBar &bar) { return value == start + steps * bar.singleStep(); };
    };
    // Built before the preview opens, when the page count is not yet known, hence 0 for the last
    // page. At either end of the report the page cannot turn but the view still jumps: Page Down
    // at the bottom of the last page ends at its top, and Page Up at the top of the first page
    // ends at its bottom.
    const std::vector<Case> cases{
        {"Page Down at the bottom turns the page", 2, V::Bottom, Qt::Key_PageDown, {}, 3, top},
        {"Page Down at the bottom of the last page", 0, V::Bottom, Qt::Key_PageDown, {}, 0, top},
        {"Page Down within the page", 2, V::Middle, Qt::Key_PageDown, {}, 2, by(10)},
        {"Page Up at the top turns back to the bottom", 3, V::Top, Qt::Key_PageUp, {}, 2, bottom},
        {"Page Up at the top of the first page", 1, V::Top, Qt::Key_PageUp, {}, 1, bottom},
        {"Page Up within the page", 2, V::Middle, Qt::Key_PageUp, {}, 2, by(-10)},
        {"Ctrl+End goes to the last page", 2, V::Middle, Qt::Key_End, Qt::ControlModifier, 0, top},
        {"End scrolls to the bottom", 2, V::Top, Qt::Key_End, {}, 2, bottom},
        {"Ctrl+Shift+End scrolls to the bottom", 2, V::Top, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 2,
         bottom},
        {"Ctrl+Home goes to the first page", 3, V::Middle, Qt::Key_Home, Qt::ControlModifier, 1, top},
        {"Ctrl+Shift+Home scrolls to the top", 3, V::Middle, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 3,
         top},
        {"Home scrolls to the top", 3, V::Middle, Qt::Key_Home, {}, 3, top},
        {"Down scrolls a line", 2, V::Middle, Qt::Key_Down, {}, 2, by(1)},
        {"Up scrolls a line", 2, V::Middle, Qt::Key_Up, Qt::ShiftModifier, 2, by(-1)},
    };
    execute([&] {
        const int count = viewer().pageCount();
        // The largest moves are ten steps from the middle. A range of more than 20 steps leaves at
        // least ten on either side, so by() never meets the end of the bar.
        ASSERT_GT(vbar().maximum(), 20 * vbar().singleStep()) << "the page must be taller than the view";
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            viewer().gotoPage(c.startPage == 0 ? count : c.startPage);
            // Read after gotoPage, since the range belongs to the page shown. A maximum of 801
            // gives 0, 400 or 801 for top, middle and bottom.
            const int start = c.start == V::Top ? 0 : c.start == V::Bottom ? vbar().maximum() : vbar().maximum() / 2;
            vbar().setValue(start);
            press(c.key, c.modifiers);
            EXPECT_EQ(viewer().absolutePageNo(), c.page == 0 ? count : c.page);
            EXPECT_TRUE(c.expected(vbar().value(), start, vbar())) << "V = " << vbar().value();
            EXPECT_EQ(m_form->NumEdit1->value(), viewer().absolutePageNo());
        }

        // The box handles the key too: Home puts its caret at the start.
        m_form->NumEdit1->selectAll();
        press(Qt::Key_Home);
        EXPECT_EQ(m_form->NumEdit1->cursorPosition(), 0);
        EXPECT_FALSE(m_form->NumEdit1->hasSelectedText());

        // Left and right move the horizontal bar once the page is wider than the view.
        viewer().setZoomPercentage(150);
        // More than two steps of range leave room for one step either side of the middle.
        ASSERT_GT(hbar().maximum(), 2 * hbar().singleStep());
        hbar().setValue(hbar().maximum() / 2);
        const int middle = hbar().value();
        press(Qt::Key_Right);
        EXPECT_EQ(hbar().value(), middle + hbar().singleStep());
        // The first Left undoes the Right and the second goes one step beyond: middle + step,
        // middle, middle - step.
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        EXPECT_EQ(hbar().value(), middle - hbar().singleStep());
    });
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, ZoomListAppliesEachChoiceAndReturnsToThePageBox)
{
    struct Expected {
        const char *text;
        Viewer::ZoomSetting setting;
        // 0 means the percentage is not checked, because fitting the whole page depends on the
        // size of the view.
        int percent;
    };
    // In list order from the second item on. The list opens on page width at index 0, and each
    // Down moves one item, so a row left out or moved here breaks all the steps after it.
    const std::vector<Expected> walk{
        {"Página Inteira", Viewer::ZoomSetting::WholePage, 0}, {"Tamanho Normal", Viewer::ZoomSetting::Percentage, 100},
        {"10%", Viewer::ZoomSetting::Percentage, 10},          {"25%", Viewer::ZoomSetting::Percentage, 25},
        {"50%", Viewer::ZoomSetting::Percentage, 50},          {"75%", Viewer::ZoomSetting::Percentage, 75},
        {"100%", Viewer::ZoomSetting::Percentage, 100},        {"150%", Viewer::ZoomSetting::Percentage, 150},
    };
    execute([&] {
        const int pageWidthPercent = viewer().zoomPercentage();
        int normalHeight = 0;
        for (const Expected &step : walk) {
            SCOPED_TRACE(step.text);
            // Needed before each step, because applying a choice sends the focus back to the page
            // box, where Down would scroll the page.
            press(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(QApplication::focusWidget(), m_form->DolvexComboBox1);
            press(Qt::Key_Down);
            EXPECT_EQ(m_form->DolvexComboBox1->currentText(), QString::fromUtf8(step.text));
            EXPECT_EQ(viewer().zoomSetting(), step.setting);
            if (step.percent > 0) {
                EXPECT_EQ(viewer().zoomPercentage(), step.percent);
            }
            EXPECT_EQ(QApplication::focusWidget(), m_form->NumEdit1);
            // "Tamanho Normal" and "100%" lay the page out alike.
            if (step.percent == 100) {
                // 0 means not measured yet: "Tamanho Normal" stores the height and "100%" is later
                // compared with it.
                if (normalHeight == 0)
                    normalHeight = vbar().maximum();
                EXPECT_EQ(vbar().maximum(), normalHeight);
            }
        }
        EXPECT_NE(pageWidthPercent, 0);
        // Up to the first item: page width again.
        for (int i = m_form->DolvexComboBox1->currentIndex(); i > 0; --i) {
            // The walk ends on index 8, so eight rounds of Up lead back to index 0.
            press(Qt::Key_Z, Qt::ControlModifier);
            press(Qt::Key_Up);
        }
        EXPECT_EQ(viewer().zoomSetting(), Viewer::ZoomSetting::PageWidth);
        EXPECT_EQ(viewer().zoomPercentage(), pageWidthPercent);
    });
    EXPECT_EQ(m_generations, 1);

    // Shown anew, the list shows its first item without applying anything.
    viewer().setZoomPercentage(50);
    // Index 4 is "25%", so a return to index 0 can be noticed. The zoom must stay a percentage;
    // applying the first item would turn it into page width.
    m_form->DolvexComboBox1->setCurrentIndex(4);
    execute([&] {
        EXPECT_EQ(m_form->DolvexComboBox1->currentIndex(), 0);
        EXPECT_EQ(viewer().zoomSetting(), Viewer::ZoomSetting::Percentage);
    });
}

TEST_F(PreviewTest, RestoringFromTheIconIsNoNewShowing)
{
    execute([&] {
        // Page 3 and the whole-page zoom both differ from what a fresh showing starts with, so a
        // restore wrongly treated as one would change them.
        viewer().gotoPage(3);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Down);
        ASSERT_EQ(viewer().zoomSetting(), Viewer::ZoomSetting::WholePage);

        m_form->showMinimized();
        QCoreApplication::processEvents();
        m_form->showMaximized();
        // Keys go to the focus widget, which exists only while the window is active, so the
        // restored form has to be active again before the next press.
        ASSERT_TRUE(talvo::test::makeActive(m_form.get()));
        // Leaves the page box and enters it again, the kind of entry that retries a failed
        // generation; with pages present it must do nothing.
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab, Qt::ShiftModifier);

        EXPECT_EQ(m_generations, 1);
        EXPECT_EQ(viewer().absolutePageNo(), 3);
        EXPECT_EQ(m_form->DolvexComboBox1->currentText(), QStringLiteral("Página Inteira"));
    });
}

TEST_F(PreviewTest, ContextMenuOverTheViewer)
{
    execute([&] {
        QStringList items;
        // Flattens each action into its text, a space and its shortcut, so one comparison covers
        // order, wording, separators and keys.
        for (QAction *item : m_form->PopupMenu1->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text() + u' ' + item->shortcut().toString());
        EXPECT_EQ(items, (QStringList{QStringLiteral("Imprime Ctrl+P"), QStringLiteral("-"),
                                      QStringLiteral("Ir para página ... Ctrl+G"), QStringLiteral("Zoom Ctrl+Z"),
                                      QStringLiteral("-"), QStringLiteral("Sair Esc")}));

        // Moves the focus off the page box first; otherwise the focus check after the menu click
        // would pass without the menu doing anything.
        press(Qt::Key_Z, Qt::ControlModifier);
        QWidget *surface = viewer().viewport();
        const QPoint at = surface->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
        // sendEvent returns only once the event has been handled, so the visibility check below
        // also requires that the menu opens without blocking.
        QApplication::sendEvent(surface, &request);
        ASSERT_TRUE(m_form->PopupMenu1->isVisible());
        QTest::mouseClick(m_form->PopupMenu1, Qt::LeftButton, {},
                          m_form->PopupMenu1->actionGeometry(m_form->Irparapgina1).center());
        EXPECT_FALSE(m_form->PopupMenu1->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), m_form->NumEdit1);
        EXPECT_EQ(m_generations, 1);
    });
}

TEST_F(PreviewTest, PrintAndExitFromButtonsAndShortcuts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Never handed to the form, yet print requests reach it, so it has to exist before the preview
    // opens and stay until the preview is closed.
    report::ScriptedPrintDialog dialog;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    dialog.setOutputFile(pdf);

    execute([&] {
        QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
        EXPECT_EQ(dialog.calls(), 1);
        EXPECT_EQ(dialog.lastRequest().pageCount, viewer().pageCount());
        EXPECT_GT(QFileInfo(pdf).size(), 0);

        // From here the dialog answers as cancelled: the call is still counted, and the preview
        // must stay open.
        dialog.setAccept(false);
        press(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(dialog.calls(), 2);
        EXPECT_TRUE(m_form->isVisible());

        // Closes the form from within the body; executeWith then finds it hidden and does not
        // close it again.
        press(Qt::Key_Escape);
        EXPECT_FALSE(m_form->isVisible()) << "Esc closes the preview";
    });
    EXPECT_EQ(m_form->modalResult(), ui::Form::mrCancel);

    execute([&] {
        QTest::mouseClick(m_form->B_Sair, Qt::LeftButton);
        EXPECT_FALSE(m_form->isVisible());
    });
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, PageBoxRefusesAPastedFraction)
{
    execute([&] {
        viewer().gotoPage(2);
        // The box takes no decimals: a pasted fraction is refused as a typed
        // comma is, and the page stays.
        QApplication::clipboard()->setText(QStringLiteral("1,5"));
        // With everything selected, a paste that was accepted would replace the whole text and so
        // be noticed.
        m_form->NumEdit1->selectAll();
        const QString before = m_form->NumEdit1->text();
        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_form->NumEdit1->text(), before);
        EXPECT_EQ(m_form->NumEdit1->value(), 2);
        // Enter commits what the box still holds, page 2, so the refused paste leaves neither an
        // error nor a page change behind.
        press(Qt::Key_Return);
        EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
        EXPECT_EQ(viewer().absolutePageNo(), 2);
    });
}

TEST_F(PreviewTest, FailedGenerationIsReportedOnceAndRetriedOnTheNextEntry)
{
    // Far more than one, so any unwanted retry would fail as well and show up as a second error
    // and a second generation.
    m_failGenerations = 20;
    // The error dialog is a modal window of its own: the preview loses the
    // activation while it is up and gets it back afterwards, as a window
    // manager gives it back.
    m_onError = [this] {
        QDialog dialog;
        dialog.setModal(true);
        // Queued before exec, which blocks; the dialog's own event loop then fires it and closes
        // the dialog after 20 ms.
        QTimer::singleShot(20, &dialog, &QDialog::accept);
        dialog.exec();
        m_form->activateWindow();
    };
    execute([&] {
        // Until the error dialog has come and gone and the preview is back.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // A stored error alone is not enough, since it is there before the dialog opens. The
            // other two conditions hold only once the dialog has gone and the preview is active
            // again.
            return !m_errors.isEmpty() && QApplication::activeModalWidget() == m_form.get() && m_form->isActiveWindow();
        }));
        // Clears the 19 failures still left, so the next entry into the page box can succeed.
        m_failGenerations = 0;
        EXPECT_EQ(m_errors, QStringList{QStringLiteral("Falha ao gerar")});
        EXPECT_EQ(viewer().pageCount(), 0);
        EXPECT_EQ(m_generations, 1);

        press(Qt::Key_Tab);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(m_generations, 2);
        EXPECT_GE(viewer().pageCount(), 4);
    });
    // Counted after closing, so an error raised by the retry or by the close would be caught too.
    EXPECT_EQ(m_errors.size(), 1);
}

TEST_F(PreviewTest, ScreenshotOfAGeneratedReport)
{
    // The directory macro must expand to a string literal, because it is joined to the file name
    // at compile time.
    const QString file = QStringLiteral(TALVO_SCREENSHOT_DIR "/preview.png");
    execute([&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer().pageCount() > 0; }));
        ASSERT_TRUE(m_form->grab().save(file));
    });
    // QFileInfo gives size 0 for a missing file, so this check also fails when nothing was saved.
    EXPECT_GT(QFileInfo(file).size(), 10000);
}

} // namespace

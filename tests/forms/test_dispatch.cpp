/*
 * Checks where an exception ends up when it is thrown inside a callback: in the application's
 * exception hook, or in a message box when there is no application object or the hook itself
 * fails. Handlers are run through ui::dispatch or by real widget events, and ScriptedMessages
 * stands in for the message box so that its texts can be read. The last test covers that double
 * itself, since the others rely on it being removed cleanly.
 */
#include "formstest.h"

#include <forms/numedit.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/form.h>
#include <ui/messageservice.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

class DispatchTest : public FormsTest
{
protected:
    void TearDown() override
    {
        // The application object is shared by the process and keeps the hook, whose lambda may
        // refer to locals of a finished test, so it is destroyed before the next test runs.
        ui::Application::destroyInstance();
        FormsTest::TearDown();
    }
};

TEST_F(DispatchTest, AfterTheApplicationObjectIsGoneAnErrorGoesToTheDefaultBox)
{
    // The object is created and then destroyed so that the test covers the time after its end, not
    // just a process that had none yet. The dispatch must not bring it back.
    ui::Application::instance();
    ui::Application::destroyInstance();
    ui::ScriptedMessages messages;
    ui::dispatch([] { throw talvo::Error(QStringLiteral("erro tardio")); });
    EXPECT_FALSE(ui::Application::exists());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("erro tardio")});
}

TEST_F(DispatchTest, AFailingHookLeavesTheErrorAndItsOwnFailureInTheDefaultBox)
{
    ui::ScriptedMessages messages;
    ui::Application::instance().setExceptionHook(
        [](const std::exception &) { throw std::runtime_error("lookup failed"); });
    ui::dispatch([] { throw talvo::Error(QStringLiteral("erro original")); });
    // The original error comes first and the hook's own failure follows after a blank line, in one
    // message, so neither hides the other.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("erro original\n\nlookup failed")});

    // A hook that aborts silently shows nothing.
    messages.clear();
    ui::Application::instance().setExceptionHook([](const std::exception &) { throw talvo::SilentAbort(); });
    ui::dispatch([] { throw talvo::Error(QStringLiteral("outro")); });
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Every kind of callback a component of the library calls reaches the
// error hook by itself, whether or not the handler was wrapped.
TEST_F(DispatchTest, AnErrorOfEveryCallbackKindReachesTheHook)
{
    QStringList reached;
    ui::Application::instance().setExceptionHook(
        [&](const std::exception &error) { reached << QString::fromLocal8Bit(error.what()); });

    ui::Form form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new forms::TNumEdit(&form);
    auto *other = new QLineEdit(&form);
    auto *query = new db::Query(QStringLiteral("Data_Base"), &form);
    query->setSql(QStringLiteral("select 1 a from dual"));
    auto *source = new ui::DataSource(&form);
    source->setQuery(query);
    auto *grid = new ui::DBGrid(&form);
    grid->setDataSource(source);
    for (QWidget *control : {static_cast<QWidget *>(edit), static_cast<QWidget *>(other), static_cast<QWidget *>(grid)})
        layout->addWidget(control);
    query->open();

    // The returned lambda takes whatever arguments it is given, so one helper fits handlers and
    // signals of different signatures. It throws its own name, which makes the collected list a
    // record of the order.
    const auto fail = [](const char *what) { return [what](auto &&...) { throw std::runtime_error(what); }; };
    QObject::connect(&form, &ui::Form::formShown, &form, fail("shown"));
    QObject::connect(&form, &ui::Form::formClosed, &form, fail("closed"));
    QObject::connect(grid, &ui::DBGrid::titleClick, &form, fail("title"));
    edit->setOnEnter(fail("enter"));
    edit->setOnExit(fail("exit"));
    edit->setOnKeyDown(fail("keydown"));

    // Showing the form gives "shown" and the focus gives "enter"; the key then gives "keydown" and
    // leaving the edit gives "exit".
    showAndFocus(&form, edit);
    QTest::keyClick(edit, Qt::Key_1);
    other->setFocus(Qt::TabFocusReason);
    Q_EMIT grid->horizontalHeader()->sectionClicked(0);
    // The key-down handler is removed so that the next key gets as far as the key-press handler.
    edit->setOnKeyDown({});
    edit->setOnKeyPress(fail("keypress"));
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_2);
    // Without its exit handler, leaving the edit reports only the range error. The value 5 is over
    // the maximum of 1, and the range handler is set after the value, so the report comes from the
    // focus change below.
    edit->setOnExit({});
    edit->setMaxValue(1);
    edit->setValue(5);
    edit->setOnOutOfRange(fail("out of range"));
    other->setFocus(Qt::TabFocusReason);
    form.close();

    // The whole list is compared, so an error that is lost, reported twice or out of order fails
    // the test.
    EXPECT_EQ(reached,
              (QStringList{QStringLiteral("shown"), QStringLiteral("enter"), QStringLiteral("keydown"),
                           QStringLiteral("exit"), QStringLiteral("title"), QStringLiteral("enter"),
                           QStringLiteral("keypress"), QStringLiteral("out of range"), QStringLiteral("closed")}));
}

// A double stands in only while it lives, and gives the service back to the
// one it replaced, also when doubles nest.
TEST_F(DispatchTest, ADoubleGivesTheServiceBackToTheOneItReplaced)
{
    // The nesting below starts from no installed double, so one left over by another test fails
    // here.
    EXPECT_EQ(ui::MessageService::installed(), nullptr);
    ui::ScriptedMessages outer;
    {
        ui::ScriptedMessages inner;
        ui::showMessage(ui::MessageKind::Information, QStringLiteral("dentro"));
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("dentro")});
    }
    ui::showMessage(ui::MessageKind::Information, QStringLiteral("fora"));
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("fora")});
    EXPECT_EQ(&ui::MessageService::current(), &outer);
}

} // namespace

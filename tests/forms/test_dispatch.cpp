#include "formstest.h"

#include <base/error.h>
#include <ui/application.h>
#include <ui/messageservice.h>

#include <stdexcept>

namespace {

class DispatchTest : public FormsTest
{
protected:
    void TearDown() override
    {
        ui::Application::destroyInstance();
        FormsTest::TearDown();
    }
};

TEST_F(DispatchTest, AfterTheApplicationObjectIsGoneAnErrorGoesToTheDefaultBox)
{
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
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("erro original\n\nlookup failed")});

    // A hook that aborts silently shows nothing.
    messages.clear();
    ui::Application::instance().setExceptionHook([](const std::exception &) { throw talvo::SilentAbort(); });
    ui::dispatch([] { throw talvo::Error(QStringLiteral("outro")); });
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace

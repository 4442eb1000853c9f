#include <testdatabase.h>

#include <pluginloader.h>

#include <QApplication>
#include <QMetaType>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

namespace {

bool pluginResident()
{
    void *handle = dlopen(TALVO_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

TEST(PluginTest, LoadHandOverExitUnload)
{
    auto &db = talvo::test::TestDatabase::instance();
    db.exec(QStringLiteral("delete from talvo.talvo_session; "
                           "insert into talvo.talvo_session (name, n_value, c_value) values ('*BDE*LANGUAGE', 1, '3')"));
    {
        PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        EXPECT_TRUE(pluginResident());
        plugin.DBSync(db.hostHandle());
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from talvo.talvo_session")).toInt(), 0);
        plugin.DBSync(db.hostHandle());
        plugin.LibExit();
        plugin.unload();
    }
    EXPECT_FALSE(pluginResident());
    EXPECT_TRUE(db.hostConnection().isOpen());
}

// Qt's type registry is process-wide: a type the library put there would
// point into the unmapped object after the unload.
TEST(PluginTest, QtTypeRegistryIsIntactAfterTheUnload)
{
    auto &db = talvo::test::TestDatabase::instance();
    {
        PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        plugin.DBSync(db.hostHandle());
        plugin.LibExit();
        plugin.unload();
    }
    ASSERT_FALSE(pluginResident());

    EXPECT_FALSE(QMetaType::fromName("QPointer<ui::PopupMenu>").isValid());
    const QVariant handler = QVariant::fromValue(std::function<void()>([] {}));
    EXPECT_TRUE(handler.value<std::function<void()>>() != nullptr);
    const int hostType = qRegisterMetaType<std::function<void()>>();
    EXPECT_GE(hostType, int(QMetaType::User)) << hostType;
    // Every custom type registered up to the host's can still be read.
    for (int id = QMetaType::User; id <= hostType; ++id) {
        if (!QMetaType::isRegistered(id))
            continue;
        const QMetaType type(id);
        EXPECT_NE(type.name(), nullptr);
        EXPECT_GE(type.sizeOf(), 0);
    }
}

TEST(PluginTest, WrongHandleComesBackToTheHostAsAnException)
{
    PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
    EXPECT_THROW(plugin.DBSync(0x7FFFFFFF), std::exception);
    plugin.LibExit();
}

TEST(PluginTest, ReloadRunsTheStartUpAgain)
{
    for (int i = 0; i < 2; ++i) {
        PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        plugin.LibExit();
    }
    EXPECT_FALSE(pluginResident());
}

} // namespace

namespace {

// The host's call of the DIRF form, modeless: the form stays open through
// LibExit and goes with the unload.
TEST(PluginTest, ModelessDirfFormLivesUntilTheUnload)
{
    auto &db = talvo::test::TestDatabase::instance();
    {
        PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        ASSERT_TRUE(plugin.hasDirf());
        plugin.DBSync(db.hostHandle());
        plugin.Ex_F_DIRF(false);
        const auto dirfWindows = [] {
            int count = 0;
            for (QWidget *window : QApplication::topLevelWidgets())
                count += window->isVisible() && window->objectName() == u"F_DIRF";
            return count;
        };
        EXPECT_EQ(dirfWindows(), 1);
        plugin.LibExit();
        EXPECT_EQ(dirfWindows(), 1);
        plugin.unload();
        EXPECT_EQ(dirfWindows(), 0);
    }
    EXPECT_FALSE(pluginResident());
}

} // namespace

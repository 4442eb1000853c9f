#include <testdatabase.h>

#include <pluginloader.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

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

#include <support/activewindow.h>
#include <support/modalhelper.h>
#include <support/testdatabase.h>

#include <host/pluginloader.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMetaType>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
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

// Whether a shared object whose file name starts with `name` is loaded.
bool loaded(const char *name)
{
    struct Search {
        const char *name;
        bool found = false;
    } search{name};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            const char *slash = std::strrchr(info->dlpi_name, '/');
            const char *file = slash ? slash + 1 : info->dlpi_name;
            s->found = s->found || std::strncmp(file, s->name, std::strlen(s->name)) == 0;
            return 0;
        },
        &search);
    return search.found;
}

// Every custom type registered up to one the host registers now can still
// be read.
void expectEveryRegisteredTypeReadable()
{
    const int hostType = qRegisterMetaType<std::function<void()>>();
    EXPECT_GE(hostType, int(QMetaType::User)) << hostType;
    for (int id = QMetaType::User; id <= hostType; ++id) {
        if (!QMetaType::isRegistered(id))
            continue;
        const QMetaType type(id);
        EXPECT_NE(type.name(), nullptr);
        EXPECT_GE(type.sizeOf(), 0);
    }
}

QWidget *topLevel(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

TEST(PluginTest, LoadHandOverExitUnload)
{
    auto &db = talvo::test::TestDatabase::instance();
    db.exec(
        QStringLiteral("delete from talvo.talvo_session; "
                       "insert into talvo.talvo_session (name, n_value, c_value) values ('*BDE*LANGUAGE', 1, '3')"));
    {
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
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
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        plugin.DBSync(db.hostHandle());
        plugin.LibExit();
        plugin.unload();
    }
    ASSERT_FALSE(pluginResident());

    EXPECT_FALSE(QMetaType::fromName("QPointer<ui::PopupMenu>").isValid());
    const QVariant handler = QVariant::fromValue(std::function<void()>([] {}));
    EXPECT_TRUE(handler.value<std::function<void()>>() != nullptr);
    expectEveryRegisteredTypeReadable();
}

// Qt's print support and the workbook writer come only with the first print
// or export, in the library's own modules: the load does not bring them.
TEST(PluginTest, TheLoadBringsNeitherPrintSupportNorTheWorkbookWriter)
{
    const char *later[] = {"libQt6PrintSupport.", "libxlsxwriter.", "libtalvoprint.", "libtalvoxlsx."};
    for (const char *name : later)
        ASSERT_FALSE(loaded(name)) << name << " is loaded by the test itself";
    host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
    plugin.DBSync(talvo::test::TestDatabase::instance().hostHandle());
    for (const char *name : later)
        EXPECT_FALSE(loaded(name)) << name;
    plugin.LibExit();
}

// The first print loads the print module, and the module goes with the
// library.
TEST(PluginTest, ThePrintModuleComesWithTheFirstPrintAndGoesWithTheLibrary)
{
    auto &db = talvo::test::TestDatabase::instance();
    db.loadDemo();
    // As the host does: its current company, whose checking report has rows.
    db.exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(1)"));
    {
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        plugin.DBSync(db.hostHandle());
        plugin.Ex_F_DIRF(false);
        QWidget *form = topLevel(QStringLiteral("F_DIRF"));
        ASSERT_NE(form, nullptr);
        auto *imprime = form->findChild<QAbstractButton *>(QStringLiteral("B_Imprime"));
        ASSERT_NE(imprime, nullptr);
        EXPECT_FALSE(loaded("libtalvoprint."));
        QString shown; // the modal window's class, and a message's text
        talvo::test::ModalHelper cancel([&](QWidget *modal) {
            shown = QString::fromLatin1(modal->metaObject()->className()) + modal->property("text").toString();
            modal->close();
        });
        imprime->click();
        EXPECT_EQ(shown.toStdString(), "QPrintDialog");
        EXPECT_TRUE(loaded("libtalvoprint."));
        plugin.LibExit();
        plugin.unload();
    }
    EXPECT_FALSE(pluginResident());
    EXPECT_FALSE(loaded("libtalvoprint."));
    expectEveryRegisteredTypeReadable();
}

TEST(PluginTest, WrongHandleComesBackToTheHostAsAnException)
{
    host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
    EXPECT_THROW(plugin.DBSync(0x7FFFFFFF), std::exception);
    plugin.LibExit();
}

TEST(PluginTest, ReloadRunsTheStartUpAgain)
{
    for (int i = 0; i < 2; ++i) {
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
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
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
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

// Clicks `button` of the open DIRF form and returns what the modal window
// that opens shows (its name and text), closing it.
QString clickInDirfForm(const char *button)
{
    QWidget *form = topLevel(QStringLiteral("F_DIRF"));
    EXPECT_NE(form, nullptr);
    auto *clicked = form ? form->findChild<QAbstractButton *>(QString::fromLatin1(button)) : nullptr;
    EXPECT_NE(clicked, nullptr);
    if (!clicked)
        return {};
    QString shown;
    talvo::test::ModalHelper close([&](QWidget *modal) {
        shown = modal->objectName() + u' ' + modal->property("text").toString();
        modal->close();
    });
    clicked->click();
    EXPECT_TRUE(close.fired());
    return shown;
}

// Two parts of a host that load the same file share one copy: after one
// part's LibExit, the other's calls start the library again as its load did.
TEST(PluginTest, AfterOnePartsLibExitTheOtherPartsCallsStartTheLibraryAgain)
{
    auto &db = talvo::test::TestDatabase::instance();
    {
        host::PluginLoader first(QStringLiteral(TALVO_PLUGIN_PATH));
        host::PluginLoader second(QStringLiteral(TALVO_PLUGIN_PATH));
        first.DBSync(db.hostHandle());
        second.DBSync(db.hostHandle());
        first.LibExit();
        first.unload();
        ASSERT_TRUE(pluginResident());

        second.DBSync(db.hostHandle());
        second.Ex_F_DIRF(false);
        EXPECT_EQ(clickInDirfForm("SpdB_TipoImposto").section(u' ', 0, 0), QStringLiteral("F_PesquisaGlobal5"));
        second.LibExit();
        second.unload();
    }
    EXPECT_FALSE(pluginResident());
}

// A modeless form open across LibExit finds the lookup gone and says so.
TEST(PluginTest, AFormLeftOpenAcrossLibExitReachesNoFreedObject)
{
    auto &db = talvo::test::TestDatabase::instance();
    {
        host::PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        plugin.DBSync(db.hostHandle());
        plugin.Ex_F_DIRF(false);
        plugin.LibExit();
        const QString shown = clickInDirfForm("SpdB_Responsavel");
        EXPECT_TRUE(shown.contains(QStringLiteral("The library was shut down (LibExit)"))) << shown.toStdString();

        // An exit check's query finds no database component any more.
        QWidget *form = topLevel(QStringLiteral("F_DIRF"));
        auto *supplier = form ? form->findChild<QLineEdit *>(QStringLiteral("Edt_Fornecedor")) : nullptr;
        ASSERT_NE(supplier, nullptr);
        ASSERT_TRUE(talvo::test::makeActive(form));
        supplier->setFocus(Qt::OtherFocusReason);
        supplier->selectAll();
        QString checked;
        talvo::test::ModalHelper close([&](QWidget *modal) {
            checked = modal->property("text").toString();
            modal->close();
        });
        QTest::keyClicks(supplier, QStringLiteral("100"));
        QTest::keyClick(supplier, Qt::Key_Tab);
        EXPECT_TRUE(close.fired());
        EXPECT_EQ(checked, QStringLiteral("Database 'Data_Base' not found"));
        plugin.unload();
    }
    EXPECT_FALSE(pluginResident());
}

// A copy of the library cut short is refused before dlopen maps it: the
// host says so and ends with its error status.
TEST(PluginTest, HostRefusesATruncatedLibraryFile)
{
    QFile original(QStringLiteral(TALVO_PLUGIN_PATH));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const qsizetype length : {qsizetype(1024 * 1024), qsizetype(200), qsizetype(20)}) {
        SCOPED_TRACE(length);
        ASSERT_LT(length, whole.size());
        const QString cut = folder.filePath(QStringLiteral("libtalvolib-%1.so").arg(length));
        QFile copy(cut);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        ASSERT_EQ(copy.write(whole.left(length)), length);
        copy.close();

        QProcess host;
        host.start(QStringLiteral(TALVO_HOST),
                   {QStringLiteral("--dbname"), talvo::test::TestDatabase::instance().name(),
                    QStringLiteral("--library"), cut});
        ASSERT_TRUE(host.waitForFinished(60000));
        const QString printed = QString::fromLocal8Bit(host.readAllStandardError());
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 1) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("talvo-host: cannot load the library: ") + cut + u' ') &&
                    printed.contains(QStringLiteral(" is truncated (")))
            << printed.toStdString();
    }
}

} // namespace

/*
 * Calls the plugin's entry points in the test's own process and checks what the hand-over leaves
 * behind. A test writes session rows, DBSync takes them over together with the host's connection
 * handle, and the checks read the shared data module: database parameters, language dispatcher,
 * localizer. Other tests follow these process-wide objects through LibExit and then LibUnload, or
 * look at what the chosen language does to a form and to the real save dialog.
 */
#include "frametest.h"

#include <support/modalhelper.h>

#include <dialogs/erro.h>
#include <forms/pesquisaglobal.h>
#include <forms/pesquisaglobal2.h>
#include <forms/pesquisaglobal5.h>
#include <forms/printform5.h>
#include <frame/rotinas.h>
#include <plugin/dirfentry.h>

#include <base/finally.h>
#include <db/databaseerror.h>
#include <db/handleregistry.h>
#include <ui/languagedispatcher.h>
#include <ui/localizer.h>
#include <ui/savedialog.h>
#include <ui/toolbutton.h>

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

using HandOverTest = LoadedLibrary;

// The number given with a row, not the order of insertion, decides the order of the parameters:
// SERVER NAME carries 1 and comes out before LANGUAGE with 2. APP*BDE*LATER has the marker in the
// middle of its name, not at the start, and must survive.
TEST_F(HandOverTest, TwoRowsBecomeParametersInOrderAndAreDeleted)
{
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), 2, QStringLiteral("3"));
    addSessionRow(QStringLiteral("*BDE*SERVER NAME"), 1, QStringLiteral("TALVOPRD"));
    addSessionRow(QStringLiteral("APP*BDE*LATER"), 3, QStringLiteral("kept"));

    plugin::DBSync(handle());

    db::Database *database = frame::DataModule_Library->Database1;
    EXPECT_EQ(database->params(), (QStringList{QStringLiteral("SERVER NAME=TALVOPRD"), QStringLiteral("LANGUAGE=3")}));
    EXPECT_EQ(frame::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 3);
    EXPECT_TRUE(database->isAttached());
    EXPECT_EQ(database->handle(), handle());
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(name, ',') from talvo.talvo_session")).toString(),
              QStringLiteral("APP*BDE*LATER"));
    EXPECT_TRUE(ui::Application::instance().hasHandle());
}

// Each occurrence of the marker is cut out of the name, not just the leading one: *BDE*A*BDE*B
// becomes AB, so the parameter reads AB=x.
TEST_F(HandOverTest, DoubledMarkerLeavesTheLettersAlone)
{
    addSessionRow(QStringLiteral("*BDE*A*BDE*B"), 1, QStringLiteral("x"));
    plugin::DBSync(handle());
    EXPECT_EQ(frame::DataModule_Library->Database1->params(), QStringList{QStringLiteral("AB=x")});
}

TEST_F(HandOverTest, LanguageFallsBackToPortuguese)
{
    struct Row {
        const char *label;
        QString value;
        bool present;
    };
    const Row rows[] = {
        {"missing", {}, false},
        {"empty", QString(), true},
        {"not a number", QStringLiteral("en"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Starting from 2 proves that the 1 below was set by DBSync and is not left over from the
        // previous row.
        frame::DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
        if (row.present)
            addSessionRow(QStringLiteral("*BDE*LANGUAGE"), 1, row.value);
        plugin::DBSync(handle());
        EXPECT_EQ(frame::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
    }
}

// The first call consumes the session row, so the second finds none. It empties the parameters
// instead of keeping the old ones, and the language drops from 3 to the fallback 1, while the
// connection stays attached.
TEST_F(HandOverTest, SecondCallWithoutNewRowsEmptiesTheParameters)
{
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), 1, QStringLiteral("3"));
    plugin::DBSync(handle());
    plugin::DBSync(handle());
    EXPECT_TRUE(frame::DataModule_Library->Database1->params().isEmpty());
    EXPECT_EQ(frame::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
    EXPECT_TRUE(frame::DataModule_Library->Database1->isAttached());
}

// Language 2 differs from the fallback 1, so a call that reset the state before refusing the
// handle would be noticed.
TEST_F(HandOverTest, WrongHandleIsRefusedAndTheEarlierStateKept)
{
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), 1, QStringLiteral("2"));
    plugin::DBSync(handle());
    const QStringList before = frame::DataModule_Library->Database1->params();

    EXPECT_THROW(plugin::DBSync(0x7FFFFFFF), db::DatabaseError);
    EXPECT_EQ(frame::DataModule_Library->Database1->params(), before);
    EXPECT_EQ(frame::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
}

// The host removed its connection but left the handle registered: the
// hand-over and the DIRF form's first query say so once.
TEST_F(HandOverTest, HandleWhoseConnectionIsGoneSaysSoOnce)
{
    const QString name = QStringLiteral("host-going");
    {
        // The clone lives in its own block because Qt wants no QSqlDatabase object of a connection
        // left when removeDatabase gets its name.
        QSqlDatabase going = QSqlDatabase::cloneDatabase(db().hostConnection(), name);
        ASSERT_TRUE(going.open());
    }
    const quint32 going = db::HandleRegistry::instance().registerConnection(name);
    // Runs at the end of the test, also when a check ends it early, so the handle does not stay in
    // the registry.
    const auto unregister = talvo::finally([going] { db::HandleRegistry::instance().unregisterConnection(going); });
    // This hand-over must succeed while the connection still exists; the two calls further down
    // then meet a handle that is registered but leads nowhere.
    plugin::DBSync(going);
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);

    // Gives the error's whole message, or a fixed phrase when nothing is thrown. Comparing whole
    // messages also catches a text that is repeated or wrapped in another.
    const auto messageOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const db::DatabaseError &error) {
            return error.message();
        }
        return QStringLiteral("no error");
    };
    const QString expected = QStringLiteral("The host's connection of handle %1 is no longer open").arg(going);
    EXPECT_EQ(messageOf([] { plugin::Ex_F_DIRF(true); }), expected);
    EXPECT_EQ(messageOf([going] { plugin::DBSync(going); }), expected);
}

// Without a DBSync the query in EmpresaAtual has to open the connection from the parameters.
// DEFAULT COMPANY=7 gives 7, while a missing line and abc both give 1. The connection is then the
// library's own, hence connected but not attached.
TEST_F(HandOverTest, QueryBeforeAnyHandOverConnectsByItselfWithTheDefaultCompany)
{
    struct Row {
        const char *label;
        QString line;
        int company;
    };
    const Row rows[] = {
        {"missing", QString(), 1},
        {"given", QStringLiteral("DEFAULT COMPANY=7"), 7},
        {"not a number", QStringLiteral("DEFAULT COMPANY=abc"), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        db::Database *database = frame::DataModule_Library->Database1;
        // The previous case left the database connected, and a connection already open would not
        // be made anew from the next parameters.
        database->close();
        QStringList params{QStringLiteral("SERVER NAME=") + db().serverName()};
        if (!row.line.isEmpty())
            params << row.line;
        database->setParams(params);
        EXPECT_EQ(frame::EmpresaAtual().toInt64(), row.company);
        EXPECT_TRUE(database->isConnected());
        EXPECT_FALSE(database->isAttached());
    }
}

// Needs that no translation file lies beside the executable. The localizer then stays inactive and
// text() hands back its second argument.
TEST_F(HandOverTest, MissingTranslationFileKeepsThePackTexts)
{
    EXPECT_FALSE(frame::DataModule_Library->cxLocalizer->isActive());
    EXPECT_EQ(frame::DataModule_Library->cxLocalizer->text(QStringLiteral("any"), QStringLiteral("own")),
              QStringLiteral("own"));
}

// LibExit takes out the data module and the exception hook, LibUnload then the application object.
// The closing LibEntryPoint starts the library again before the fixture's TearDown runs.
TEST_F(HandOverTest, LibExitFreesTheDataModuleAndUnloadTheApplication)
{
    plugin::DBSync(handle());
    plugin::LibExit();
    EXPECT_EQ(frame::DataModule_Library, nullptr);
    EXPECT_FALSE(ui::Application::instance().hasExceptionHook());
    plugin::LibUnload();
    EXPECT_FALSE(ui::Application::exists());
    // TearDown runs them again: both must be harmless after unload.
    plugin::LibEntryPoint();
}

TEST_F(HandOverTest, TheSharedLookupsLiveFromLoadToLibExitEvenWhenOneIsOpen)
{
    ASSERT_NE(forms::F_PesquisaGlobal, nullptr);
    ASSERT_NE(forms::F_PesquisaGlobal2, nullptr);
    ASSERT_NE(forms::F_PesquisaGlobal5, nullptr);
    plugin::DBSync(handle());
    // The host's last call may come while a lookup is still open.
    talvo::test::ModalHelper helper([](QWidget *) { plugin::LibExit(); });
    // Open waits in a modal window, so the helper is set up first and calls LibExit from inside
    // that wait. Open must still return, with an invalid QVariant.
    const QVariant result = forms::F_PesquisaGlobal5->Open(QStringLiteral("select 1 codigo from dual"), 1, 1, 1,
                                                           forms::pgWordSearch, QString());
    EXPECT_TRUE(helper.fired());
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(forms::F_PesquisaGlobal, nullptr);
    EXPECT_EQ(forms::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(forms::F_PesquisaGlobal5, nullptr);
}

} // namespace

namespace {

TEST(TranslationFileTest, LoadsTheSecondLanguageOfTheFileBesideTheExecutable)
{
    const QString path = frame::TDataModule_Library::translationFilePath();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Zulu]\nsGrid=Z\n[Portugues]\nsGrid=Grade\n[Alpha]\nsGrid=A\n");
    }
    // The constructor reads the file, so it has to be written and closed before this line.
    // Portugues is its second section, hence index 1 counted from 0.
    frame::TDataModule_Library module;
    QFile::remove(path);
    EXPECT_TRUE(module.cxLocalizer->isActive());
    EXPECT_EQ(module.cxLocalizer->languageIndex(), 1);
    EXPECT_EQ(module.cxLocalizer->text(QStringLiteral("sGrid"), QString()), QStringLiteral("Grade"));
}

} // namespace

namespace {

TEST(UnloadTest, SkippedLibExitIsReportedAndTheRestStillShutsDown)
{
    plugin::LibEntryPoint();
    testing::internal::CaptureStderr();
    plugin::LibUnload();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Need call dxFinalize before free library!"), std::string::npos);
    EXPECT_FALSE(ui::Application::exists());
    // LibExit, which sets the data module pointer to null, was skipped, so the test resets the
    // globals itself before another test looks at them.
    frame::DataModule_Library = nullptr;
    dialogs::F_Erro = nullptr;
}

// Language 2 arrives by the hand-over before the form is built; the later switches go to the
// dispatcher directly and must change the captions of the form that already exists.
TEST_F(HandOverTest, ReportFormsSpeakTheHostsLanguage)
{
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), 1, QStringLiteral("2"));
    plugin::DBSync(handle());
    forms::TF_Print_Form5 form;
    EXPECT_EQ(form.B_Visualiza->caption(), QStringLiteral("&Ver"));
    frame::DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3);
    EXPECT_EQ(form.B_Sair->caption(), QStringLiteral("E&xit"));
    // The message boxes' texts are process-wide: back to the first language.
    frame::DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
    EXPECT_EQ(form.B_Sair->caption(), QStringLiteral("&Sair"));
}

// What the real save dialog shows over `folder`: its title, the caption of
// the name box, and each listed entry's columns (name | size | type | date),
// in the order of the names.
struct SaveDialogTexts {
    QString title;
    QString nameCaption;
    QStringList rows;
    // Whether the date column shows a whole date without scrolling.
    bool wholeDates = false;
};

// Reads the dialog from inside its modal loop and then rejects it, which is why the service
// returns an empty name. The folder must hold exactly two entries, because the helper waits for a
// row count of 2.
SaveDialogTexts showRealSaveDialog(const QString &folder)
{
    SaveDialogTexts shown;
    talvo::test::ModalHelper helper([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        shown.title = dialog->windowTitle();
        // fileNameLabel and treeView are the object names inside Qt's own dialog; a native dialog
        // of the platform would not have them.
        if (const auto *caption = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel")))
            shown.nameCaption = caption->text();
        const auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        // The folder is read in the background.
        EXPECT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) == 2; }, 5000));
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            QStringList columns;
            for (int column = 0; column < 4; ++column)
                columns << model->index(row, column, list->rootIndex()).data().toString();
            shown.rows << columns.join(QStringLiteral(" | "));
        }
        shown.rows.sort();
        const QHeaderView *header = list->header();
        // The date section must be wider than a full date and time, and its right edge must lie
        // inside the viewport. At position 400 with width 130 it ends at 530, which fits a
        // viewport of 540 but not one of 500.
        shown.wholeDates =
            header->sectionSize(3) > list->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) &&
            header->sectionViewportPosition(3) + header->sectionSize(3) <= list->viewport()->width();
        dialog->reject();
    });
    ui::SaveDialog dialog;
    dialog.setInitialDir(folder);
    dialog.setFilter(QStringLiteral("Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*"));
    EXPECT_TRUE(ui::FileDialogService::current().askSaveFileName(dialog).isEmpty());
    EXPECT_TRUE(helper.fired());
    return shown;
}

TEST_F(HandOverTest, SaveDialogSpeaksTheHostsLanguageWithBrazilianSizesAndDates)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Anteriores")));
    QFile file(folder.filePath(QStringLiteral("DIRF.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3000 bytes are 2.93 times 1024, shown as 2,9 kB; dividing by 1000 would show 3,0.
    file.write(QByteArray(3000, 'x'));
    ASSERT_TRUE(file.flush()); // before the time, which a later write would move
    // Day 7 and month 3 could each pass for the other, so a swapped order would show as 03/07.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5)), QFileDevice::FileModificationTime));
    file.close();

    struct Row {
        const char *language;
        QString title;
        QString nameCaption;
        QString folderType;
        QString fileType;
    };
    const Row rows[] = {
        {"1", QStringLiteral("Salvar como"), QStringLiteral("&Nome do arquivo:"), QStringLiteral("Pasta"),
         QStringLiteral("Arquivo TXT")},
        {"2", QStringLiteral("Guardar como"), QStringLiteral("&Nombre de fichero:"), QStringLiteral("Carpeta"),
         QStringLiteral("Archivo TXT")},
        {"3", QStringLiteral("Save As"), QStringLiteral("File &name:"), QStringLiteral("Folder"),
         QStringLiteral("TXT File")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        addSessionRow(QStringLiteral("*BDE*LANGUAGE"), 1, QString::fromLatin1(row.language));
        plugin::DBSync(handle());
        EXPECT_TRUE(ui::Application::instance().hasQtTranslations());
        const SaveDialogTexts shown = showRealSaveDialog(folder.path());
        EXPECT_EQ(shown.title.toStdString(), row.title.toStdString());
        EXPECT_EQ(shown.nameCaption.toStdString(), row.nameCaption.toStdString());
        // The process runs under the C locale; sizes and dates are Brazilian whatever the language.
        EXPECT_TRUE(shown.wholeDates);
        ASSERT_EQ(shown.rows.size(), 2);
        // The folder's date is the moment the test made it, so the pattern checks just its shape.
        // Its size column is empty, which leaves two blanks between the bars.
        EXPECT_TRUE(
            QRegularExpression(
                QStringLiteral("^Anteriores \\|  \\| %1 \\| \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").arg(row.folderType))
                .match(shown.rows[0])
                .hasMatch())
            << shown.rows[0].toStdString();
        EXPECT_EQ(shown.rows[1].toStdString(),
                  QStringLiteral("DIRF.txt | 2,9 kB | %1 | 07/03/2025 14:05").arg(row.fileType).toStdString());
    }
}

} // namespace

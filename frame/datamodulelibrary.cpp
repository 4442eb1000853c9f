/*
 * Owns the "Data_Base" connection and prepares its session in one of two ways. When Database1
 * connects by itself, Database1AfterConnect enables the role, sets the NLS parameters and selects
 * the company. When the host supplies a handle, HandOver attaches to it, reads the parameters left
 * in talvo_session and adopts them with the language. The constructor also loads the translation
 * file, if there is one, into the localizer.
 */
#include "datamodulelibrary.h"

#include "librarysettings.h"

#include <frame/libraryformat.h>

#include <db/database.h>
#include <db/databaseerror.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/languagedispatcher.h>
#include <ui/localizer.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace frame {

TDataModule_Library *DataModule_Library = nullptr;

namespace {

const QString bdeMarker = QStringLiteral("*BDE*");

// Builds "NAME=value" entries; the server, user and password come from the settings and the rest
// is fixed. HandOver later replaces the whole list, while Database1AfterConnect reads DEFAULT
// COMPANY back from it.
QStringList designParameters(const LibrarySettings &settings)
{
    return {
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// Enables the host's role. Its name and password come from the settings; the
// role is checked to be a plain identifier and the password cannot close its
// quotes, and neither the statement nor the password reach an error text.
void enableRole(const LibrarySettings &settings)
{
    // No role configured means the session keeps the roles it already has.
    if (settings.roleName.isEmpty())
        return;
    // The role goes into the statement as text, not as a bound parameter, so its form is checked
    // first: "APP_ROLE" passes, while "1ROLE" and "APP ROLE" are refused.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    if (!identifier.match(settings.roleName).hasMatch() || settings.rolePassword.contains(u'"'))
        throw db::DatabaseError(QStringLiteral("Invalid database role setting"));
    db::Query query(QStringLiteral("Data_Base"));
    // Both values go into one arg call, which fills the markers in a single pass; a password that
    // contains "%1" is therefore not expanded.
    query.setSql(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(settings.roleName, settings.rolePassword));
    try {
        query.execSql();
    } catch (const db::DatabaseError &error) {
        QString message = error.message();
        // Replacing an empty string would insert the asterisks between all the characters of the
        // message, so an empty password skips the masking.
        if (!settings.rolePassword.isEmpty())
            message.replace(settings.rolePassword, QStringLiteral("***"));
        throw db::DatabaseError(message, QStringLiteral("SET ROLE %1 IDENTIFIED BY ***").arg(settings.roleName));
    }
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent), Database1(new db::Database(QStringLiteral("Data_Base"), this)),
      siLangDispatcher_Main(new ui::LanguageDispatcher(
          {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}, this)),
      cxLocalizer(new ui::Localizer(this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1->setObjectName(QStringLiteral("Database1"));
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
    Database1->setSessionName(QStringLiteral("Default"));
    Database1->setParams(designParameters(LibrarySettings::load()));
    // Hooked up here, before the constructor's caller can open the connection, so that the first
    // session is prepared too.
    Database1->setAfterConnect([this](db::Database &) { Database1AfterConnect(); });
    // Qt's standard dialogs (print, save) switch with the library's texts.
    connect(siLangDispatcher_Main, &ui::LanguageDispatcher::languageChanged, this, [](int language) {
        // The data module can exist without an Application, and instance() is asked for only when
        // there is one.
        if (ui::Application::exists())
            ui::Application::instance().setHostLanguage(language);
    });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Closed in the destructor body, while Database1 and the other children still exist; QObject
    // deletes them afterwards.
    Database1->close();
}

QString TDataModule_Library::translationFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = translationFilePath();
    // The file is optional: without it the localizer is neither loaded nor activated.
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->loadFromFile(path);
    // The language is chosen before activation, so the localizer does not become active with
    // another one first.
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;"));
    query.param(QStringLiteral("empresa")).setFloat(codigo_empresa);
    query.execSql();
}

// Can be read once per hand-over: the rows are deleted after reading, so a second call returns
// empty text unless new rows have been written.
QString TDataModule_Library::ParametrosSessaoBDE()
{
    db::Query query(QStringLiteral("data_base"));
    // In LIKE the asterisks are ordinary characters and only the percent sign is a wildcard, so
    // this selects names that begin with the marker. Sorting by n_value fixes the order of the
    // lines.
    query.setSql(QStringLiteral("select * from talvo.talvo_session where name like '*BDE*%' order by n_value"));
    query.open();
    QString text;
    for (; !query.eof(); query.next()) {
        // Strips the marker from the name: a row "*BDE*LANGUAGE" with c_value "2" becomes
        // "LANGUAGE=2".
        text += query.fieldByName(QStringLiteral("name")).asString().remove(bdeMarker) + u'=' +
                query.fieldByName(QStringLiteral("c_value")).asString() + QStringLiteral("\r\n");
    }
    // The same query object runs the delete next, so its result set is closed first.
    query.close();
    query.setSql(QStringLiteral("delete talvo.talvo_session where name like '*BDE*%'"));
    query.execSql();
    return text;
}

void TDataModule_Library::HandOver(quint32 handle)
{
    // Data sets and the module's own connection are closed before the host's handle takes their
    // place.
    Database1->closeDataSets();
    Database1->close();
    Database1->attach(handle);
    // The parameters sit in the host's database, so the handle has to be attached before they can
    // be read.
    const QString text = ParametrosSessaoBDE();
    // Detached while the parameters are replaced, so the second attach binds the handle with the
    // new list already in place.
    Database1->detach();
    // Each line ends in CR LF, so two rows split into three parts; the empty last one is skipped.
    Database1->setParams(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    Database1->attach(handle);

    bool ok = false;
    const int language = Database1->param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    // Text that is not an integer, empty text included, selects language 1; " 2 " is trimmed and
    // selects 2.
    siLangDispatcher_Main->setActiveLanguage(ok ? language : 1);
}

void TDataModule_Library::Database1AfterConnect()
{
    // Comes first so that the TALVO calls below run with the role enabled. The settings are loaded
    // again because the role is not among the connection parameters. An exception here stops the
    // remaining steps.
    enableRole(LibrarySettings::load());

    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("BEGIN TALVO.SET_NLS_PARAMETERS; END;"));
    query.execSql();

    query.setSql(QStringLiteral("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;"));
    // The parameter is text and is read with the library's decimal separator; if it is not a
    // number, company 1 is used.
    query.param(QStringLiteral("empresa"))
        .setFloat(numberOrDefault(Database1->param(QStringLiteral("DEFAULT COMPANY")), 1));
    query.execSql();
}

} // namespace frame

// The stand-in host: opens its database connection, registers it, writes its
// session parameters for the library, loads the library, hands the session
// over and unloads it again, reporting each step.

#include <host/hostsession.h>
#include <host/pluginloader.h>

#include <db/handleregistry.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>

namespace {

// The same name opens the connection and registers it, which is how the registry finds it.
const QString hostConnection = QStringLiteral("host");

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    // Flushed at once, so the steps reported so far are visible even if the library then crashes.
    std::fflush(stdout);
}

// The batch mode's callers tell a refused declaration (1) from a broken run.
int failureStatus = 1;

[[noreturn]] void fail(const QString &text)
{
    // std::exit does not unwind main, so its local objects are not destroyed on this path.
    std::fprintf(stderr, "talvo-host: %s\n", text.toLocal8Bit().constData());
    std::exit(failureStatus);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvo-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in host that loads the library."));
    const QCommandLineOption dbname(QStringLiteral("dbname"), QStringLiteral("Database name (default PGDATABASE)."),
                                    QStringLiteral("name"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Server host or socket folder (default PGHOST)."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port (default PGPORT)."),
                                  QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Account (default PGUSER; password from PGPASSWORD)."),
                                  QStringLiteral("user"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("The library's shared object."),
                                     QStringLiteral("path"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("LANGUAGE session parameter (1-3)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("The session's current company (also its DEFAULT COMPANY)."),
                                     QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption batch(QStringLiteral("dirf-batch"),
                                   QStringLiteral("Generate a DIRF file without the form, then exit."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("A generator property for --dirf-batch (repeatable)."),
                                 QStringLiteral("Name=value"));
    const QCommandLineOption companies(QStringLiteral("companies"),
                                       QStringLiteral("Head company, then branches, for --dirf-batch."),
                                       QStringLiteral("1,2,3"));
    parser.addOptions({dbname, host, port, user, library, language, company, batch, set, companies});
    const QCommandLineOption help = parser.addHelpOption();
    // The raw arguments are searched before parsing, so that even a parse error in batch mode ends
    // with status 2.
    if (QCoreApplication::arguments().contains(QStringLiteral("--dirf-batch")))
        failureStatus = 2;
    // parse() only reports an error, where process() would end the program itself; this way the
    // message and status come from fail().
    if (!parser.parse(QCoreApplication::arguments()))
        fail(parser.errorText());
    // showHelp ends the program, so help works without --library.
    if (parser.isSet(help))
        parser.showHelp(0);

    if (!parser.isSet(library))
        fail(QStringLiteral("--library is required"));
    // Arguments are checked before anything is touched.
    qlonglong currentCompany = 0;
    // Filled only in batch mode. Without --companies the text is empty and companyList refuses it,
    // so --dirf-batch requires that option.
    QList<double> codes;
    try {
        currentCompany = host::companyCode(parser.value(company), QStringLiteral("--company"));
        if (parser.isSet(batch))
            codes = host::companyList(parser.value(companies));
    } catch (const host::Failure &refused) {
        // Failure stores its text as UTF-8, hence this conversion and not the local one used for
        // general exceptions at the end.
        fail(QString::fromStdString(refused.what()));
    }

    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), hostConnection);
    // Options that were not given stay unset on the connection, so the PostgreSQL client falls
    // back on its PG environment variables.
    if (parser.isSet(dbname))
        connection.setDatabaseName(parser.value(dbname));
    if (parser.isSet(host))
        connection.setHostName(parser.value(host));
    if (parser.isSet(port))
        connection.setPort(parser.value(port).toInt());
    if (parser.isSet(user))
        connection.setUserName(parser.value(user));
    if (!connection.open())
        fail(QStringLiteral("cannot connect: ") + connection.lastError().text());
    // Registered only once open. The library receives this number, not the connection itself.
    const quint32 handle = db::HandleRegistry::instance().registerConnection(hostConnection);
    say(QStringLiteral("connected to %1, handle %2").arg(connection.databaseName()).arg(handle));

    // As the real host after logging in: its parameters for the library,
    // and the session's current company.
    try {
        // The list order becomes the stored order: SERVER NAME is row 1 and DEFAULT COMPANY row 4.
        // The company goes in here as a parameter and just below as the session's current company.
        // Both steps come before DBSync, so the library finds them in place.
        host::writeSessionRows(connection, {{QStringLiteral("SERVER NAME"), connection.databaseName()},
                                            {QStringLiteral("USER NAME"), connection.userName()},
                                            {QStringLiteral("LANGUAGE"), parser.value(language)},
                                            {QStringLiteral("DEFAULT COMPANY"), QString::number(currentCompany)}});
        host::makeCurrentCompany(connection, currentCompany);
    } catch (const host::Failure &failure) {
        fail(QString::fromStdString(failure.what()));
    }
    say(QStringLiteral("session rows written, current company %1").arg(currentCompany));

    // Stays 0 for the form; only the batch run changes it, and it becomes the exit status.
    int status = 0;
    try {
        // The loader lives inside the try block, so on an exception it is destroyed before the
        // handler prints and exits.
        host::PluginLoader plugin(parser.value(library));
        say(QStringLiteral("library loaded: ") + parser.value(library));
        // The handle must be handed over before the batch or the form runs, as that is how the
        // library learns which session to work on.
        plugin.DBSync(handle);
        say(QStringLiteral("session handed over"));
        if (parser.isSet(batch)) {
            // A refusal returned as a status is reported and the orderly shutdown still follows.
            // An exception skips that shutdown and ends with 2.
            status = plugin.GeraArquivoDirfBatch(parser.values(set), codes);
            say(QStringLiteral("DIRF batch finished with status %1").arg(status));
        } else {
            // What a person sees: the DIRF form, modal, until it is closed.
            plugin.Ex_F_DIRF(true);
            say(QStringLiteral("DIRF form closed"));
        }
        // LibExit is code inside the library, so it has to run before the unload.
        plugin.LibExit();
        say(QStringLiteral("LibExit done"));
        plugin.unload();
        say(QStringLiteral("library unloaded"));
    } catch (const std::exception &error) {
        fail(QString::fromLocal8Bit(error.what()));
    }

    // The handle is withdrawn last, so it stays registered while the library shuts down and
    // unloads.
    db::HandleRegistry::instance().unregisterConnection(handle);
    return status;
}

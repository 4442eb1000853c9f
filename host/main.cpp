// The stand-in host: opens its database connection, registers it, writes its
// session parameters for the library, loads the library, hands the session
// over and unloads it again, reporting each step.

#include "pluginloader.h"

#include <db/handleregistry.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

const QString hostConnection = QStringLiteral("host");

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "talvo-host: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
}

// One session row per parameter: the marker, the parameter's name, its value
// and its order. The password never goes there.
void writeSessionRows(QSqlDatabase &connection, const QList<std::pair<QString, QString>> &parameters)
{
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral("insert into talvo.talvo_session (name, n_value, c_value) values (?, ?, ?)"));
    int order = 0;
    for (const auto &[name, value] : parameters) {
        insert.addBindValue(QStringLiteral("*BDE*") + name);
        insert.addBindValue(++order);
        insert.addBindValue(value);
        if (!insert.exec())
            fail(QStringLiteral("cannot write the session rows: ") + insert.lastError().text());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvo-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in host that loads the library."));
    parser.addHelpOption();
    const QCommandLineOption dbname(QStringLiteral("dbname"), QStringLiteral("Database name (default PGDATABASE)."),
                                    QStringLiteral("name"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host or socket folder (default PGHOST)."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port (default PGPORT)."),
                                  QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Account (default PGUSER; password from PGPASSWORD)."),
                                  QStringLiteral("user"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("The library's shared object."),
                                     QStringLiteral("path"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("LANGUAGE session parameter (1-3)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("DEFAULT COMPANY session parameter."),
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
    parser.process(app);

    if (!parser.isSet(library))
        fail(QStringLiteral("--library is required"));
    // Company codes are whole numbers: refused before anything is touched.
    QList<double> codes;
    for (const QString &code : parser.value(companies).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong number = code.trimmed().toLongLong(&ok);
        if (!ok || number < 0)
            fail(QStringLiteral("invalid company code in --companies: ") + code);
        codes << double(number);
    }

    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), hostConnection);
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
    const quint32 handle = db::HandleRegistry::instance().registerConnection(hostConnection);
    say(QStringLiteral("connected to %1, handle %2").arg(connection.databaseName()).arg(handle));

    writeSessionRows(connection, {{QStringLiteral("SERVER NAME"), connection.databaseName()},
                                  {QStringLiteral("USER NAME"), connection.userName()},
                                  {QStringLiteral("LANGUAGE"), parser.value(language)},
                                  {QStringLiteral("DEFAULT COMPANY"), parser.value(company)}});
    say(QStringLiteral("session rows written"));

    int status = 0;
    try {
        PluginLoader plugin(parser.value(library));
        say(QStringLiteral("library loaded: ") + parser.value(library));
        plugin.DBSync(handle);
        say(QStringLiteral("session handed over"));
        if (parser.isSet(batch)) {
            status = plugin.GeraArquivoDirfBatch(parser.values(set), codes);
            say(QStringLiteral("DIRF batch finished with status %1").arg(status));
        } else {
            // What a person sees: the DIRF form, modal, until it is closed.
            plugin.Ex_F_DIRF(true);
            say(QStringLiteral("DIRF form closed"));
        }
        plugin.LibExit();
        say(QStringLiteral("LibExit done"));
        plugin.unload();
        say(QStringLiteral("library unloaded"));
    } catch (const std::exception &error) {
        fail(QString::fromLocal8Bit(error.what()));
    }

    db::HandleRegistry::instance().unregisterConnection(handle);
    return status;
}

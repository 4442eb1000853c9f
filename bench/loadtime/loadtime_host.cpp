// The stand-in host's life cycle without a form, as one process to time:
// connect, write the session rows, load the library, hand the session over,
// LibExit, unload. With a path where no library is, it stops after the
// failed load: the same process without the library.
//
//   loadtime_host LIBRARY   (the database from the PG* settings)

#include <hostsession.h>
#include <pluginloader.h>

#include <db/handleregistry.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: loadtime_host LIBRARY\n");
        return 2;
    }
    const QString name = QStringLiteral("host");
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!connection.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", connection.lastError().text().toLocal8Bit().constData());
        return 2;
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(name);
    int status = 0;
    try {
        hostsession::writeSessionRows(connection, {{QStringLiteral("SERVER NAME"), connection.databaseName()},
                                                   {QStringLiteral("USER NAME"), connection.userName()},
                                                   {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
                                                   {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
        hostsession::makeCurrentCompany(connection, 1);
        PluginLoader plugin(QString::fromLocal8Bit(argv[1]));
        plugin.DBSync(handle);
        plugin.LibExit();
        plugin.unload();
    } catch (const std::exception &) {
        // Expected on the side without the library.
        status = 1;
    }
    db::HandleRegistry::instance().unregisterConnection(handle);
    return status;
}

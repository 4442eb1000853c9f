// The stand-in host's life cycle without a form, as one process to time:
// connect, write the session rows, load the library, hand the session over,
// LibExit, unload. With a path where no library is, it stops after the
// failed load: the same process without the library.
//
//   loadtime_host LIBRARY           (the database from the PG* settings)
//   loadtime_host --steps LIBRARY   also prints each step's milliseconds:
//                                   "before= load= dbsync= libexit= unload="

#include <host/hostsession.h>
#include <host/pluginloader.h>

#include <db/handleregistry.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const double start = nowMs();
    QApplication app(argc, argv);
    const bool steps = argc == 3 && std::strcmp(argv[1], "--steps") == 0;
    if (argc != 2 && !steps) {
        std::fprintf(stderr, "usage: loadtime_host [--steps] LIBRARY\n");
        return 2;
    }
    const char *library = argv[argc - 1];
    const QString name = QStringLiteral("host");
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!connection.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", connection.lastError().text().toLocal8Bit().constData());
        return 2;
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(name);
    int status = 0;
    try {
        host::writeSessionRows(connection, {{QStringLiteral("SERVER NAME"), connection.databaseName()},
                                            {QStringLiteral("USER NAME"), connection.userName()},
                                            {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
                                            {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
        host::makeCurrentCompany(connection, 1);
        const double before = nowMs();
        host::PluginLoader plugin(QString::fromLocal8Bit(library));
        const double loaded = nowMs();
        plugin.DBSync(handle);
        const double handedOver = nowMs();
        plugin.LibExit();
        const double exited = nowMs();
        plugin.unload();
        if (steps) {
            std::printf("before=%.3f load=%.3f dbsync=%.3f libexit=%.3f unload=%.3f\n", before - start, loaded - before,
                        handedOver - loaded, exited - handedOver, nowMs() - exited);
        }
    } catch (const std::exception &) {
        // Expected on the side without the library.
        status = 1;
    }
    db::HandleRegistry::instance().unregisterConnection(handle);
    return status;
}

// The libFuzzer entry of one fuzz target (TALVO_FUZZ_TARGET names it).

#include <fuzz/fuzztargets.h>

#ifdef TALVO_FUZZ_DATABASE
#include <db/handleregistry.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <cstdlib>

// The record writer reads its row from the database PGHOST, PGPORT, PGUSER
// and TALVO_FUZZ_DB name (fuzz/run.sh starts one with the stand-in schema).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fuzz-host"));
    connection.setDatabaseName(qEnvironmentVariable("TALVO_FUZZ_DB", QStringLiteral("postgres")));
    if (!connection.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(connection.lastError().text()));
        std::exit(1);
    }
    talvo::fuzz::useDatabase(db::HandleRegistry::instance().registerConnection(QStringLiteral("fuzz-host")));
    return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return talvo::fuzz::TALVO_FUZZ_TARGET(data, size);
}

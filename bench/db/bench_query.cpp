// A thousand one-row statements through db::Query (each made for its one
// operation, as the library's routines do) next to the same statements
// through one plain QSqlQuery prepared once, on the same connection: outside
// a transaction and inside a transaction the host opened.
//
//   bench_query DBNAME [COUNT] [ROUNDS]
//
// Connects through PGHOST/PGPORT/PGUSER to a database with the stand-in host
// schema. Prints the best of ROUNDS for each case (the two taking turns) and
// the ratio.

#include <db/database.h>
#include <db/handleregistry.h>
#include <db/query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Each statement exists in two spellings, named parameters for db::Query and question marks for
// QSqlQuery, and the two must stay equivalent or the ratio compares different work. main fills a
// numbered table, attaches the open connection to db::Database and wraps the cases in lambdas,
// which bestOfEach times in turn. The plain queries are prepared once and reused, while a
// db::Query is built anew for every row. The same four lambdas run first outside and then inside a
// transaction on the shared connection.
const QString oracleSelect =
    QStringLiteral("select codigo_empresa, valor from bench_rows where codigo_empresa = :codigo");
const QString plainSelect = QStringLiteral("select codigo_empresa, valor from bench_rows where codigo_empresa = ?");
const QString oracleUpdate =
    QStringLiteral("update bench_rows set valor = valor + :valor where codigo_empresa = :codigo");
const QString plainUpdate = QStringLiteral("update bench_rows set valor = valor + ? where codigo_empresa = ?");

// The best time of each over `rounds`, the two taking turns so that both see
// the same load on a shared machine.
std::pair<double, double> bestOfEach(int rounds, const std::function<void()> &first,
                                     const std::function<void()> &second)
{
    // Milliseconds, started far above a real round so that the first measurement replaces them.
    double best[2] = {1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < 2; ++which) {
            QElapsedTimer timer;
            timer.start();
            (which == 0 ? first : second)();
            // Nanoseconds become milliseconds: 2500000 ns counts as 2.5. The minimum drops rounds
            // slowed by other load.
            best[which] = std::min(best[which], double(timer.nsecsElapsed()) / 1e6);
        }
    }
    return {best[0], best[1]};
}

// Ends the process at the first failed statement, since timings of failing statements mean
// nothing. q is a reference, so the error text is read after the call that produced ok, whichever
// argument is evaluated first.
void check(bool ok, const QSqlQuery &q)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DBNAME [COUNT] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 15;

    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-host"));
    host.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!host.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(host.lastError().text()));
        return 1;
    }
    QSqlQuery setup(host);
    // The codes run from 1 to count, the same range the loops below use, so each lookup meets
    // exactly one row. Dropping the table first lets a run follow one that stopped halfway.
    check(setup.exec(
              QStringLiteral("DROP TABLE IF EXISTS bench_rows; "
                             "CREATE TABLE bench_rows (codigo_empresa numeric(10) PRIMARY KEY, valor numeric); "
                             "INSERT INTO bench_rows SELECT g, 0 FROM generate_series(1, %1) g; ANALYZE bench_rows")
                  .arg(count)),
          setup);
    db::Database dataBase(QStringLiteral("Data_Base"));
    // The db::Query objects below name no connection, so this comes before the first of them.
    dataBase.attach(db::HandleRegistry::instance().registerConnection(QStringLiteral("bench-host")));

    // Both selects add what they read to this sum, and the exit code depends on it, so the reads
    // have a use.
    double sum = 0;
    const auto throughQuery = [&] {
        for (int i = 1; i <= count; ++i) {
            // Declared inside the loop on purpose: construction, parameter setup and destruction
            // are part of the measured cost.
            db::Query q;
            q.setSql(oracleSelect);
            q.param(QStringLiteral("codigo")).setFloat(i);
            q.open();
            sum += q.field(1).asFloat();
        }
    };
    QSqlQuery plain(host);
    plain.setNumericalPrecisionPolicy(QSql::HighPrecision);
    check(plain.prepare(plainSelect), plain);
    const auto throughQSqlQuery = [&] {
        for (int i = 1; i <= count; ++i) {
            plain.bindValue(0, double(i));
            check(plain.exec(), plain);
            // After exec the query stands before the first row, so value() needs this step.
            plain.next();
            sum += plain.value(1).toDouble();
        }
    };
    const auto updateThroughQuery = [&] {
        for (int i = 1; i <= count; ++i) {
            db::Query q;
            q.setSql(oracleUpdate);
            q.param(QStringLiteral("valor")).setFloat(0.5);
            q.param(QStringLiteral("codigo")).setFloat(i);
            q.execSql();
        }
    };
    QSqlQuery plainUpd(host);
    check(plainUpd.prepare(plainUpdate), plainUpd);
    const auto updateThroughQSqlQuery = [&] {
        for (int i = 1; i <= count; ++i) {
            // Positions count from 0 in the order of the question marks: the amount first, then
            // the code.
            plainUpd.bindValue(0, 0.5);
            plainUpd.bindValue(1, double(i));
            check(plainUpd.exec(), plainUpd);
        }
    };

    // The db::Query side goes first, matching the order of the returned pair. 30 ms against 20 ms
    // prints a ratio of 1.50, so above 1 db::Query is the slower.
    auto report = [&](const char *what, const std::function<void()> &viaQuery, const std::function<void()> &viaPlain) {
        const auto [query, qsql] = bestOfEach(rounds, viaQuery, viaPlain);
        std::printf("%-40s db::Query %8.1f ms   QSqlQuery %8.1f ms   ratio %.2f\n", what, query, qsql, query / qsql);
    };
    std::printf("%d one-row statements, best of %d rounds\n", count, rounds);
    report("select, no transaction", throughQuery, throughQSqlQuery);
    report("update, no transaction", updateThroughQuery, updateThroughQSqlQuery);
    // Sent as plain SQL on the shared connection, so the statements of both sides run inside this
    // transaction.
    QSqlQuery(host).exec(QStringLiteral("BEGIN"));
    report("select, inside the host's transaction", throughQuery, throughQSqlQuery);
    report("update, inside the host's transaction", updateThroughQuery, updateThroughQSqlQuery);
    QSqlQuery(host).exec(QStringLiteral("ROLLBACK"));
    QSqlQuery(host).exec(QStringLiteral("DROP TABLE bench_rows"));
    // The rows start at 0 and the updates only add 0.5, so the sum does not fall below zero.
    return sum >= 0 ? 0 : 1;
}

// Times TF_PesquisaGlobal5 over a table of a million rows, from Open to the
// first painted rows of the grid (the dialog is then cancelled), next to psql
// running the same statement cut to 100 rows in the server, run for run:
//
//   bench_pesquisaglobal5 DBNAME ORDERFIELD RUNS
//
// Connects through PGHOST/PGPORT/PGUSER. Both sides run once untimed first,
// so both are warm; then RUNS times each, alternating. Prints the medians,
// their spread and the ratio.

#include <forms/pesquisaglobal5.h>

#include <db/database.h>
#include <db/handleregistry.h>
#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the end of the first paint of the grid that shows rows, then cancels.
class FirstPaint : public QObject
{
public:
    FirstPaint(forms::TF_PesquisaGlobal5 &dialog, QElapsedTimer &timer) : m_dialog(dialog), m_timer(timer) {}
    qint64 elapsed = -1;
    int rows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && elapsed < 0 && m_dialog.DataSource1->rowCount() > 0) {
            // The paint event is handled when the loop comes back.
            QTimer::singleShot(0, this, [this] {
                elapsed = m_timer.elapsed();
                rows = m_dialog.DataSource1->rowCount();
                m_dialog.B_Cancela->runClick();
            });
            elapsed = 0;
        }
        return false;
    }

private:
    forms::TF_PesquisaGlobal5 &m_dialog;
    QElapsedTimer &m_timer;
};

// psql's own timing of `sql` cut to 100 rows in the server, milliseconds.
double psqlLimit100(const QString &database, const QString &sql)
{
    QProcess psql;
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), database,
                                        QStringLiteral("-c"), QStringLiteral("\\timing on"), QStringLiteral("-c"),
                                        QStringLiteral("SELECT * FROM (%1) bench LIMIT 100").arg(sql)});
    psql.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(psql.readAllStandardOutput());
    const qsizetype at = out.lastIndexOf(QStringLiteral("Time: "));
    return at < 0 ? -1 : out.mid(at + 6).section(u' ', 0, 0).toDouble();
}

// Opens the dialog and answers the milliseconds to its first painted rows.
double firstPaint(const QString &sql, const QString &orderField, QStringList &sent)
{
    forms::TF_PesquisaGlobal5 dialog;
    dialog.resize(800, 600);
    QElapsedTimer timer;
    FirstPaint probe(dialog, timer);
    dialog.DBGrid1->viewport()->installEventFilter(&probe);
    timer.start();
    dialog.Open(sql, 1, 2, 3, forms::pgWordSearch, orderField);
    sent = dialog.Query->sentStatements();
    return double(probe.elapsed);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DBNAME ORDERFIELD RUNS\n", argv[0]);
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-host"));
    host.setDatabaseName(database);
    if (!host.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(host.lastError().text()));
        return 1;
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(QStringLiteral("bench-host"));
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.attach(handle);

    const QString orderField = QString::fromLocal8Bit(argv[2]);
    const int runs = std::max(1, QString::fromLocal8Bit(argv[3]).toInt());
    const QString sql = QStringLiteral("SELECT codigo, nome, cidade FROM bench_fornecedor");
    QStringList sent;
    // One untimed run of each side: both warm.
    firstPaint(sql, orderField, sent);
    const QString statement = sent.join(u'\n');
    psqlLimit100(database, statement);
    std::vector<double> dialog, limit, ratios;
    for (int run = 0; run < runs; ++run) {
        const bool dialogFirst = run % 2 == 0;
        double d = 0, p = 0;
        if (dialogFirst)
            d = firstPaint(sql, orderField, sent);
        p = psqlLimit100(database, statement);
        if (!dialogFirst)
            d = firstPaint(sql, orderField, sent);
        dialog.push_back(d);
        limit.push_back(p);
        ratios.push_back(d / p);
    }
    const auto spread = [](const std::vector<double> &v) {
        return QStringLiteral("%1-%2")
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    };
    std::printf("OrderField %s, %d runs of each side, both warm (medians, min-max):\n",
                orderField.isEmpty() ? "(none)" : qPrintable(orderField), runs);
    std::printf("  TF_PesquisaGlobal5, first painted rows  %7.1f ms (%s)\n", median(dialog),
                qPrintable(spread(dialog)));
    std::printf("  psql, the statement with LIMIT 100      %7.1f ms (%s)\n", median(limit), qPrintable(spread(limit)));
    std::printf("  ratio dialog/LIMIT 100: %.2f (median of the paired runs %.2f, %s)\n", median(dialog) / median(limit),
                median(ratios), qPrintable(spread(ratios)));
    dataBase.detach();
    db::HandleRegistry::instance().unregisterConnection(handle);
    return 0;
}

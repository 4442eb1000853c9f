// Times TF_PesquisaGlobal5 over a table of a million rows: from Open to the
// first painted rows of the grid, then the dialog is cancelled.
//
//   bench_pesquisaglobal5 DBNAME ORDERFIELD SQLFILE
//
// Connects through PGHOST/PGPORT/PGUSER. Prints the milliseconds and writes
// the statement as sent to the server into SQLFILE, for psql to time the
// same statement.

#include <pesquisaglobal5.h>

#include <db/database.h>
#include <db/handleregistry.h>
#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

#include <cstdio>

namespace {

// Notes the end of the first paint of the grid that shows rows, then cancels.
class FirstPaint : public QObject
{
public:
    FirstPaint(TF_PesquisaGlobal5 &dialog, QElapsedTimer &timer) : m_dialog(dialog), m_timer(timer) {}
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
    TF_PesquisaGlobal5 &m_dialog;
    QElapsedTimer &m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DBNAME ORDERFIELD SQLFILE\n", argv[0]);
        return 2;
    }
    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-host"));
    host.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!host.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(host.lastError().text()));
        return 1;
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(QStringLiteral("bench-host"));
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.attach(handle);

    const QString orderField = QString::fromLocal8Bit(argv[2]);
    const QString sql = QStringLiteral("SELECT codigo, nome, cidade FROM bench_fornecedor");
    qint64 best = -1;
    int rows = 0;
    QStringList sent;
    for (int run = 0; run < 5; ++run) {
        TF_PesquisaGlobal5 dialog;
        dialog.resize(800, 600);
        QElapsedTimer timer;
        FirstPaint probe(dialog, timer);
        dialog.DBGrid1->viewport()->installEventFilter(&probe);
        timer.start();
        dialog.Open(sql, 1, 2, 3, pgWordSearch, orderField);
        if (probe.elapsed > 0 && (best < 0 || probe.elapsed < best))
            best = probe.elapsed;
        rows = probe.rows;
        sent = dialog.Query->sentStatements();
    }
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(sent.join(u'\n').toUtf8());
    std::printf("TF_PesquisaGlobal5, first painted rows: %lld ms (best of 5, %d rows read)\n",
                static_cast<long long>(best), rows);
    dataBase.detach();
    db::HandleRegistry::instance().unregisterConnection(handle);
    return 0;
}

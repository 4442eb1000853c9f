// Times one DIRF generation against a database loaded with the demo data
// (hostdb/demo at some scale), the way the DIRF form runs it: key 2 holding
// head company 1 and its branches, all tax types and suppliers.
//
//   bench_geraarquivodirf DBNAME [YEAR] [OUTPUT]
//
// Connects through PGHOST/PGPORT/PGUSER. Prints the seconds taken and the
// lines written.

#include <tf_geraarquivodirf.h>

#include <db/database.h>
#include <db/handleregistry.h>
#include <ui/messageservice.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DBNAME [YEAR] [OUTPUT]\n", argv[0]);
        return 2;
    }
    const QString year = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("2025");
    const QString output = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/bench-dirf.txt");

    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-host"));
    host.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!host.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(host.lastError().text()));
        return 1;
    }
    QSqlQuery(host).exec(QStringLiteral("DELETE FROM talvo.clausula_in WHERE chave = 2; "
                                        "INSERT INTO talvo.clausula_in (chave, numero) VALUES (2, 1), (2, 2), (2, 3)"));
    const quint32 handle = db::HandleRegistry::instance().registerConnection(QStringLiteral("bench-host"));
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.attach(handle);

    ui::ScriptedMessages messages;
    TF_GeraArquivoDirf gerador;
    gerador.Ano_base = year.toDouble();
    gerador.AnoReferencia = year.toDouble() + 1;
    gerador.Indicador_Retificadora = QStringLiteral("N");
    gerador.Identificador_Estrutura = QStringLiteral("F4Q51M4");
    gerador.Caminho_Arquivo = output;
    gerador.Codigo_Empresa = 1;
    gerador.Codigo_Responsavel = 1;
    gerador.Tipo_Pessoa = QStringLiteral("J");
    gerador.Cpf_Responsavel = QStringLiteral("529.982.247-25");
    gerador.Tipo_Evento = 9;
    gerador.Situacao_Espolio = 9;

    QElapsedTimer timer;
    timer.start();
    gerador.Pr_GerarArquivo();
    const double seconds = timer.elapsed() / 1000.0;

    QFile file(output);
    file.open(QIODevice::ReadOnly);
    const qsizetype lines = file.readAll().count("\r\n");
    std::printf("%.3f s, %lld lines, %s\n", seconds, static_cast<long long>(lines), qPrintable(messages.texts().join(u' ')));
    dataBase.detach();
    db::HandleRegistry::instance().unregisterConnection(handle);
    return 0;
}

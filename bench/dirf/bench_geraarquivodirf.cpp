// Times one DIRF generation against a database loaded with the demo data
// (hostdb/demo at some scale), the way the DIRF form runs it: key 2 holding
// head company 1 and its branches, all tax types and suppliers.
//
//   bench_geraarquivodirf DBNAME [YEAR] [OUTPUT] [ROUNDS]
//
// Connects through PGHOST/PGPORT/PGUSER. Prints the lines written, the
// median generation time next to the median floor measured in the same run
// (one run of the all-codes value query), and their ratio; then the median
// time of the scratch inserts a generation makes (the floor's entities and
// revenue codes under keys 10 and 20), the share of the generation beyond
// the floor that they take.

#include <dirf/geraarquivodirfsql.h>
#include <dirf/tf_geraarquivodirf.h>
#include <frame/rotinas.h>

#include <db/database.h>
#include <db/handleregistry.h>
#include <db/query.h>
#include <ui/messageservice.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
    dirf::DirfDeclaration declaracao;
    declaracao.Ano_base = year.toDouble();
    declaracao.AnoReferencia = year.toDouble() + 1;
    declaracao.Indicador_Retificadora = QStringLiteral("N");
    declaracao.Identificador_Estrutura = QStringLiteral("F4Q51M4");
    declaracao.Caminho_Arquivo = output;
    declaracao.Codigo_Empresa = 1;
    declaracao.Codigo_Responsavel = 1;
    declaracao.Tipo_Pessoa = QStringLiteral("J");
    declaracao.Cpf_Responsavel = QStringLiteral("529.982.247-25");
    declaracao.Tipo_Evento = 9;
    declaracao.Situacao_Espolio = 9;
    dirf::TF_GeraArquivoDirf gerador(declaracao);

    // Generation and floor back to back, several rounds: the floor is one
    // run of the all-codes value query, the least a generation must do.
    db::Query floor;
    floor.setSql(dirf::sql::valores());
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::vector<double> generation;
    std::vector<double> floorTimes;
    std::vector<double> insertTimes;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        gerador.Pr_GerarArquivo();
        generation.push_back(timer.nsecsElapsed() / 1e9);

        timer.restart();
        floor.close();
        floor.param(QStringLiteral("ANO_BASE")).setFloat(declaracao.Ano_base);
        floor.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(0);
        floor.param(QStringLiteral("ID_ENTIDADE")).setFloat(0);
        floor.param(QStringLiteral("CODIGO_RECEITA")).setText(QStringLiteral("0"));
        floor.open();
        floorTimes.push_back(timer.nsecsElapsed() / 1e9);

        QList<double> entidades;
        QList<double> codigos;
        for (; !floor.eof(); floor.next()) {
            entidades << floor.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
            codigos << floor.fieldByName(QStringLiteral("CODIGO_RECEITA")).asString().toDouble();
        }
        floor.close();
        timer.restart();
        frame::LimpaClausulaIn(10);
        frame::LimpaClausulaIn(20);
        frame::InsereClausulaInNumeros(10, entidades);
        frame::InsereClausulaInNumeros(20, codigos);
        insertTimes.push_back(timer.nsecsElapsed() / 1e9);
    }

    QFile file(output);
    file.open(QIODevice::ReadOnly);
    const qsizetype lines = file.readAll().count("\r\n");
    const double g = median(generation);
    const double f = median(floorTimes);
    const double i = median(insertTimes);
    std::printf("%lld lines, generation %.3f s, floor %.3f s, ratio %.2f (medians of %d), %s\n",
                static_cast<long long>(lines), g, f, g / f, rounds, qPrintable(messages.texts().last()));
    std::printf("scratch inserts %.3f s (keys 10 and 20), %.0f%% of the generation beyond the floor\n", i,
                g > f ? 100 * i / (g - f) : 0.0);
    dataBase.detach();
    db::HandleRegistry::instance().unregisterConnection(handle);
    return 0;
}

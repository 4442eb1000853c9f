#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The host's batch mode as the README shows it, on the test's database. The
// target that includes this defines TALVO_HOST and TALVO_LIBRARY.
namespace dirfuser {

struct BatchOutcome {
    bool finished;
    int exitCode;
    QString printed; ///< what the host wrote to its standard error
};

/// Runs `talvo-host --dirf-batch` for `companies` with the 2024 declaration's
/// year, purpose and layout, the file `path`, and then `assignments`.
inline BatchOutcome runHostBatch(const QString &databaseName, const QString &companies, const QString &path,
                                 const QStringList &assignments)
{
    QStringList arguments{QStringLiteral("--dbname"),
                          databaseName,
                          QStringLiteral("--library"),
                          QStringLiteral(TALVO_LIBRARY),
                          QStringLiteral("--dirf-batch"),
                          QStringLiteral("--companies"),
                          companies};
    const QStringList common{QStringLiteral("Ano_base=2024"), QStringLiteral("AnoReferencia=2025"),
                             QStringLiteral("Indicador_Retificadora=N"),
                             QStringLiteral("Identificador_Estrutura=R6GP3ZA"),
                             QStringLiteral("Caminho_Arquivo=") + path};
    for (const QString &assignment : common + assignments)
        arguments << QStringLiteral("--set") << assignment;
    QProcess host;
    host.start(QStringLiteral(TALVO_HOST), arguments);
    const bool finished = host.waitForFinished(120000);
    return {finished, host.exitCode(), QString::fromLocal8Bit(host.readAllStandardError())};
}

} // namespace dirfuser

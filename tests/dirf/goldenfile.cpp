#include "goldenfile.h"

#include <testdatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace talvo::test {

QString outputPath(const QString &fileName)
{
    QDir().mkpath(QStringLiteral(TALVO_DIRF_OUTPUT_DIR));
    return QStringLiteral(TALVO_DIRF_OUTPUT_DIR) + u'/' + fileName;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

::testing::AssertionResult matchesGolden(const QString &actualPath, const QString &goldenName)
{
    const QString goldenPath = sourcePath(QStringLiteral("tests/dirf/data/") + goldenName);
    const QByteArray actual = readBytes(actualPath);
    if (qEnvironmentVariableIntValue("TALVO_UPDATE_GOLDEN") == 1) {
        QFile golden(goldenPath);
        if (!golden.open(QIODevice::WriteOnly | QIODevice::Truncate) || golden.write(actual) != actual.size())
            return ::testing::AssertionFailure() << "cannot write " << goldenPath.toStdString();
        return ::testing::AssertionSuccess();
    }
    if (!QFile::exists(goldenPath))
        return ::testing::AssertionFailure() << "no reference " << goldenPath.toStdString();
    if (readBytes(goldenPath) == actual)
        return ::testing::AssertionSuccess();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), QStringLiteral("--text"), goldenPath, actualPath});
    diff.waitForFinished();
    return ::testing::AssertionFailure() << actualPath.toStdString() << " differs from " << goldenName.toStdString()
                                         << ":\n" << diff.readAllStandardOutput().toStdString();
}

} // namespace talvo::test

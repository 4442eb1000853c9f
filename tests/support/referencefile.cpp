/*
 * Compares a file a test wrote with a stored reference, or stores it as the new reference when the
 * environment asks for that. The verdict rests on the bytes alone; the external diff runs only
 * after a mismatch, to explain it.
 */
#include "referencefile.h"

#include <support/testdatabase.h>

#include <QFile>
#include <QProcess>

namespace talvo::test {

// Gives an empty array for an unreadable file as well as for an empty one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

::testing::AssertionResult matchesReference(const QString &actualPath, const QString &referencePath)
{
    const QString goldenPath = sourcePath(referencePath);
    const QByteArray actual = readBytes(actualPath);
    if (qEnvironmentVariableIntValue("TALVO_UPDATE_GOLDEN") == 1) {
        QFile golden(goldenPath);
        // A short write counts as a failure too. A reference that does not exist yet is created
        // here.
        if (!golden.open(QIODevice::WriteOnly | QIODevice::Truncate) || golden.write(actual) != actual.size())
            return ::testing::AssertionFailure() << "cannot write " << goldenPath.toStdString();
        return ::testing::AssertionSuccess();
    }
    if (!QFile::exists(goldenPath))
        return ::testing::AssertionFailure() << "no reference " << goldenPath.toStdString();
    if (readBytes(goldenPath) == actual)
        return ::testing::AssertionSuccess();
    QProcess diff;
    // With --text, diff shows the lines even when it would take the files for binary.
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), QStringLiteral("--text"), goldenPath, actualPath});
    diff.waitForFinished();
    return ::testing::AssertionFailure() << actualPath.toStdString() << " differs from " << referencePath.toStdString()
                                         << ":\n"
                                         << diff.readAllStandardOutput().toStdString();
}

} // namespace talvo::test

#include "goldenfile.h"

#include <QDir>

namespace talvo::test {

QString outputPath(const QString &fileName)
{
    QDir().mkpath(QStringLiteral(TALVO_DIRF_OUTPUT_DIR));
    return QStringLiteral(TALVO_DIRF_OUTPUT_DIR) + u'/' + fileName;
}

::testing::AssertionResult matchesGolden(const QString &actualPath, const QString &goldenName)
{
    return matchesReference(actualPath, QStringLiteral("tests/dirf/data/") + goldenName);
}

} // namespace talvo::test

#include "goldenfile.h"

#include <support/dirflayout.h>

#include <QDir>

namespace talvo::test {

QString outputPath(const QString &fileName)
{
    QDir().mkpath(QStringLiteral(TALVO_DIRF_OUTPUT_DIR));
    return QStringLiteral(TALVO_DIRF_OUTPUT_DIR) + u'/' + fileName;
}

::testing::AssertionResult matchesGolden(const QString &actualPath, const QString &goldenName)
{
    // Before the comparison, so that rewriting the references cannot take a
    // file the layout refuses.
    if (::testing::AssertionResult layout = followsDirfLayout(actualPath); !layout)
        return layout;
    return matchesReference(actualPath, QStringLiteral("tests/dirf/data/") + goldenName);
}

} // namespace talvo::test

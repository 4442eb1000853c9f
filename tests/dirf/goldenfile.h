#pragma once

#include <support/referencefile.h>

#include <QString>

namespace talvo::test {

/// Where a test writes its files: a folder of the build tree, created on use.
QString outputPath(const QString &fileName);

/// Checks the file at `actualPath` against the DIRF layout, then compares it
/// with the reference tests/dirf/data/`goldenName`.
::testing::AssertionResult matchesGolden(const QString &actualPath, const QString &goldenName);

} // namespace talvo::test

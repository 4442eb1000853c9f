#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace talvo::test {

/// Where a test writes its files: a folder of the build tree, created on use.
QString outputPath(const QString &fileName);

QByteArray readBytes(const QString &path);

/// Compares the file at `actualPath` byte for byte with the reference
/// tests/dirf/data/`goldenName`; on a mismatch the failure shows a diff.
/// With TALVO_UPDATE_GOLDEN=1 the reference is rewritten instead.
::testing::AssertionResult matchesGolden(const QString &actualPath, const QString &goldenName);

} // namespace talvo::test

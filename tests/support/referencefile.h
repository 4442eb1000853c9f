#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace talvo::test {

QByteArray readBytes(const QString &path);

/// Compares the file at `actualPath` byte for byte with the reference file
/// `referencePath` (relative to the source tree); on a mismatch the failure
/// shows a diff. With TALVO_UPDATE_GOLDEN=1 the reference is rewritten instead.
::testing::AssertionResult matchesReference(const QString &actualPath, const QString &referencePath);

} // namespace talvo::test

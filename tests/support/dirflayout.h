#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace talvo::test {

/// What in the DIRF file `file` (its bytes) breaks the revenue service's
/// layout: the lines and their ends, the order of the records, and the kind
/// and width of every field of the record types the generator writes. One
/// text per fault, naming the line, the record and the field; empty when
/// the file follows the layout.
QStringList dirfLayoutFaults(const QByteArray &file);

/// Succeeds when the file at `path` exists and follows the layout; the
/// failure lists the faults.
::testing::AssertionResult followsDirfLayout(const QString &path);

} // namespace talvo::test

#pragma once

#include <support/testdatabase.h>

#include <db/database.h>

#include <gtest/gtest.h>

namespace talvo::test {

inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

/// The host's database as the library sees it: the core demo companies, the
/// component "Data_Base" attached to the host's connection.
class OracleStandIn : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { TestDatabase::instance().loadFile(QStringLiteral("hostdb/demo/10_core_demo.sql")); }

    void SetUp() override { m_db.attach(TestDatabase::instance().hostHandle()); }

    static QVariant scalar(const char *sql) { return TestDatabase::instance().scalar(u8(sql)); }
    static void exec(const char *sql) { TestDatabase::instance().exec(u8(sql)); }

    db::Database m_db{QStringLiteral("Data_Base")};
};

} // namespace talvo::test

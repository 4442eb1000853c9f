/*
 * Gives the DIRF tests readable Qt strings in failure messages, a text for a caught exception and
 * a fixture. Before each test the fixture attaches its database component to the shared test
 * database and loads base.sql; a test then loads its own rows on top.
 */
#pragma once

#include "goldenfile.h"

#include <support/testdatabase.h>

#include <base/error.h>
#include <db/database.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it stays in QString's namespace, the
// global one.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << texts.join(u'\n').toStdString();
}

/// What an exception says, for a failure message.
inline std::string descreve(const std::exception_ptr &falha)
{
    // Rethrowing a null exception_ptr is undefined.
    if (!falha)
        return "no exception";
    try {
        std::rethrow_exception(falha);
    } catch (const talvo::Error &e) {
        return (e.message() + u'\n' + e.details()).toStdString();
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

/// The "Data_Base" component attached to the fixture database, and the DIRF
/// tables emptied before each test.
class DirfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db.attach(db().hostHandle());
        db().loadFile(QStringLiteral("tests/dirf/fixtures/base.sql"));
    }

    static talvo::test::TestDatabase &db() { return talvo::test::TestDatabase::instance(); }
    static void load(const QString &fixture) { db().loadFile(QStringLiteral("tests/dirf/fixtures/") + fixture); }

    db::Database m_db{QStringLiteral("Data_Base")};
};

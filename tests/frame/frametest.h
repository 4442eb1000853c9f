#pragma once

#include <support/testdatabase.h>

#include <frame/datamodulelibrary.h>
#include <plugin/library.h>

#include <db/database.h>
#include <ui/application.h>

#include <gtest/gtest.h>

/// The library loaded through its static form: unit start-ups and LibInit
/// before each test, LibExit and the unload after it.
class LoadedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin::LibEntryPoint();
        db().exec(QStringLiteral("delete from talvo.talvo_session; delete from talvo.clausula_in"));
    }

    void TearDown() override
    {
        plugin::LibExit();
        plugin::LibUnload();
    }

    static talvo::test::TestDatabase &db() { return talvo::test::TestDatabase::instance(); }
    static quint32 handle() { return db().hostHandle(); }

    void addSessionRow(const QString &name, int order, const QString &value)
    {
        db().exec(QStringLiteral("insert into talvo.talvo_session (name, n_value, c_value) values ('%1', %2, '%3')")
                      .arg(name)
                      .arg(order)
                      .arg(value));
    }
};

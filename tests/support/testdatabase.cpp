/*
 * Gives a test binary its own PostgreSQL database, cloned from a template, and one open connection
 * to it that is registered as the host's. The first call of instance() creates both, and
 * dropIfCreated() takes them down again after the tests. In between, exec, scalar and loadFile
 * share the connection by its name, while loadDemo goes through psql. A failing statement there
 * fails the running test; a database that cannot be reached or created aborts the whole binary.
 */
#include "testdatabase.h"

#include <db/handleregistry.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstdlib>

namespace talvo::test {

namespace {

const QString hostConnectionName = QStringLiteral("test-host");

QString env(const char *name, const char *fallback = "")
{
    const char *value = std::getenv(name);
    return QString::fromLocal8Bit(value ? value : fallback);
}

// Qt keeps the connection under its name after the returned object is gone, which is why the
// constructor can ignore the result for the host. It lasts until removeDatabase.
QSqlDatabase openConnection(const QString &connectionName, const QString &database)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    c.setDatabaseName(database);
    if (!c.open()) {
        const QString text = c.lastError().text();
        std::fprintf(stderr, "cannot connect to %s: %s\n(run the tests through scripts/test.sh)\n",
                     qPrintable(database), qPrintable(text));
        std::abort();
    }
    return c;
}

} // namespace

QString sourcePath(const QString &relativePath)
{
    return env("TALVO_SOURCE_DIR", TALVO_SOURCE_DIR_DEFAULT) + u'/' + relativePath;
}

namespace {
// Null until instance() has run, so dropIfCreated does not create a database merely to drop it.
TestDatabase *created = nullptr;
}

TestDatabase &TestDatabase::instance()
{
    static TestDatabase db;
    created = &db;
    return db;
}

void TestDatabase::dropIfCreated()
{
    if (created)
        created->dropDatabase();
}

TestDatabase::TestDatabase()
{
    // The process id keeps binaries that run side by side apart: without TALVO_TEST_NAME, process
    // 4242 gets "test_4242".
    m_name = QStringLiteral("%1_%2").arg(env("TALVO_TEST_NAME", "test")).arg(QCoreApplication::applicationPid());
    {
        // The new database does not exist yet, so the statement goes through "postgres". The block
        // ends the life of `admin` and `q` before removeDatabase, which must not find the
        // connection in use.
        QSqlDatabase admin = openConnection(QStringLiteral("test-admin"), QStringLiteral("postgres"));
        QSqlQuery q(admin);
        const QString sql = QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"")
                                .arg(m_name, env("TALVO_TEMPLATE_DB", "talvo_template"));
        if (!q.exec(sql)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
            std::abort();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-admin"));
    openConnection(hostConnectionName, m_name);
    m_handle = db::HandleRegistry::instance().registerConnection(hostConnectionName);
}

QString TestDatabase::serverName() const
{
    return QStringLiteral("dbname=%1").arg(m_name);
}

QSqlDatabase TestDatabase::hostConnection() const
{
    // With false, Qt hands the connection over as it is and does not try to open it.
    return QSqlDatabase::database(hostConnectionName, false);
}

void TestDatabase::exec(const QString &sql) const
{
    QSqlQuery q(hostConnection());
    if (!q.exec(sql))
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n" << q.lastError().text().toStdString();
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery q(hostConnection());
    if (!q.exec(sql)) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n" << q.lastError().text().toStdString();
        return {};
    }
    // A result without rows gives an invalid variant but does not fail the test.
    return q.next() ? q.value(0) : QVariant();
}

void TestDatabase::loadFile(const QString &relativePath) const
{
    QFile file(sourcePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return;
    }
    exec(QString::fromUtf8(file.readAll()));
}

void TestDatabase::loadDemo()
{
    if (m_demoLoaded)
        return;
    // Set before the load, so a failed load is not tried again over the data it left.
    m_demoLoaded = true;
    const QDir demo(sourcePath(QStringLiteral("hostdb/demo")));
    for (const QString &file : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QProcess psql;
        // Without ON_ERROR_STOP psql would carry on after a failed statement and still exit with
        // 0. The -X keeps a user's own psql settings out.
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-v"), QStringLiteral("scale=1"), QStringLiteral("-d"), m_name, QStringLiteral("-f"),
                    demo.filePath(file)});
        if (!psql.waitForFinished(60000) || psql.exitCode() != 0) {
            ADD_FAILURE() << "cannot load " << file.toStdString() << ": " << psql.readAllStandardError().toStdString();
            return;
        }
    }
}

void TestDatabase::dropDatabase()
{
    // The handle doubles as the mark of a live database, so a second call does nothing.
    if (m_handle == 0)
        return;
    db::HandleRegistry::instance().unregisterConnection(m_handle);
    m_handle = 0;
    QSqlDatabase::database(hostConnectionName, false).close();
    QSqlDatabase::removeDatabase(hostConnectionName);
    {
        QSqlDatabase admin = openConnection(QStringLiteral("test-admin"), QStringLiteral("postgres"));
        QSqlQuery q(admin);
        // FORCE ends sessions that others still hold on the database; PostgreSQL would otherwise
        // refuse to drop it.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-admin"));
}

} // namespace talvo::test

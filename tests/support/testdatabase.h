#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace talvo::test {

/// The fixture database of one test binary: a copy of the stand-in host
/// schema (the template database the test script loaded), created on first
/// use and dropped when the binary ends. It plays the host: one open
/// connection registered with the handle registry.
class TestDatabase
{
public:
    static TestDatabase &instance();

    const QString &name() const { return m_name; }
    /// "dbname=... host=... port=..." for a component that connects by itself.
    QString serverName() const;

    /// The host's open connection and its registered handle.
    QSqlDatabase hostConnection() const;
    quint32 hostHandle() const { return m_handle; }

    /// Runs SQL (several statements allowed) on the host connection; a failure
    /// fails the test with the statement and the driver's text.
    void exec(const QString &sql) const;
    /// The first column of the first row, or an invalid variant.
    QVariant scalar(const QString &sql) const;
    /// Loads an SQL file of the source tree (path relative to its root).
    void loadFile(const QString &relativePath) const;
    /// Loads the demo data (hostdb/demo, through psql as the demo script
    /// does) once per database.
    void loadDemo();

    void dropDatabase();
    /// Drops the database when this binary created one.
    static void dropIfCreated();

private:
    TestDatabase();
    QString m_name;
    quint32 m_handle = 0;
    bool m_demoLoaded = false;
};

QString sourcePath(const QString &relativePath);

} // namespace talvo::test

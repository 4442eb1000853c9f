#pragma once

#include <db/dbexport.h>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

namespace db {

class CursorFetch;
class Database;
class Query;

namespace pg {
class ResultRows;
struct Statement;
} // namespace pg

enum class ParamType { Unknown, Integer, Float, Text, DateTime, Null };

/// A named parameter. Bound once by name, it applies to every occurrence of
/// `:name` in the statement.
class TALVO_DB_EXPORT Param
{
public:
    explicit Param(QString name) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }
    ParamType type() const { return m_type; }
    const QVariant &value() const { return m_value; }
    bool isNull() const { return m_type == ParamType::Null || !m_value.isValid() || m_value.isNull(); }

    Param &setInteger(qint64 value);
    Param &setFloat(double value);
    Param &setText(const QString &value);
    Param &setDateTime(const QDateTime &value);
    Param &setNull();

private:
    QString m_name;
    ParamType m_type = ParamType::Unknown;
    QVariant m_value;
};

/// The declared type of a column, as the database layer maps it.
enum class FieldType { Text, Integer, LargeInt, Float, Date, DateTime, Boolean, Bytes };

/// A column of the current row of an open query.
class TALVO_DB_EXPORT Field
{
public:
    Field(const Query *query, int index) : m_query(query), m_index(index) {}

    QString name() const;
    int index() const { return m_index; }
    /// The column's declared type (also when the current value is null).
    FieldType dataType() const;
    QVariant value() const;
    bool isNull() const;
    /// A number column (NUMERIC ones arrive as exact text).
    bool isNumeric() const;
    /// Text form: numbers in plain decimal notation, dates as ISO text.
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    const Query *m_query;
    int m_index;
};

/// A query on a named database component ("Data_Base" unless set). Holds SQL
/// as lines of Oracle SQL; on PostgreSQL the text is translated before it is
/// sent. A query made for one operation lives on the stack, so it is closed
/// and freed when the operation ends, also on failure.
class TALVO_DB_EXPORT Query : public QObject
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    explicit Query(const QString &databaseName, QObject *parent = nullptr);
    ~Query() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);

    /// The statement as lines. Changing it closes the query and keeps
    /// parameters whose names still occur.
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(QStringList{text}); }
    void addLine(const QString &line);
    void clearSql() { setSql(QStringList{}); }

    /// The parameter named `name` (case-insensitive). Throws DatabaseError when
    /// the statement has no such parameter.
    Param &param(const QString &name);
    const std::vector<Param> &params() const { return m_params; }

    /// Fetch on demand: an open query holds only the rows read so far and
    /// reads more as they are asked for (`fetchMore`, or moving past the
    /// last one), as an Oracle cursor does. Only a single SELECT on
    /// PostgreSQL reads this way; anything else reads everything at once.
    void setFetchOnDemand(bool on) { m_fetchOnDemand = on; }
    bool fetchOnDemand() const { return m_fetchOnDemand; }
    /// Rows read so far (every row without fetch on demand).
    int fetchedCount() const;
    bool canFetchMore() const;
    /// Reads up to `rows` more rows; returns how many came.
    int fetchMore(int rows);
    void fetchAll();
    /// Reads the rest and closes the server's cursor, keeping the rows (a
    /// transaction is about to end).
    void drainCursor();

    /// Runs a statement that returns rows and moves to the first row.
    void open();
    /// Runs a statement (or an anonymous block) that returns no rows.
    void execSql();
    /// Never throws (it runs from the destructor): a failure met on the way
    /// (the commit of the block the cursors held) is kept by the component
    /// and thrown by its next statement.
    void close();
    bool isActive() const { return m_active; }

    bool eof() const { return m_eof; }
    void next();
    /// Back to the first row (a query that is read more than once).
    void first();
    /// Number of rows of the result (all rows are fetched for an open query).
    int recordCount() const;
    int recNo() const { return m_row; }
    void seek(int row);

    int fieldCount() const;
    Field field(int index) const;
    /// Case-insensitive. Throws DatabaseError for an unknown name.
    Field fieldByName(const QString &name) const;
    std::optional<Field> findField(const QString &name) const;
    QStringList fieldNames() const;
    /// The declared type of column `index` (numbers read as Double, whatever
    /// text form their values arrive in).
    QMetaType fieldType(int index) const;

    /// The statements last sent to the server, after translation.
    QStringList sentStatements() const { return m_sent; }

Q_SIGNALS:
    /// The query was opened (its rows are there to read) or closed; grids
    /// over it refresh on these.
    void opened();
    void closed();

private:
    friend class Field;
    struct Prepared;

    Database &database() const;
    void prepareStatements();
    void runStatements(bool expectRows);
    bool openCursor();
    const QVariantList *cursorRow(int row) const;
    void runOnQtDriver(bool expectRows);
    // The PostgreSQL execution path (query_postgres.cpp).
    void runOnPostgres(bool expectRows);
    /// The statements with their values as the PostgreSQL path runs them.
    std::vector<pg::Statement> postgresStatements();
    [[noreturn]] void fail(const QString &driverText, const QString &statement) const;
    [[noreturn]] void failLostConnection(const QString &driverText) const;
    QString describeParams() const;

    QString m_databaseName = QStringLiteral("Data_Base");
    QStringList m_sql;
    std::vector<Param> m_params;
    QHash<QString, std::size_t> m_paramIndex; // case-folded name to its place in m_params
    std::vector<std::unique_ptr<Prepared>> m_prepared;
    bool m_preparedValid = false;
    bool m_postgres = false;
    const QSqlDriver *m_driver = nullptr;   // of the connection the statements were made for
    std::unique_ptr<pg::ResultRows> m_rows; // PostgreSQL: the open result
    QStringList m_sent;
    bool m_active = false;
    bool m_eof = true;
    int m_row = -1;
    QStringList m_fieldNames;
    QList<QMetaType> m_fieldTypes;
    bool m_fetchOnDemand = false;
    std::unique_ptr<CursorFetch> m_cursor;
    bool m_cursorDrained = false;
    Database *m_attachedTo = nullptr;
};

} // namespace db

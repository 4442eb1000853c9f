#include "query.h"

#include "database.h"
#include "databaseerror.h"
#include "oracletranslator.h"
#include "pgconnection.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

// ---- Param ---------------------------------------------------------------

Param &Param::setInteger(qint64 value)
{
    m_type = ParamType::Integer;
    m_value = QVariant::fromValue(value);
    return *this;
}

Param &Param::setFloat(double value)
{
    m_type = ParamType::Float;
    m_value = value;
    return *this;
}

Param &Param::setText(const QString &value)
{
    m_type = ParamType::Text;
    m_value = value;
    return *this;
}

Param &Param::setDateTime(const QDateTime &value)
{
    m_type = ParamType::DateTime;
    m_value = value;
    return *this;
}

Param &Param::setNull()
{
    m_type = ParamType::Null;
    m_value = QVariant();
    return *this;
}

// ---- Query ---------------------------------------------------------------

struct Query::Prepared {
    TranslatedStatement statement;
    QSqlQuery query;
};

namespace {

// The value as the PostgreSQL driver receives it. Oracle treats an empty text
// as NULL; dates go as plain text so the column's own type decides (the
// driver would send a time-zone-qualified literal); floats go in their
// shortest exact text, as Oracle converts a double bound to NUMBER.
QVariant postgresValue(const Param &p)
{
    const QVariant nullText{QMetaType::fromType<QString>()};
    switch (p.type()) {
    case ParamType::Unknown:
    case ParamType::Null:
        return nullText;
    case ParamType::Text:
        return p.value().toString().isEmpty() ? nullText : p.value();
    case ParamType::DateTime: {
        const QDateTime dt = p.value().toDateTime();
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))) : nullText;
    }
    case ParamType::Float:
        return QString::number(p.value().toDouble(), 'g', QLocale::FloatingPointShortest);
    case ParamType::Integer:
        return p.value();
    }
    return nullText;
}

QString describeValue(const Param &p)
{
    switch (p.type()) {
    case ParamType::Unknown:
        return QStringLiteral("(unbound)");
    case ParamType::Null:
        return QStringLiteral("NULL");
    case ParamType::Text:
        return u'\'' + p.value().toString() + u'\'';
    case ParamType::DateTime:
        return p.value().toDateTime().toString(Qt::ISODate);
    case ParamType::Integer:
    case ParamType::Float:
        return p.value().toString();
    }
    return {};
}

// Oracle NUMBER text: no trailing fractional zeros, no exponent.
QString plainNumber(QString text)
{
    if (text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0" ? QStringLiteral("0") : text;
}

// The result's column names as Oracle returns them: those the statement's
// text tells, else PostgreSQL's with an unquoted (all lower-case) name in
// upper case.
QStringList oracleFieldNames(const QStringList &fromText, const QSqlRecord &record)
{
    if (fromText.size() == record.count())
        return fromText;
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        names << (name == name.toLower() ? name.toUpper() : name);
    }
    return names;
}

} // namespace

Query::Query(QObject *parent) : QObject(parent) {}

Query::Query(const QString &databaseName, QObject *parent)
    : QObject(parent), m_databaseName(databaseName)
{}

Query::~Query()
{
    close();
}

void Query::setDatabaseName(const QString &name)
{
    close();
    m_databaseName = name;
    m_preparedValid = false;
}

void Query::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
    m_preparedValid = false;
    m_prepared.clear();

    std::vector<Param> params;
    for (const QString &name : OracleTranslator::parameterNames(m_sql.join(u'\n'))) {
        const auto known = [&](const Param &p) { return p.name().compare(name, Qt::CaseInsensitive) == 0; };
        if (std::any_of(params.begin(), params.end(), known))
            continue;
        const auto old = std::find_if(m_params.begin(), m_params.end(), known);
        params.push_back(old != m_params.end() ? *old : Param(name));
    }
    m_params = std::move(params);
}

void Query::addLine(const QString &line)
{
    QStringList lines = m_sql;
    lines << line;
    setSql(lines);
}

Param &Query::param(const QString &name)
{
    for (Param &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name), m_sql.join(u'\n'));
}

Database &Query::database() const
{
    Database *db = Database::find(m_databaseName);
    if (!db)
        throw DatabaseError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
    return *db;
}

void Query::prepareStatements()
{
    Database &db = database();
    QSqlDatabase connection = db.connection();
    if (m_preparedValid && m_attachedTo == &db && !m_prepared.empty()
        && m_prepared.front()->query.driver() == connection.driver())
        return;

    m_prepared.clear();
    const QString text = m_sql.join(u'\n');
    std::vector<TranslatedStatement> statements;
    if (db.needsOracleTranslation()) {
        statements = OracleTranslator::translate(text);
    } else {
        statements.push_back({text, OracleTranslator::parameterNames(text), {}});
    }
    for (TranslatedStatement &st : statements) {
        auto prepared = std::make_unique<Prepared>(Prepared{std::move(st), QSqlQuery(connection)});
        prepared->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!prepared->query.prepare(prepared->statement.sql))
            fail(prepared->query.lastError().text(), prepared->statement.sql);
        m_prepared.push_back(std::move(prepared));
    }
    m_attachedTo = &db;
    m_preparedValid = true;
}

namespace {

// Oracle undoes only a failed statement (or a failed anonymous block as a
// whole); PostgreSQL aborts the surrounding transaction, and runs the parts
// of a block one by one. Inside any transaction block (the host's too) a
// savepoint restores Oracle's behaviour, and it is released also after a
// rollback to it; outside one, a block of several statements gets a
// transaction of its own. The library never begins, commits or rolls back a
// transaction that is already there.
class StatementUnit
{
public:
    enum class Kind { None, Savepoint, Transaction };

    StatementUnit(QSqlDatabase connection, Kind kind) : m_connection(std::move(connection))
    {
        if (kind == Kind::Savepoint)
            m_kind = run(QStringLiteral("SAVEPOINT talvo_statement")) ? kind : Kind::None;
        else if (kind == Kind::Transaction)
            m_kind = m_connection.transaction() ? kind : Kind::None;
    }

    ~StatementUnit()
    {
        if (m_kind == Kind::Savepoint)
            run(QStringLiteral("ROLLBACK TO SAVEPOINT talvo_statement; RELEASE SAVEPOINT talvo_statement"));
        else if (m_kind == Kind::Transaction)
            m_connection.rollback();
    }

    StatementUnit(const StatementUnit &) = delete;
    StatementUnit &operator=(const StatementUnit &) = delete;

    bool commit()
    {
        const Kind kind = std::exchange(m_kind, Kind::None);
        if (kind == Kind::Savepoint)
            return run(QStringLiteral("RELEASE SAVEPOINT talvo_statement"));
        if (kind == Kind::Transaction)
            return m_connection.commit();
        return true;
    }

private:
    bool run(const QString &sql)
    {
        QSqlQuery q(m_connection);
        return q.exec(sql);
    }

    QSqlDatabase m_connection;
    Kind m_kind = Kind::None;
};

} // namespace

void Query::runStatements(bool expectRows)
{
    Database &db = database();
    const bool postgres = db.needsOracleTranslation();
    QSqlDatabase connection = db.connection();
    std::optional<StatementUnit> unit;
    const bool inBlock = postgres && pg::inTransactionBlock(connection);
    if (inBlock)
        unit.emplace(connection, StatementUnit::Kind::Savepoint);
    prepareStatements();
    if (postgres && !inBlock && m_prepared.size() > 1)
        unit.emplace(connection, StatementUnit::Kind::Transaction);

    m_sent.clear();
    for (const auto &prepared : m_prepared) {
        QSqlQuery &q = prepared->query;
        const QStringList &names = prepared->statement.parameters;
        for (int i = 0; i < names.size(); ++i)
            q.bindValue(i, postgresValue(param(names.at(i))));
        m_sent << prepared->statement.sql;
        if (!q.exec())
            fail(q.lastError().text(), prepared->statement.sql);
    }
    if (expectRows && (m_prepared.empty() || !m_prepared.back()->query.isSelect()))
        fail(QStringLiteral("The statement returned no result set"), m_sql.join(u'\n'));
    if (unit && !unit->commit())
        fail(connection.lastError().text(), m_sql.join(u'\n'));
}

void Query::open()
{
    close();
    runStatements(true);
    QSqlQuery &q = m_prepared.back()->query;
    m_fieldNames = oracleFieldNames(m_prepared.back()->statement.columnNames, q.record());
    m_active = true;
    m_attachedTo->addDataSet(this);
    m_row = 0;
    m_eof = !q.first();
    Q_EMIT opened();
}

void Query::execSql()
{
    close();
    runStatements(false);
    for (const auto &prepared : m_prepared)
        prepared->query.finish();
}

void Query::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_eof = true;
    m_row = -1;
    if (!m_prepared.empty())
        m_prepared.back()->query.finish();
    if (Database *db = Database::find(m_databaseName); db && db == m_attachedTo)
        db->removeDataSet(this);
    Q_EMIT closed();
}

void Query::next()
{
    if (!m_active || m_eof)
        return;
    m_eof = !m_prepared.back()->query.next();
    if (!m_eof)
        ++m_row;
}

void Query::first()
{
    if (!m_active)
        return;
    m_row = 0;
    m_eof = !m_prepared.back()->query.first();
}

void Query::seek(int row)
{
    if (!m_active)
        return;
    m_eof = !m_prepared.back()->query.seek(row);
    m_row = row;
}

int Query::recordCount() const
{
    if (!m_active)
        return 0;
    return std::max(0, m_prepared.back()->query.size());
}

int Query::fieldCount() const
{
    return int(m_fieldNames.size());
}

Field Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    return Field(this, index);
}

std::optional<Field> Query::findField(const QString &name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return Field(this, i);
    }
    return std::nullopt;
}

Field Query::fieldByName(const QString &name) const
{
    if (auto f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name), m_sql.join(u'\n'));
}

QStringList Query::fieldNames() const
{
    return m_fieldNames;
}

QMetaType Query::fieldType(int index) const
{
    if (!m_active || index < 0 || index >= fieldCount())
        return {};
    return m_prepared.back()->query.record().field(index).metaType();
}

QString Query::describeParams() const
{
    QStringList parts;
    for (const Param &p : m_params)
        parts << QStringLiteral(":%1 = %2").arg(p.name(), describeValue(p));
    return parts.join(QStringLiteral(", "));
}

void Query::fail(const QString &driverText, const QString &statement) const
{
    QString details = statement;
    if (!m_params.empty())
        details += QStringLiteral("\nParameters: ") + describeParams();
    throw DatabaseError(driverText.trimmed(), details);
}

// ---- Field ---------------------------------------------------------------

QString Field::name() const
{
    return m_query->m_fieldNames.at(m_index);
}

FieldType Field::dataType() const
{
    // Numeric columns count as floating-point, as the host's driver maps
    // its numbers.
    switch (m_query->m_prepared.back()->query.record().field(m_index).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QByteArray:
        return FieldType::Bytes;
    default:
        return FieldType::Text;
    }
}

QVariant Field::value() const
{
    if (!m_query->m_active || m_query->m_eof)
        return {};
    return m_query->m_prepared.back()->query.value(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

bool Field::isNumeric() const
{
    switch (m_query->m_prepared.back()->query.record().field(m_index).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        return plainNumber(QString::number(v.toDouble(), 'f', 15));
    default:
        break;
    }
    // Numeric columns arrive as exact text under the high-precision policy.
    const QSqlField f = m_query->m_prepared.back()->query.record().field(m_index);
    if (f.metaType().id() == QMetaType::Double)
        return plainNumber(v.toString());
    return v.toString();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? qint64(std::llround(d)) : 0;
    }
    return v.toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

} // namespace db

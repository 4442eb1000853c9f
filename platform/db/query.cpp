#include "query.h"

#include "cursorfetch.h"
#include "database.h"
#include "databaseerror.h"
#include "oracletranslator.h"
#include "pgconnection.h"
#include "pgresult.h"
#include "pgstatements.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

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
    QSqlQuery query; // another driver than PostgreSQL's
    bool preparable = false;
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

// The parameter names of a text, read once per text.
QStringList parameterNamesOf(const QString &sql)
{
    static QHash<QString, QStringList> cache;
    if (const auto it = cache.constFind(sql); it != cache.constEnd())
        return *it;
    if (cache.size() > 2000)
        cache.clear();
    return *cache.insert(sql, OracleTranslator::parameterNames(sql));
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
    for (const QString &name : parameterNamesOf(m_sql.join(u'\n'))) {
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
    // The statement's own text is no detail: it may hold what no error should.
    QStringList names;
    for (const Param &p : m_params)
        names << p.name();
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name),
                        QStringLiteral("Parameters: ") + names.join(QStringLiteral(", ")));
}

Database &Query::database() const
{
    Database *db = Database::find(m_databaseName);
    if (!db)
        throw DatabaseError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
    return *db;
}

namespace {

// A cache of translations: the same Oracle text is translated once.
std::vector<TranslatedStatement> translated(const QString &oracleSql)
{
    static QHash<QString, std::vector<TranslatedStatement>> cache;
    if (const auto it = cache.constFind(oracleSql); it != cache.constEnd())
        return *it;
    if (cache.size() > 2000)
        cache.clear();
    return *cache.insert(oracleSql, OracleTranslator::translate(oracleSql));
}

// What PREPARE takes; anything else runs as plain text.
bool isPreparable(const QString &sql)
{
    static const QRegularExpression start(QStringLiteral("^[\\s(]*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return start.match(sql).hasMatch();
}

const QString savepoint = QStringLiteral("SAVEPOINT talvo_statement");
const QString release = QStringLiteral("RELEASE SAVEPOINT talvo_statement");
const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT talvo_statement; RELEASE SAVEPOINT talvo_statement");

// The value as it goes to PostgreSQL, in text form.
std::optional<QByteArray> postgresText(const Param &p)
{
    const QVariant value = postgresValue(p);
    if (value.isNull())
        return std::nullopt;
    return p.type() == ParamType::Integer ? QByteArray::number(value.toLongLong()) : value.toString().toUtf8();
}

pg::ValueKind kindOf(const Param &p)
{
    switch (p.type()) {
    case ParamType::Float:
        return pg::ValueKind::Number;
    case ParamType::Text:
        return pg::ValueKind::Text;
    default:
        return pg::ValueKind::Untyped;
    }
}

} // namespace

void Query::prepareStatements()
{
    Database &db = database();
    QSqlDatabase connection = db.connection();
    if (m_preparedValid && m_attachedTo == &db && m_driver == connection.driver())
        return;

    m_prepared.clear();
    const QString text = m_sql.join(u'\n');
    const bool postgres = db.needsOracleTranslation();
    std::vector<TranslatedStatement> statements;
    if (postgres)
        statements = translated(text);
    else
        statements.push_back({text, OracleTranslator::parameterNames(text), {}, {}});
    for (TranslatedStatement &st : statements) {
        auto prepared = std::make_unique<Prepared>(Prepared{std::move(st), QSqlQuery(), false});
        if (postgres) {
            prepared->preparable = !prepared->statement.roleCheck && isPreparable(prepared->statement.sql);
        } else {
            prepared->query = QSqlQuery(connection);
            prepared->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!prepared->query.prepare(prepared->statement.sql))
                fail(prepared->query.lastError().text(), prepared->statement.sql);
        }
        m_prepared.push_back(std::move(prepared));
    }
    m_attachedTo = &db;
    m_driver = connection.driver();
    m_postgres = postgres;
    m_preparedValid = true;
}

// Oracle undoes only a failed statement (or a failed anonymous block as a
// whole); PostgreSQL aborts the surrounding transaction. pg::runStatements
// restores Oracle's behaviour with a savepoint inside any transaction block
// (the host's too) and runs a block's statements as one transaction outside
// one; the library never begins, commits or rolls back a transaction that is
// already there.
void Query::runStatements(bool expectRows)
{
    prepareStatements();
    QSqlDatabase connection = database().connection();
    m_sent.clear();
    m_rows.reset();
    for (const auto &prepared : m_prepared)
        m_sent << prepared->statement.sql;
    if (!m_postgres) {
        for (const auto &prepared : m_prepared) {
            QSqlQuery &q = prepared->query;
            const QStringList &names = prepared->statement.parameters;
            for (int i = 0; i < names.size(); ++i)
                q.bindValue(i, postgresValue(param(names.at(i))));
            if (!q.exec())
                fail(q.lastError().text(), prepared->statement.sql);
        }
        if (expectRows && (m_prepared.empty() || !m_prepared.back()->query.isSelect()))
            fail(QStringLiteral("The statement returned no result set"), m_sent.join(u'\n'));
        return;
    }
    pg_conn *native = pg::nativeHandle(connection);
    if (!native || PQstatus(native) == CONNECTION_BAD)
        failLostConnection(QString());
    pg::Run run;
    if (const auto &role = m_prepared.front()->statement.roleCheck; m_prepared.size() == 1 && role)
        run = pg::enableRole(native, role->role, role->password);
    else
        run = pg::runStatements(native, postgresStatements(), expectRows);
    if (run.connectionLost)
        failLostConnection(run.error);
    if (!run.error.isEmpty())
        fail(run.error, m_sent.join(u'\n'));
    if (expectRows && !run.rows)
        fail(QStringLiteral("The statement returned no result set"), m_sent.join(u'\n'));
    m_rows = std::move(run.rows);
}

std::vector<pg::Statement> Query::postgresStatements()
{
    std::vector<pg::Statement> statements;
    statements.reserve(m_prepared.size());
    for (const auto &prepared : m_prepared) {
        const TranslatedStatement &translatedStatement = prepared->statement;
        // libpq would end the text at a NUL, and the server would run the rest.
        if (translatedStatement.sql.contains(QChar(0)))
            throw DatabaseError(QStringLiteral("The statement holds a NUL character, which the database cannot take"),
                                translatedStatement.sql);
        pg::Statement statement{translatedStatement.sql, prepared->preparable, {}, {}};
        for (const QString &name : translatedStatement.parameters) {
            const Param &p = param(name);
            if (p.type() == ParamType::Text && p.value().toString().contains(QChar(0)))
                throw DatabaseError(QStringLiteral("The value of :%1 holds a NUL character, which the database "
                                                   "cannot store")
                                        .arg(p.name()),
                                    translatedStatement.sql);
            statement.kinds.push_back(kindOf(p));
            statement.values.push_back(postgresText(p));
        }
        statements.push_back(std::move(statement));
    }
    return statements;
}

namespace {

constexpr int fetchBlock = 100;

} // namespace

// A single SELECT on PostgreSQL, read through a cursor in blocks. The cursor
// lives in a transaction block (Database::beginCursorBlock); its declaration
// runs under a savepoint, so a failing one undoes only itself.
bool Query::openCursor()
{
    prepareStatements();
    if (!m_postgres || m_prepared.size() != 1 || !m_prepared.front()->preparable
        || !m_prepared.front()->statement.sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
        return false;
    const Prepared &prepared = *m_prepared.front();
    const pg::Statement statement = postgresStatements().front();
    m_sent = QStringList{prepared.statement.sql};

    Database &db = database();
    db.beginCursorBlock();
    QSqlDatabase connection = db.connection();
    pg_conn *native = pg::nativeHandle(connection);
    try {
        if (const QString error = pg::exec(connection, savepoint); !error.isEmpty())
            fail(error, prepared.statement.sql);
        try {
            QString error;
            const pg::RunText text = pg::runText(native, statement, error);
            if (!error.isEmpty())
                throw DatabaseError(error);
            m_cursor = std::make_unique<CursorFetch>(native, text.sql, statement.values, text.types);
            m_cursor->fetch(fetchBlock);
        } catch (const DatabaseError &error) {
            m_cursor.reset();
            pg::exec(connection, undo);
            fail(error.message(), prepared.statement.sql);
        }
        pg::exec(connection, release);
    } catch (...) {
        db.endCursorBlock();
        throw;
    }
    m_cursorDrained = false;
    m_fieldNames = oracleFieldNames(prepared.statement.columnNames, m_cursor->record());
    return true;
}

void Query::open()
{
    close();
    if (m_fetchOnDemand && openCursor()) {
        m_fieldTypes = m_cursor->fieldTypes();
        m_active = true;
        m_attachedTo->addDataSet(this);
        m_row = 0;
        m_eof = m_cursor->rows().empty();
        Q_EMIT opened();
        return;
    }
    runStatements(true);
    QSqlRecord record;
    if (m_rows) {
        record = m_rows->record();
        m_fieldTypes = m_rows->columnTypes();
    } else {
        record = m_prepared.back()->query.record();
        // Read once here: building the record on every field read costs
        // more than the read itself.
        m_fieldTypes.clear();
        m_fieldTypes.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            m_fieldTypes.push_back(record.field(i).metaType());
    }
    m_fieldNames = oracleFieldNames(m_prepared.back()->statement.columnNames, record);
    m_active = true;
    m_attachedTo->addDataSet(this);
    m_row = 0;
    m_eof = m_rows ? m_rows->rowCount() == 0 : !m_prepared.back()->query.first();
    Q_EMIT opened();
}

void Query::execSql()
{
    close();
    runStatements(false);
    m_rows.reset();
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
    if (m_cursor) {
        const bool blockHeld = !m_cursorDrained;
        m_cursor.reset();
        if (Database *db = Database::find(m_databaseName); db && blockHeld)
            db->endCursorBlock();
    } else if (m_rows) {
        m_rows.reset();
    } else if (!m_prepared.empty()) {
        m_prepared.back()->query.finish();
    }
    if (Database *db = Database::find(m_databaseName); db && db == m_attachedTo)
        db->removeDataSet(this);
    Q_EMIT closed();
}

void Query::next()
{
    if (!m_active || m_eof)
        return;
    if (m_cursor) {
        seek(m_row + 1);
        if (m_eof)
            m_row = int(m_cursor->rows().size()) - 1;
        return;
    }
    if (m_rows) {
        m_eof = m_row + 1 >= m_rows->rowCount();
        if (!m_eof)
            ++m_row;
        return;
    }
    m_eof = !m_prepared.back()->query.next();
    if (!m_eof)
        ++m_row;
}

void Query::first()
{
    if (!m_active)
        return;
    m_row = 0;
    if (m_cursor) {
        m_eof = m_cursor->rows().empty();
        return;
    }
    m_eof = m_rows ? m_rows->rowCount() == 0 : !m_prepared.back()->query.first();
}

void Query::seek(int row)
{
    if (!m_active)
        return;
    if (m_cursor) {
        while (row >= 0 && std::size_t(row) >= m_cursor->rows().size() && !m_cursor->done())
            m_cursor->fetch(fetchBlock);
        m_eof = row < 0 || std::size_t(row) >= m_cursor->rows().size();
        m_row = row;
        return;
    }
    m_eof = m_rows ? row < 0 || row >= m_rows->rowCount() : !m_prepared.back()->query.seek(row);
    m_row = row;
}

int Query::recordCount() const
{
    if (!m_active)
        return 0;
    if (m_cursor) {
        m_cursor->fetchAll();
        return int(m_cursor->rows().size());
    }
    if (m_rows)
        return m_rows->rowCount();
    return std::max(0, m_prepared.back()->query.size());
}

int Query::fetchedCount() const
{
    if (!m_active)
        return 0;
    return m_cursor ? int(m_cursor->rows().size()) : recordCount();
}

bool Query::canFetchMore() const
{
    return m_active && m_cursor && !m_cursor->done();
}

int Query::fetchMore(int rows)
{
    return canFetchMore() ? m_cursor->fetch(rows) : 0;
}

void Query::fetchAll()
{
    if (canFetchMore())
        m_cursor->fetchAll();
}

void Query::drainCursor()
{
    if (!m_cursor || m_cursorDrained)
        return;
    m_cursor->fetchAll();
    m_cursor->release();
    m_cursorDrained = true;
    if (Database *db = Database::find(m_databaseName))
        db->endCursorBlock();
}

const QVariantList *Query::cursorRow(int row) const
{
    if (!m_cursor || row < 0 || std::size_t(row) >= m_cursor->rows().size())
        return nullptr;
    return &m_cursor->rows().at(std::size_t(row));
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
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name),
                        QStringLiteral("Fields: ") + m_fieldNames.join(QStringLiteral(", ")));
}

QStringList Query::fieldNames() const
{
    return m_fieldNames;
}

QMetaType Query::fieldType(int index) const
{
    if (!m_active || index < 0 || index >= fieldCount())
        return {};
    return m_fieldTypes.value(index);
}

QString Query::describeParams() const
{
    QStringList parts;
    for (const Param &p : m_params)
        parts << QStringLiteral(":%1 = %2").arg(p.name(), describeValue(p));
    return parts.join(QStringLiteral(", "));
}

void Query::failLostConnection(const QString &driverText) const
{
    QString details = m_sent.join(u'\n');
    if (!driverText.trimmed().isEmpty())
        details += u'\n' + driverText.trimmed();
    throw DatabaseError(QStringLiteral("The connection to the database was lost"), details);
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
    switch (m_query->m_fieldTypes.value(m_index).id()) {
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
    if (m_query->m_cursor) {
        const QVariantList *row = m_query->cursorRow(m_query->m_row);
        return row ? row->at(m_index) : QVariant();
    }
    if (m_query->m_rows)
        return m_query->m_rows->value(m_query->m_row, m_index);
    return m_query->m_prepared.back()->query.value(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

bool Field::isNumeric() const
{
    switch (m_query->m_fieldTypes.value(m_index).id()) {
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
    if (m_query->m_fieldTypes.value(m_index).id() == QMetaType::Double)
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

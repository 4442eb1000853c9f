#include "query.h"

#include "cursorfetch.h"
#include "database.h"
#include "databaseerror.h"
#include "oracletranslator.h"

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
        statements.push_back({text, OracleTranslator::parameterNames(text)});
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
// of a block one by one. A savepoint inside a transaction, or a transaction
// of its own around a block of several statements, restores Oracle's
// behaviour.
class StatementUnit
{
public:
    StatementUnit(QSqlDatabase connection, bool inTransaction, bool severalStatements)
        : m_connection(std::move(connection))
    {
        if (inTransaction)
            m_kind = run(QStringLiteral("SAVEPOINT talvo_statement")) ? Kind::Savepoint : Kind::None;
        else if (severalStatements)
            m_kind = m_connection.transaction() ? Kind::Transaction : Kind::None;
    }

    ~StatementUnit()
    {
        if (m_kind == Kind::Savepoint)
            run(QStringLiteral("ROLLBACK TO SAVEPOINT talvo_statement"));
        else if (m_kind == Kind::Transaction)
            m_connection.rollback();
    }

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
    enum class Kind { None, Savepoint, Transaction };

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
    std::optional<StatementUnit> unit;
    if (postgres && db.inTransactionBlock())
        unit.emplace(db.connection(), true, false);
    prepareStatements();
    if (postgres && !unit && m_prepared.size() > 1)
        unit.emplace(db.connection(), false, true);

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
        fail(db.connection().lastError().text(), m_sql.join(u'\n'));
}

namespace {

constexpr int fetchBlock = 100;

bool isSingleSelect(const std::vector<TranslatedStatement> &statements)
{
    if (statements.size() != 1)
        return false;
    const QString head = statements.front().sql.trimmed().left(6).toUpper();
    return head == u"SELECT" || head.startsWith(u"WITH");
}

} // namespace

bool Query::openCursor()
{
    Database &db = database();
    if (!db.needsOracleTranslation())
        return false;
    const std::vector<TranslatedStatement> statements = OracleTranslator::translate(m_sql.join(u'\n'));
    if (!isSingleSelect(statements))
        return false;
    const TranslatedStatement &statement = statements.front();
    QVariantList values;
    for (const QString &name : statement.parameters)
        values << postgresValue(param(name));

    db.beginCursorBlock();
    try {
        // Under a savepoint: a failing declaration undoes only itself.
        StatementUnit unit(db.connection(), true, false);
        m_sent = QStringList{statement.sql};
        try {
            m_cursor = std::make_unique<CursorFetch>(db.connection(), statement.sql, values);
            m_cursor->fetch(fetchBlock);
        } catch (const DatabaseError &error) {
            m_cursor.reset();
            fail(error.message(), statement.sql);
        }
        unit.commit();
    } catch (...) {
        m_cursor.reset();
        db.endCursorBlock();
        throw;
    }
    m_cursorDrained = false;
    m_attachedTo = &db;
    return true;
}

void Query::open()
{
    close();
    if (m_fetchOnDemand && openCursor()) {
        m_fieldNames = m_cursor->fieldNames();
        m_active = true;
        m_attachedTo->addDataSet(this);
        m_row = 0;
        m_eof = m_cursor->rows().empty();
        Q_EMIT opened();
        return;
    }
    runStatements(true);
    QSqlQuery &q = m_prepared.back()->query;
    const QSqlRecord record = q.record();
    m_fieldNames.clear();
    for (int i = 0; i < record.count(); ++i)
        m_fieldNames << record.fieldName(i);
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
    if (m_cursor) {
        const bool blockHeld = !m_cursorDrained;
        m_cursor.reset();
        if (Database *db = Database::find(m_databaseName); db && blockHeld)
            db->endCursorBlock();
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
    m_eof = !m_prepared.back()->query.first();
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
    m_eof = !m_prepared.back()->query.seek(row);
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
    if (m_cursor)
        return m_cursor->fieldTypes().at(index);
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

QVariant Field::value() const
{
    if (!m_query->m_active || m_query->m_eof)
        return {};
    if (m_query->m_cursor) {
        const QVariantList *row = m_query->cursorRow(m_query->m_row);
        return row ? row->at(m_index) : QVariant();
    }
    return m_query->m_prepared.back()->query.value(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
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
    if (m_query->fieldType(m_index).id() == QMetaType::Double)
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

/*
 * Holds one statement with its named parameters and turns running it into a set of rows with a
 * current position. Setting the text collects the parameter names and drops earlier preparations;
 * open and execSql then translate or prepare again only if the text, the component or its driver
 * has changed. An open result sits in a block-wise cursor, a complete PostgreSQL result or the
 * last Qt query, and moving and counting test for them in that order. Whatever replaces the text,
 * the component or the result closes the query first, because close needs the old state to release
 * it.
 */
#include "cursorfetch.h"
#include "pgresult.h"
#include "query_p.h"

#include <db/database.h>
#include <db/databaseerror.h>

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>

#include <algorithm>

// db::Query as a dataset: its statement and parameters, opening and closing,
// moving over the rows, the fields. How the statements run is in
// query_postgres.cpp (PostgreSQL) and runOnQtDriver below (another driver).

namespace db {

QStringList oracleFieldNames(const QStringList &fromText, const QSqlRecord &record)
{
    // Names from the text can be matched to columns by position only if there are as many of them;
    // with any other count the server's names are used instead.
    if (fromText.size() == record.count())
        return fromText;
    // The server folds an unquoted name's ASCII letters only: a name with no
    // capital among them ("descriÇÃo") was unquoted, and is upper-cased whole.
    const auto folded = [](const QString &name) {
        // So `id` becomes `ID`, while `Total` keeps its case, since its capital T can only have
        // survived inside quotes.
        return std::none_of(name.begin(), name.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    };
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        names << (folded(name) ? name.toUpper() : name);
    }
    return names;
}

namespace {

// The parameter names of a text, read once per text.
QStringList parameterNamesOf(const QString &sql)
{
    static QHash<QString, QStringList> cache;
    if (const auto it = cache.constFind(sql); it != cache.constEnd())
        return *it;
    // Checked before the insert, so the cache peaks at 2001 texts and the next new one empties it.
    // Callers get a copy of the list, which the clearing leaves intact.
    if (cache.size() > 2000)
        cache.clear();
    return *cache.insert(sql, OracleTranslator::parameterNames(sql));
}

} // namespace

Query::Query(QObject *parent) : QObject(parent) {}

Query::Query(const QString &databaseName, QObject *parent) : QObject(parent), m_databaseName(databaseName) {}

Query::~Query()
{
    close();
}

void Query::setDatabaseName(const QString &name)
{
    // Must run under the old name: close looks the component up by m_databaseName and would not
    // find the one this query is registered with after the change.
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
    QHash<QString, std::size_t> index;
    for (const QString &name : parameterNamesOf(m_sql.join(u'\n'))) {
        // `:Id` and `:ID` share one Param. A new one takes the first spelling met, a kept one
        // stays as it was, with its value and type.
        const QString key = name.toCaseFolded();
        if (index.contains(key))
            continue;
        index.insert(key, params.size());
        const auto old = m_paramIndex.constFind(key);
        params.push_back(old != m_paramIndex.constEnd() ? m_params[*old] : Param(name));
    }
    // The old list and index serve the lookups above until here. Replacing them ends the life of
    // references handed out by param(), so those must be fetched again after a change of text.
    m_params = std::move(params);
    m_paramIndex = std::move(index);
}

void Query::addLine(const QString &line)
{
    QStringList lines = m_sql;
    lines << line;
    // Each added line therefore closes the query and reads the names of the whole text again;
    // values set between two lines stay while their names still occur.
    setSql(lines);
}

Param &Query::param(const QString &name)
{
    if (const auto it = m_paramIndex.constFind(name.toCaseFolded()); it != m_paramIndex.constEnd())
        return m_params[*it];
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
    // The translation runs before the insert, so a text whose translation throws leaves no entry
    // and is tried again next time.
    return *cache.insert(oracleSql, OracleTranslator::translate(oracleSql));
}

// What PREPARE takes; anything else runs as plain text.
bool isPreparable(const QString &sql)
{
    // Leading spaces and opening parentheses are skipped, so `(SELECT 1)` matches; `SELECTED` does
    // not, because of the word boundary. openCursor relies on this result too.
    static const QRegularExpression start(QStringLiteral("^[\\s(]*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return start.match(sql).hasMatch();
}

} // namespace

void Query::prepareStatements()
{
    Database &db = database();
    QSqlDatabase connection = db.connection();
    // A Qt query belongs to the driver it was prepared on, so the same text on the same component
    // must still be prepared anew when the driver object differs.
    if (m_preparedValid && m_attachedTo == &db && m_driver == connection.driver())
        return;

    m_prepared.clear();
    const QString text = m_sql.join(u'\n');
    const bool postgres = db.needsOracleTranslation();
    std::vector<TranslatedStatement> statements;
    // A translation may give several statements, run in order as a unit; another driver gets the
    // whole text as one statement.
    if (postgres)
        statements = translated(text);
    else
        statements.push_back({text, OracleTranslator::parameterNames(text), {}, {}});
    for (TranslatedStatement &st : statements) {
        auto prepared = std::make_unique<Prepared>(Prepared{std::move(st), QSqlQuery(), false});
        if (postgres) {
            // A role check is answered by pg::enableRole and not sent as a statement, so it is
            // never marked preparable.
            prepared->preparable = !prepared->statement.roleCheck && isPreparable(prepared->statement.sql);
        } else {
            prepared->query = QSqlQuery(connection);
            // Numbers then arrive as text and lose no digits in a double. Qt applies the policy at
            // the next prepare, so it has to be set before that call.
            prepared->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!prepared->query.prepare(prepared->statement.sql))
                fail(prepared->query.lastError().text(), prepared->statement.sql);
        }
        m_prepared.push_back(std::move(prepared));
    }
    // Recorded only after all statements are ready. If a translation or preparation throws, the
    // check at the top fails again for this connection and the next call starts over.
    m_attachedTo = &db;
    m_driver = connection.driver();
    m_postgres = postgres;
    m_preparedValid = true;
}

void Query::runStatements(bool expectRows)
{
    // A failure kept by an earlier close is thrown here, before any of the new statements runs.
    database().throwKeptFailure();
    prepareStatements();
    m_sent.clear();
    m_rows.reset();
    // Filled before running, because the error details of a failed run or a lost connection are
    // built from it.
    for (const auto &prepared : m_prepared)
        m_sent << prepared->statement.sql;
    if (m_postgres)
        runOnPostgres(expectRows);
    else
        runOnQtDriver(expectRows);
}

// A driver that speaks Oracle takes the statement as it stands.
void Query::runOnQtDriver(bool expectRows)
{
    for (const auto &prepared : m_prepared) {
        QSqlQuery &q = prepared->query;
        const QStringList &names = prepared->statement.parameters;
        for (int i = 0; i < names.size(); ++i)
            q.bindValue(i, postgresValue(param(names.at(i))));
        if (!q.exec())
            fail(q.lastError().text(), prepared->statement.sql);
    }
    // The emptiness test comes first, as back() on an empty vector is undefined.
    if (expectRows && (m_prepared.empty() || !m_prepared.back()->query.isSelect()))
        fail(QStringLiteral("The statement returned no result set"), m_sent.join(u'\n'));
}

void Query::open()
{
    close();
    // openCursor returns false for a statement it cannot read in blocks, and the full run below
    // takes over. On success it has already set the field names, so only the types are missing
    // here.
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
    // Goes together with m_active: close takes only an active query out of the component's list.
    m_attachedTo->addDataSet(this);
    m_row = 0;
    // For a Qt query, first() also places it on the first row, so the call is more than a test for
    // emptiness. An empty result leaves m_row at 0 with m_eof set.
    m_eof = m_rows ? m_rows->rowCount() == 0 : !m_prepared.back()->query.first();
    Q_EMIT opened();
}

void Query::execSql()
{
    close();
    runStatements(false);
    m_rows.reset();
    // finish frees the result but keeps the preparation for the next run. On PostgreSQL these
    // queries were never used, and it does nothing.
    for (const auto &prepared : m_prepared)
        prepared->query.finish();
}

void Query::close()
{
    if (!m_active)
        return;
    // Cleared before the steps below, so a slot on closed() that calls close again returns at
    // once.
    m_active = false;
    m_eof = true;
    m_row = -1;
    // The component may have gone, or another may now bear its name, so m_attachedTo is only
    // compared and never followed.
    Database *db = Database::find(m_databaseName);
    if (db != m_attachedTo)
        db = nullptr;
    // Out of the component's list first, whatever fails below. Closing runs
    // from the destructor too: a failure (the commit of the cursors' block)
    // is kept for the component's next statement, never thrown.
    if (db)
        db->removeDataSet(this);
    // Wraps each step separately, so that a failure while releasing the result does not stop
    // closed() from being emitted.
    const auto keep = [db](auto &&step) {
        try {
            step();
        } catch (const DatabaseError &error) {
            if (db)
                db->keepFailure(error);
        } catch (const talvo::SilentAbort &) {
        } catch (const std::exception &error) {
            if (db)
                db->keepFailure(DatabaseError(QString::fromLocal8Bit(error.what())));
        } catch (...) {
        }
    };
    keep([&] {
        if (m_cursor) {
            // Read before the reset. A drained cursor has already given up its share of the block,
            // and ending it again would upset the component's count of cursors. The cursor goes
            // before the block it lives in.
            const bool blockHeld = !m_cursorDrained;
            m_cursor.reset();
            if (db && blockHeld)
                db->endCursorBlock();
        } else if (m_rows) {
            m_rows.reset();
        } else if (!m_prepared.empty()) {
            m_prepared.back()->query.finish();
        }
    });
    keep([&] { Q_EMIT closed(); });
}

void Query::next()
{
    if (!m_active || m_eof)
        return;
    if (m_cursor) {
        seek(m_row + 1);
        // seek leaves m_row past the end: after 250 rows it is 250 and is put back to 249, the
        // last row, where the other two kinds of result also stay.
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
        // With 100 rows held, seek(250) fetches two blocks and stops at 300, or earlier when the
        // cursor is done. The test for a negative row comes first, since the cast would make it
        // huge and read everything.
        while (row >= 0 && std::size_t(row) >= m_cursor->rows().size() && !m_cursor->done())
            m_cursor->fetch(fetchBlock);
        m_eof = row < 0 || std::size_t(row) >= m_cursor->rows().size();
        m_row = row;
        return;
    }
    m_eof = m_rows ? row < 0 || row >= m_rows->rowCount() : !m_prepared.back()->query.seek(row);
    // Takes the row asked for even when it is out of range, so callers must check eof() before
    // reading.
    m_row = row;
}

int Query::recordCount() const
{
    if (!m_active)
        return 0;
    if (m_cursor) {
        // Although const, this reads all remaining rows from the server; fetchedCount gives the
        // number without that cost.
        m_cursor->fetchAll();
        return int(m_cursor->rows().size());
    }
    if (m_rows)
        return m_rows->rowCount();
    // Qt reports -1 when the driver cannot tell the size, which becomes 0 here.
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
    // Set before the block is ended, so that if ending it throws, close will not end it a second
    // time. The cursor object stays, as it holds the rows.
    m_cursorDrained = true;
    if (Database *db = Database::find(m_databaseName))
        db->endCursorBlock();
}

const QVariantList *Query::cursorRow(int row) const
{
    // A row not read yet gives null too; nothing is fetched here.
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
        // The first match wins: of two columns named ID, the second can be reached only by its
        // index.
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
    // The names outlast close but the types are not given out then, so a closed query answers with
    // an invalid type.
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
    // Unlike fail, this adds no parameter values, and the driver's text only when it is not blank.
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

} // namespace db

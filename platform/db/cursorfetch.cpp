#include "cursorfetch.h"

#include "databaseerror.h"
#include "pgconnection.h"
#include "shownrows.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlField>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace db {

namespace {

// Type OIDs of the PostgreSQL catalog.
enum : unsigned {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26, Float4Oid = 700,
    Float8Oid = 701, DateOid = 1082, TimeOid = 1083, TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700
};

QMetaType metaTypeOf(unsigned oid)
{
    switch (oid) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case Int2Oid:
    case Int4Oid:
    case OidOid:
        return QMetaType::fromType<int>();
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid:
        return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// The value as the Qt driver gives it under the high-precision policy:
// numeric columns as exact text, timestamps as UTC.
QVariant valueOf(unsigned oid, const char *text, int length)
{
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (oid) {
    case BoolOid:
        return QVariant(text[0] == 't');
    case Int8Oid:
        return QVariant(raw.toLongLong());
    case Int2Oid:
    case Int4Oid:
    case OidOid:
        return QVariant(raw.toInt());
    case NumericOid:
        return QVariant(QString::fromLatin1(raw));
    case Float4Oid:
    case Float8Oid:
        return QVariant(raw.toDouble());
    case DateOid:
        return QVariant(QDate::fromString(QString::fromLatin1(raw), Qt::ISODate));
    case TimeOid:
        return QVariant(QTime::fromString(QString::fromLatin1(raw), Qt::ISODate));
    case TimestampOid:
    case TimestampTzOid: {
        QString moment = QString::fromLatin1(raw);
        const QString time = moment.mid(11);
        if (!time.contains(u'-') && !time.contains(u'+') && !time.endsWith(u'Z'))
            moment += u'Z';
        return QVariant(QDateTime::fromString(moment, Qt::ISODate));
    }
    case ByteaOid: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray result(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(result);
    }
    default:
        return QVariant(QString::fromUtf8(raw));
    }
}

struct ResultDeleter {
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

PGconn *connectionOf(const QSqlDatabase &connection)
{
    PGconn *native = pg::nativeHandle(connection);
    if (!native)
        throw DatabaseError(QStringLiteral("The connection is not a PostgreSQL connection"));
    return native;
}

void check(PGconn *connection, const Result &result, ExecStatusType wanted, const QString &statement)
{
    if (PQresultStatus(result.get()) != wanted)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(connection)).trimmed(), statement);
}

// A row as the server sent it, to know it again.
QByteArray rowKey(const PGresult *result, int row)
{
    QByteArray key;
    for (int column = 0; column < PQnfields(result); ++column)
        ShownRows::appendKey(key, PQgetisnull(result, row, column) ? nullptr : PQgetvalue(result, row, column),
                             PQgetlength(result, row, column));
    return key;
}

} // namespace

CursorFetch::CursorFetch(QSqlDatabase connection, const QString &sql, const QVariantList &values, int firstRows)
    : m_connection(connectionOf(connection))
{
    static QAtomicInt counter;
    m_name = QStringLiteral("talvo_cursor_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
    auto *pg = static_cast<PGconn *>(m_connection);

    const QString statement = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(m_name) + sql;
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
    texts.reserve(std::size_t(values.size()));
    for (const QVariant &value : values) {
        if (value.isNull()) {
            texts.emplace_back();
            pointers.push_back(nullptr);
        } else {
            texts.push_back(value.toString().toUtf8());
            pointers.push_back(texts.back().constData());
        }
    }
    if (firstRows > 0) {
        const QString first =
            QStringLiteral("SELECT * FROM (\n%1\n) talvo_first_rows LIMIT %2").arg(sql).arg(firstRows + 1);
        Result head(PQexecParams(pg, first.toUtf8().constData(), int(pointers.size()), nullptr, pointers.data(),
                                 nullptr, nullptr, 0));
        check(pg, head, PGRES_TUPLES_OK, first);
        describe(head.get());
        const int rows = std::min(PQntuples(head.get()), firstRows);
        for (int row = 0; row < rows; ++row)
            m_rows.push_back(rowValues(head.get(), row));
        if (PQntuples(head.get()) <= firstRows) {
            m_done = true;
            return;
        }
        m_shown = std::make_unique<ShownRows>();
        for (int row = 0; row < rows; ++row)
            m_shown->shown(rowKey(head.get(), row));
    }
    const QByteArray text = statement.toUtf8();
    Result declared(PQexecParams(pg, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                 nullptr, 0));
    check(pg, declared, PGRES_COMMAND_OK, statement);
    m_declared = true;
    if (!m_shown)
        fetch(0);
}

void CursorFetch::describe(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    if (!m_fieldNames.isEmpty())
        return;
    for (int column = 0; column < PQnfields(r); ++column) {
        m_fieldNames << QString::fromUtf8(PQfname(r, column));
        m_typeOids << unsigned(PQftype(r, column));
        m_fieldTypes << metaTypeOf(m_typeOids.last());
    }
}

QVariantList CursorFetch::rowValues(const void *result, int row) const
{
    const auto *r = static_cast<const PGresult *>(result);
    QVariantList values;
    values.reserve(m_fieldNames.size());
    for (int column = 0; column < m_fieldNames.size(); ++column) {
        if (PQgetisnull(r, row, column))
            values << QVariant(m_fieldTypes.at(column), nullptr);
        else
            values << valueOf(m_typeOids.at(column), PQgetvalue(r, row, column), PQgetlength(r, row, column));
    }
    return values;
}

CursorFetch::~CursorFetch()
{
    release();
}

int CursorFetch::fetch(int count)
{
    if (m_done && count > 0)
        return 0;
    auto *pg = static_cast<PGconn *>(m_connection);
    const std::size_t before = m_rows.size();
    const QString statement = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(m_name);
    // Rows shown already are passed over: read on until `count` new ones came.
    do {
        Result result(PQexec(pg, statement.toUtf8().constData()));
        check(pg, result, PGRES_TUPLES_OK, statement);
        PGresult *r = result.get();
        describe(r);
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row) {
            if (m_shown && m_shown->needsKeys()) {
                m_shown->take(rowKey(r, row), rowValues(r, row), m_rows);
            } else {
                m_rows.push_back(rowValues(r, row));
            }
        }
        if (count > 0 && rows < count) {
            m_done = true;
            if (m_shown)
                m_shown->end(m_rows);
        }
    } while (count > 0 && !m_done && m_rows.size() - before < std::size_t(count));
    return int(m_rows.size() - before);
}

QSqlRecord CursorFetch::record() const
{
    QSqlRecord columns;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        columns.append(QSqlField(m_fieldNames.at(i), m_fieldTypes.at(i)));
    return columns;
}

void CursorFetch::fetchAll()
{
    while (!m_done)
        fetch(1000);
}

void CursorFetch::release()
{
    if (m_released)
        return;
    m_released = true;
    m_done = true;
    auto *pg = static_cast<PGconn *>(m_connection);
    // The cursor is gone already when its transaction ended.
    if (m_declared && PQtransactionStatus(pg) == PQTRANS_INTRANS) {
        const QString statement = QStringLiteral("CLOSE ") + m_name;
        Result closed(PQexec(pg, statement.toUtf8().constData()));
    }
}

} // namespace db

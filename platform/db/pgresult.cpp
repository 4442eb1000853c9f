/*
 * Turns text-format libpq results into Qt values. A column's type OID is mapped to a Qt type by
 * metaTypeOf, and valueOf switches on that same mapping to pick how the text is parsed, so
 * changing the mapping also changes the parsing. ResultRows owns one result, works out the column
 * types once at construction, and decodes a cell each time it is asked for.
 */
#include "pgresult.h"

#include "pgtypes.h"

#include <base/walltime.h>

#include <QDate>
#include <QDateTime>
#include <QSqlField>

#include <libpq-fe.h>

namespace db::pg {

void ClearResult::operator()(pg_result *result) const
{
    PQclear(result);
}

namespace {

// A float4 or float8 text, its special values as the Qt driver reads them.
double floatValue(const QByteArray &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    if (text.compare("NaN", Qt::CaseInsensitive) == 0)
        return qQNaN();
    if (text.compare("Infinity", Qt::CaseInsensitive) == 0)
        return qInf();
    if (text.compare("-Infinity", Qt::CaseInsensitive) == 0)
        return -qInf();
    return 0;
}

} // namespace

QMetaType metaTypeOf(unsigned oid)
{
    switch (oid) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case Int2Oid:
    case Int4Oid:
    case RegprocOid:
    case XidOid:
    case CidOid:
    case VoidOid:
        return QMetaType::fromType<int>();
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid: // a time with its offset (timetz) is its text, which a QTime cannot hold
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

QVariant valueOf(unsigned oid, const char *text, int length)
{
    // Wraps libpq's buffer without copying, so `raw` must not outlive `text`; each branch returns
    // a value of its own.
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (metaTypeOf(oid).id()) {
    case QMetaType::Bool:
        return QVariant(length > 0 && text[0] == 't');
    case QMetaType::LongLong:
        return QVariant(raw.toLongLong());
    case QMetaType::Int:
        return QVariant(raw.toInt());
    case QMetaType::Double:
        // Numeric shares the double mapping, so it is caught here first: "0.10" stays "0.10",
        // although the column is described as double.
        if (oid == NumericOid)
            return QVariant(QString::fromLatin1(raw));
        return QVariant(floatValue(raw));
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(raw), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(raw), Qt::ISODate));
    case QMetaType::QDateTime: {
        // A wall time: the fields as the server wrote them (a timestamp with
        // time zone in the session's zone), whatever the local zone.
        QString moment = QString::fromLatin1(raw);
        // The date and its separator take 11 characters, so the date's hyphens are not mistaken
        // for an offset sign. "2024-03-05 14:30:00" gets a Z and is not read as local time;
        // "2024-03-05 14:30:00+02" keeps its offset, and date() and time() still give 14:30.
        const QString time = moment.mid(11);
        if (!time.contains(u'-') && !time.contains(u'+') && !time.endsWith(u'Z'))
            moment += u'Z';
        const QDateTime written = QDateTime::fromString(moment, Qt::ISODate);
        return QVariant(talvo::wallTime(written.date(), written.time()));
    }
    case QMetaType::QByteArray: {
        size_t size = 0;
        // Takes no length, so `text` must be null-terminated. The buffer it allocates is copied,
        // then freed with PQfreemem.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray result(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(result);
    }
    default:
        return QVariant(QString::fromUtf8(raw));
    }
}

ResultRows::ResultRows(Result result) : m_result(std::move(result))
{
    // Reads m_result, since the parameter was moved from. m_oids and m_types stay parallel,
    // indexed by column.
    const int columns = PQnfields(m_result.get());
    for (int column = 0; column < columns; ++column) {
        m_oids << unsigned(PQftype(m_result.get(), column));
        m_types << metaTypeOf(m_oids.last());
    }
}

int ResultRows::rowCount() const
{
    return PQntuples(m_result.get());
}

QSqlRecord ResultRows::record() const
{
    QSqlRecord columns;
    for (int i = 0; i < columnCount(); ++i)
        columns.append(QSqlField(QString::fromUtf8(PQfname(m_result.get(), i)), m_types.at(i)));
    return columns;
}

QVariant ResultRows::value(int row, int column) const
{
    // Out of range gives an invalid QVariant, unlike the typed null for an SQL NULL.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    // Must precede decoding: PQgetvalue returns an empty string for NULL, indistinguishable from
    // empty text.
    if (PQgetisnull(m_result.get(), row, column))
        return QVariant(m_types.at(column), nullptr);
    return valueOf(m_oids.at(column), PQgetvalue(m_result.get(), row, column),
                   PQgetlength(m_result.get(), row, column));
}

} // namespace db::pg

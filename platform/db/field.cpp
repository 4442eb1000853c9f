#include "pgresult.h"
#include "query_p.h"

#include <base/walltime.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace db {

namespace {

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

// A float4 or float8 as the database writes it, without an exponent: every
// digit that tells the value apart (1e-20 is no zero).
QString floatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return plainNumber(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

} // namespace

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
        return talvo::wallTime(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        return floatText(v.toDouble());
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
        // A numeric's exact text: a whole number is read as it stands, past
        // the 53 bits of a double; a fraction rounds.
        bool ok = false;
        const qint64 whole = plainNumber(v.toString()).toLongLong(&ok);
        if (ok)
            return whole;
        const double d = v.toString().toDouble(&ok);
        return ok && std::isfinite(d) ? qint64(std::llround(std::clamp(d, -9.2e18, 9.2e18))) : 0;
    }
    return v.toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

QDateTime Field::asDateTime() const
{
    return talvo::wallTime(value());
}

QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

} // namespace db

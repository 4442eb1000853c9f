/*
 * Each setter stores a type tag together with its value and returns the same object, so calls can
 * be chained. The two free functions read that pair back: postgresValue turns it into the variant
 * to bind, describeValue into readable text. They differ on purpose for empty text and unbound
 * parameters.
 */
#include "query_p.h"

#include <QLocale>

namespace db {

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

QVariant postgresValue(const Param &p)
{
    const QVariant nullText{QMetaType::fromType<QString>()};
    switch (p.type()) {
    case ParamType::Unknown:
    case ParamType::Null:
        return nullText;
    case ParamType::Text:
        // Empty text becomes NULL here, while describeValue still shows it as ''.
        return p.value().toString().isEmpty() ? nullText : p.value();
    case ParamType::DateTime: {
        const QDateTime dt = p.value().toDateTime();
        // The text carries no zone or offset, for example 2024-03-01 09:05:00.000; an invalid date
        // becomes NULL.
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))) : nullText;
    }
    case ParamType::Float:
        // The fewest digits that read back as the same double: 0.1 gives "0.1".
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

} // namespace db

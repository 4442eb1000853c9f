/*
 * Holds one value as a pair: a tag for the host type it came in as, and a payload in one of a few
 * wider storage kinds. Each constructor sets both, so a 16-bit 5 and a 32-bit 5 share the payload
 * 5 and differ in the tag alone. Code that chooses by type reads type(), while the other readers
 * look at the payload only. They do not convert between numbers, dates and text: a mismatch gives
 * zero, an invalid date or an empty string.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

namespace talvo {

/// A value that keeps the type distinctions the host platform's variants make
/// (16- and 32-bit integers, single, double, currency, byte, date, 8-bit and
/// UTF-16 strings, and the rest), so routines can choose by type as the host's
/// do.
class Variant
{
public:
    enum class Type {
        Empty,
        Null,
        SmallInt,
        Integer,
        Single,
        Double,
        Currency,
        Date,
        OleStr,
        Boolean,
        ShortInt,
        Byte,
        Word,
        LongWord,
        Int64,
        UInt64,
        String,
        UString
    };

    // A type of its own so that overload resolution can tell currency from a plain double, which
    // would be tagged Double.
    struct Currency {
        double value;
    };
    struct OleStr {
        QString value;
    };
    struct AnsiString {
        QByteArray value;
    };
    struct NullValue {
    };

    Variant() = default;
    // Null and Empty both have the monostate payload, so only type() tells them apart.
    static Variant null()
    {
        Variant v;
        v.m_type = Type::Null;
        return v;
    }
    Variant(std::int16_t v) : m_type(Type::SmallInt), m_value(std::int64_t(v)) {}
    Variant(std::int32_t v) : m_type(Type::Integer), m_value(std::int64_t(v)) {}
    Variant(float v) : m_type(Type::Single), m_value(double(v)) {}
    Variant(double v) : m_type(Type::Double), m_value(v) {}
    Variant(Currency v) : m_type(Type::Currency), m_value(v.value) {}
    Variant(const QDateTime &v) : m_type(Type::Date), m_value(v) {}
    Variant(OleStr v) : m_type(Type::OleStr), m_value(std::move(v.value)) {}
    Variant(bool v) : m_type(Type::Boolean), m_value(std::int64_t(v)) {}
    Variant(std::int8_t v) : m_type(Type::ShortInt), m_value(std::int64_t(v)) {}
    Variant(std::uint8_t v) : m_type(Type::Byte), m_value(std::int64_t(v)) {}
    Variant(std::uint16_t v) : m_type(Type::Word), m_value(std::int64_t(v)) {}
    Variant(std::uint32_t v) : m_type(Type::LongWord), m_value(std::int64_t(v)) {}
    Variant(std::int64_t v) : m_type(Type::Int64), m_value(v) {}
    Variant(std::uint64_t v) : m_type(Type::UInt64), m_value(std::int64_t(v)) {}
    // Each byte becomes the character of the same Latin-1 code; the original bytes are not kept.
    Variant(AnsiString v) : m_type(Type::String), m_value(QString::fromLatin1(v.value)) {}
    Variant(const QString &v) : m_type(Type::UString), m_value(v) {}

    Type type() const { return m_type; }
    // Booleans count as numbers, since they are stored as 0 or 1.
    bool isNumber() const
    {
        return std::holds_alternative<std::int64_t>(m_value) || std::holds_alternative<double>(m_value);
    }
    double toDouble() const
    {
        if (auto i = std::get_if<std::int64_t>(&m_value))
            return double(*i);
        if (auto d = std::get_if<double>(&m_value))
            return *d;
        return 0.0;
    }
    std::int64_t toInt64() const
    {
        if (auto i = std::get_if<std::int64_t>(&m_value))
            return *i;
        // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
        if (auto d = std::get_if<double>(&m_value))
            return std::int64_t(*d);
        return 0;
    }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_value); }
    QDateTime toDateTime() const
    {
        if (auto d = std::get_if<QDateTime>(&m_value))
            return *d;
        return {};
    }
    // Numbers are not formatted: a Variant holding 12 gives an empty string.
    QString toString() const
    {
        if (auto s = std::get_if<QString>(&m_value))
            return *s;
        return {};
    }

private:
    Type m_type = Type::Empty;
    std::variant<std::monostate, std::int64_t, double, QDateTime, QString> m_value;
};

} // namespace talvo

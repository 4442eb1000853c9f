#pragma once

#include <soap/remotable.h>

#include <QString>

namespace soap {

/// An XML Schema `dateTime` held as its lexical text. Nothing is checked: an
/// invalid text reaches the wire as it stands.
class TXSDateTime : public TRemotable
{
public:
    TXSDateTime() = default;
    explicit TXSDateTime(QString text) : m_text(std::move(text)) {}

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

private:
    QString m_text;
};

} // namespace soap

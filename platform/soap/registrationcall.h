#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

namespace soap {

/// One call made to a registry, kept in order with its arguments rendered as
/// text (type information by name, texts quoted) and its options text parsed.
struct RegistrationCall {
    std::uint64_t sequence = 0; ///< process-wide order across both registries
    QString operation;
    QStringList arguments;
    QMap<QString, QString> options;

    /// "Operation(arg, arg, ...)", the form tests compare against.
    QString toString() const { return operation + u'(' + arguments.join(QStringLiteral(", ")) + u')'; }
};

/// Parses an options text: attributes in square brackets, `Name="value"`
/// separated by commas ("[Namespace=\"urn:x\", ArrayItemName=\"Item\"]").
/// An empty text gives no options; anything not of that form is ignored.
QMap<QString, QString> parseOptions(const QString &text);

/// A text argument as rendered in a RegistrationCall: quoted.
QString quoted(const QString &text);

/// One argument of a call as it was made: a type's or port type's name, a
/// text (quoted when rendered), a number, a truth value, or a
/// multi-reference option (its number).
struct CallArgument {
    enum class Kind : unsigned char { Name, Text, Number, Boolean, MultiRef };
    Kind kind;
    QString text;
    int number = 0;

    static CallArgument name(const QString &name) { return {Kind::Name, name}; }
    static CallArgument quotedText(const QString &text) { return {Kind::Text, text}; }
    static CallArgument integer(int value) { return {Kind::Number, {}, value}; }
    static CallArgument truth(bool value) { return {Kind::Boolean, {}, value}; }
};

/// A registry's calls in order. Each call keeps its arguments as they were
/// given and is rendered as text (a RegistrationCall) only when the journal
/// is read: loading the library makes thousands of calls, and only tests
/// read them.
class CallJournal
{
public:
    /// `operation` is a literal; `options` is parsed when the call is read.
    void add(QString operation, std::initializer_list<CallArgument> arguments, QString options = {});
    std::vector<RegistrationCall> calls() const;
    bool isEmpty() const { return m_calls.empty(); }

private:
    struct Call {
        std::uint64_t sequence;
        QString operation;
        std::size_t firstArgument;
        std::size_t argumentCount;
        QString options;
    };
    std::deque<Call> m_calls;
    std::deque<CallArgument> m_arguments;
};

} // namespace soap

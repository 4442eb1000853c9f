#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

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

} // namespace soap

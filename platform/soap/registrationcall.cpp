/*
 * Parses options texts and keeps the call journal. CallJournal::add stores arguments raw in one
 * shared deque and notes in each Call where its run begins and how long it is; calls later cuts
 * the runs out again, renders them and parses the options. The journal does no locking, so its
 * owner must guard both methods.
 */
#include "registrationcall.h"

#include <soap/registries.h>

namespace soap {

QMap<QString, QString> parseOptions(const QString &text)
{
    QMap<QString, QString> options;
    const QString t = text.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return options;
    const QString body = t.mid(1, t.size() - 2);
    qsizetype i = 0;
    const qsizetype n = body.size();
    // For [Namespace="urn:x", ArrayItemName="Item"] the first pass reads Namespace up to the
    // equals sign, takes urn:x between the quotes and stops at the comma, which the next pass
    // skips.
    while (i < n) {
        while (i < n && (body[i] == u',' || body[i].isSpace()))
            ++i;
        const qsizetype eq = body.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString name = body.mid(i, eq - i).trimmed();
        i = eq + 1;
        QString value;
        if (i < n && body[i] == u'"') {
            // Quoted value: runs to the next double quote.
            const qsizetype close = body.indexOf(u'"', i + 1);
            // Without a closing quote the rest of the body is the value.
            const qsizetype end = close < 0 ? n : close;
            value = body.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype comma = body.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            value = body.mid(i, end - i).trimmed();
            i = end;
        }
        // A repeated name keeps the last value.
        if (!name.isEmpty())
            options.insert(name, value);
    }
    return options;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

namespace {

QString render(const CallArgument &argument)
{
    switch (argument.kind) {
    case CallArgument::Kind::Name:
        return argument.text;
    case CallArgument::Kind::Text:
        return quoted(argument.text);
    case CallArgument::Kind::Number:
        return QString::number(argument.number);
    case CallArgument::Kind::Boolean:
        return argument.number ? QStringLiteral("true") : QStringLiteral("false");
    case CallArgument::Kind::MultiRef:
        break;
    }
    // Only MultiRef reaches this point; the other kinds have returned.
    switch (MultiRefOption(argument.number)) {
    case MultiRefOption::Single:
        return QStringLiteral("single");
    case MultiRefOption::Multi:
        return QStringLiteral("multi");
    case MultiRefOption::Default:
        break;
    }
    return QStringLiteral("default");
}

} // namespace

void CallJournal::add(QString operation, std::initializer_list<CallArgument> arguments, QString options)
{
    // The size of m_arguments is read before the insert below, so it is the index of this call's
    // first argument. With 5 stored, a call with 3 starts at 5 and the next one at 8.
    m_calls.push_back(
        {detail::nextSequence(), std::move(operation), m_arguments.size(), arguments.size(), std::move(options)});
    m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
}

std::vector<RegistrationCall> CallJournal::calls() const
{
    std::vector<RegistrationCall> rendered;
    rendered.reserve(m_calls.size());
    for (const Call &call : m_calls) {
        QStringList arguments;
        for (std::size_t i = 0; i < call.argumentCount; ++i)
            arguments << render(m_arguments[call.firstArgument + i]);
        rendered.push_back({call.sequence, call.operation, std::move(arguments), parseOptions(call.options)});
    }
    return rendered;
}

} // namespace soap

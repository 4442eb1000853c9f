#include "soap/registrationcall.h"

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
            const qsizetype end = close < 0 ? n : close;
            value = body.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype comma = body.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            value = body.mid(i, end - i).trimmed();
            i = end;
        }
        if (!name.isEmpty())
            options.insert(name, value);
    }
    return options;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace soap

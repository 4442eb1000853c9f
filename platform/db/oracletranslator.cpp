#include "oracletranslator.h"

namespace db {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Walks the text, calling `onParam(start, end, name)` for each bind parameter
// outside literals, quoted identifiers and comments.
template <typename F>
void scanParameters(const QString &sql, F onParam)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && (isIdentStart(sql.at(i + 1)) || sql.at(i + 1).isDigit())
                   && !(i > 0 && sql.at(i - 1) == u':')) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            onParam(i, j, sql.mid(i + 1, j - i - 1));
            i = j;
        } else {
            ++i;
        }
    }
}

} // namespace

QStringList OracleTranslator::parameterNames(const QString &oracleSql)
{
    QStringList names;
    scanParameters(oracleSql, [&](qsizetype, qsizetype, const QString &name) { names << name; });
    return names;
}

std::vector<TranslatedStatement> OracleTranslator::translate(const QString &oracleSql)
{
    TranslatedStatement st;
    qsizetype last = 0;
    scanParameters(oracleSql, [&](qsizetype start, qsizetype end, const QString &name) {
        st.sql += oracleSql.mid(last, start - last) + u'?';
        st.parameters << name;
        last = end;
    });
    st.sql += oracleSql.mid(last);
    return {st};
}

} // namespace db

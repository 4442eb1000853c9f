/*
 * Builds one text line from a query's current row: each column is read as text, loses characters
 * that would break the layout, is trimmed where the separator kind asks for it, and joins the line
 * with its separator.
 */
#include "gravalinhaquery.h"

#include <dirf/ansitextfile.h>

#include <base/error.h>
#include <db/query.h>

namespace dirf {

namespace {

const QString fimMarker = QStringLiteral("#FIM#");

// The file has no quoting: a field separator or a line break inside a value
// would shift every field after it.
QString withoutBreaks(QString text)
{
    for (QChar &c : text) {
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace

// Blanks and control characters go, as the host platform trims.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

void GravaLinhaQuery(const db::Query &consulta, int qtdeCampos, const QString &separador, AnsiTextFile &arquivo,
                     int tipoSeparador)
{
    const bool ateFim = qtdeCampos <= 0;
    const bool apara = !separador.trimmed().isEmpty() && (tipoSeparador == 1 || tipoSeparador == 9);
    const int colunas = consulta.fieldCount();

    QString linha;
    if (tipoSeparador == 1)
        linha += separador;
    for (int i = 0; ateFim || i < qtdeCampos; ++i) {
        // Reached when no column holds the marker or when `qtdeCampos` exceeds the column count;
        // the partial line is written and flushed before the throw.
        if (i >= colunas) {
            arquivo.write(linha);
            arquivo.flush();
            throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(i),
                               QStringLiteral("GravaLinhaQuery: %1 colunas").arg(colunas));
        }
        QString valor = consulta.field(i).asString();
        // Compared before cleaning and trimming, so a padded marker counts as an ordinary value.
        if (ateFim && valor == fimMarker)
            break;
        valor = withoutBreaks(valor);
        if (apara)
            valor = trimBlanks(valor);
        linha += valor;
        // With ";" and three columns A, B, C, kind 0 gives "A;B;C", kind 1 ";A;B;C;" and kind 9
        // "A;B;C;".
        const bool ultima = !ateFim && i == qtdeCampos - 1;
        if (tipoSeparador != 0 || ateFim || !ultima)
            linha += separador;
    }
    arquivo.writeLine(linha);
}

} // namespace dirf

#pragma once

#include <QString>

namespace db {
class Query;
}

namespace dirf {

class AnsiTextFile;

/// Writes the current row of `consulta` as one line of `arquivo`.
///
/// `qtdeCampos` leading columns are written; with 0 or less, the columns up
/// to (not including) the first one that reads exactly "#FIM#". The kind of
/// separation `tipoSeparador`:
///  - 0: `separador` between values (in the "#FIM#" mode after every value);
///  - 1: `separador` before the first value and after every value;
///  - 9 and any other: `separador` after every value.
/// Kinds 1 and 9 trim every value unless the separator is blank. A "|", CR
/// or LF inside a value becomes a blank, so no record gains or loses a field
/// or a line. NULL is an empty value.
///
/// Throws talvo::IoError when the line cannot be written (the lines before it
/// stay in the file), and talvo::Error when the "#FIM#" mode runs past the
/// last column.
void GravaLinhaQuery(const db::Query &consulta, int qtdeCampos, const QString &separador, AnsiTextFile &arquivo,
                     int tipoSeparador);

/// `text` without its leading and trailing blanks and control characters
/// (up to U+0020), the trim the writer applies to every value.
QString trimBlanks(const QString &text);

} // namespace dirf

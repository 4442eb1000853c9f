/*
 * Runs the bytes as SQL text through the parameter scan, then the translation. Only the
 * translation may refuse with DatabaseError; the scan stands outside the try.
 */
#include "fuzztargets.h"

#include <db/databaseerror.h>
#include <db/translator/oracletranslator.h>

#include <QString>

namespace talvo::fuzz {

int translator(const std::uint8_t *data, std::size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    db::OracleTranslator::parameterNames(sql);
    try {
        db::OracleTranslator::translate(sql);
    } catch (const db::DatabaseError &) {
        // a refusal by name
    }
    return 0;
}

} // namespace talvo::fuzz

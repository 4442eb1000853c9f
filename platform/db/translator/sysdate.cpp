#include "rules.h"

namespace db::translation {

void callSysdate(Level &v, Context &)
{
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (isWord(v[i], u"SYSDATE") && !(i > 0 && isPunct(v[i - 1], u".")))
            v[i] = raw(QStringLiteral("sysdate()"));
    }
}

} // namespace db::translation

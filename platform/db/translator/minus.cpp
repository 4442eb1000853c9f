#include "rules.h"

namespace db::translation {

void minusToExcept(Level &v, Context &)
{
    for (qsizetype i = 0; i < qsizetype(v.size()); ++i) {
        if (isWord(v[i], u"MINUS") && !(i > 0 && isPunct(v[i - 1], u".")))
            v[i] = Node{Kind::Ident, QStringLiteral("EXCEPT"), {}, true};
    }
}

} // namespace db::translation

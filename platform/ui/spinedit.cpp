/*
 * Lets a spin box be cleared: a blank text passes validation and reads as 0, and QSpinBox handles
 * the rest.
 */
#include "spinedit.h"

namespace ui {

namespace {

bool isEmpty(const QString &text, const QString &prefix, const QString &suffix)
{
    QStringView number(text);
    if (number.startsWith(prefix))
        number = number.mid(prefix.size());
    // With suffix " kg", a text of " kg" alone leaves nothing and counts as empty.
    if (number.endsWith(suffix))
        number.chop(suffix.size());
    return number.trimmed().isEmpty();
}

} // namespace

QValidator::State SpinEdit::validate(QString &input, int &pos) const
{
    if (isEmpty(input, prefix(), suffix()))
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int SpinEdit::valueFromText(const QString &text) const
{
    if (isEmpty(text, prefix(), suffix()))
        return 0;
    return QSpinBox::valueFromText(text);
}

} // namespace ui

/*
 * Translates an edit mask of semicolon-separated fields into a Qt input mask, and reads the typed
 * text back with its unfilled positions as spaces. Setting the mask stores the blank character and
 * hands Qt the translation; reading walks that Qt mask in step with the shown text. The date edit
 * fixes one mask and parses or writes its date through the same text.
 */
#include "maskedit.h"

#include <ui/application.h>

#include <QFocusEvent>

namespace ui {

namespace {

// The host platform's mask characters and Qt's for the same input ("9" is an
// optional digit there and a required one in Qt).
QChar qtMaskCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'9':
        return u'0';
    case u'0':
        return u'9';
    case u'L':
        return u'A';
    case u'l':
        return u'a';
    case u'A':
        return u'N';
    case u'a':
        return u'n';
    case u'C':
        return u'X';
    case u'c':
        return u'x';
    case u'#':
        return u'#';
    default:
        return {};
    }
}

bool isQtSpecial(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c);
}

} // namespace

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent) {}

// Reads the first and third fields only: "!99/99/9999;1; " becomes "00/00/0000; ". An empty first
// field gives an empty result with no blank appended, which turns Qt's masking off.
QString MaskEdit::qtInputMask(const QString &editMask)
{
    const QStringList parts = editMask.split(u';');
    const QString &mask = parts.value(0);
    QString result;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'!')
            continue; // leading blanks: no counterpart, the text keeps them
        if (c == u'>' || c == u'<') {
            result += c;
        } else if (c == u'\\' && i + 1 < mask.size()) {
            result += u'\\';
            result += mask[++i];
        } else if (const QChar mapped = qtMaskCharacter(c); !mapped.isNull()) {
            result += mapped;
        } else {
            // A literal that Qt would take for a mask code is escaped: "D" comes out as "\D".
            if (isQtSpecial(c))
                result += u'\\';
            result += c;
        }
    }
    const QString blank = parts.value(2);
    if (!result.isEmpty())
        result += u';' + (blank.isEmpty() ? QStringLiteral("_") : blank.left(1));
    return result;
}

void MaskEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    // Must give the same blank as qtInputMask, "_" by default, because maskedText finds unfilled
    // positions by comparing with it.
    const QString blank = mask.section(u';', 2, 2);
    m_blank = blank.isEmpty() ? QChar(u'_') : blank[0];
    setInputMask(qtInputMask(mask));
}

QString MaskEdit::editText() const
{
    return displayText();
}

QString MaskEdit::maskedText() const
{
    if (m_editMask.isEmpty())
        return text();
    QString shown = displayText();
    const QString qtMask = inputMask().section(u';', 0, 0);
    // Positions of the mask that take input: their blank character becomes a
    // blank; literals stay.
    int position = 0;
    // Case switches take no position in the shown text, and an escaped pair takes one. With the Qt
    // mask "000.000" and blank "_", "12_.___" reads as "12 .   ".
    for (qsizetype i = 0; i < qtMask.size() && position < shown.size(); ++i) {
        const QChar c = qtMask[i];
        if (c == u'>' || c == u'<' || c == u'!')
            continue;
        if (c == u'\\') {
            ++i;
            ++position;
            continue;
        }
        if (isQtSpecial(c) && shown[position] == m_blank)
            shown[position] = u' ';
        ++position;
    }
    return shown;
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_onExit)
        dispatch(m_onExit);
}

DateEdit::DateEdit(QWidget *parent) : MaskEdit(parent)
{
    setEditMask(QStringLiteral("!99/99/9999;1; "));
}

QDate DateEdit::date() const
{
    return QDate::fromString(maskedText(), QStringLiteral("dd/MM/yyyy"));
}

void DateEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

} // namespace ui

#include "numedit.h"

#include <base/formatsettings.h>
#include <ui/application.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <optional>

namespace forms {

namespace {

constexpr QChar kBackspace(8);
constexpr QChar kCopy(3);
constexpr QChar kPaste(22);
constexpr QChar kCut(24);
constexpr int kTextMargin = 2; // QLineEdit's own space left and right of the text

// The library's own separators, as its grids show numbers, whatever the
// process's locale.
QChar decimalSeparator()
{
    return talvo::formatSettings().displayLocale.decimalPoint().at(0);
}
QChar thousandSeparator()
{
    return talvo::formatSettings().displayLocale.groupSeparator().at(0);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The character a key types, as the host platform's edit sees it: Backspace
// and Ctrl+letter are control characters; keys that type nothing (arrows,
// Delete, Home, Enter, Tab) give a null QChar and go to the edit unfiltered.
QChar typedCharacter(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Backspace)
        return kBackspace;
    const Qt::KeyboardModifiers mods =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::GroupSwitchModifier);
    if (mods == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return QChar(event.key() - Qt::Key_A + 1);
    // Any key that types a printable character goes through the filter,
    // whatever modifier produced it.
    const QString text = event.text();
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return {};
}

// The digits of `text` and its first decimal separator, as "0ddd.ddd",
// rounded half away from zero to `decimals` places.
QString collectedDigits(const QString &text, QChar decimal, int decimals)
{
    QString collected = QStringLiteral("0");
    qsizetype point = -1;
    for (QChar c : text) {
        if (isDigit(c)) {
            collected += c;
        } else if (c == decimal && point < 0) {
            point = collected.size();
            collected += u'.';
        }
    }
    if (point < 0 || collected.size() - point - 1 <= decimals)
        return collected;
    const bool roundUp = collected[point + 1 + decimals] >= u'5';
    collected.truncate(decimals == 0 ? point : point + 1 + decimals);
    // The leading "0" takes the last carry.
    for (qsizetype i = collected.size() - 1; roundUp && i >= 0; --i) {
        if (collected[i] == u'.')
            continue;
        if (collected[i] == u'9') {
            collected[i] = u'0';
            continue;
        }
        collected[i] = QChar(collected[i].unicode() + 1);
        break;
    }
    return collected;
}

// Pasted or composed text that reads as one number in the library's format
// (optional leading "-", thousands grouped by threes or not at all, decimal
// comma), as the plain text typed keys would give: no separators but the
// decimal one. Surrounding white space goes.
std::optional<QString> plainNumber(const QString &text, QChar decimal, QChar thousands)
{
    const QString d = QRegularExpression::escape(QString(decimal));
    const QString t = QRegularExpression::escape(QString(thousands));
    const QRegularExpression number(QStringLiteral("^-?(?:[0-9]{1,3}(?:%1[0-9]{3})+|[0-9]*)(?:%2[0-9]*)?$").arg(t, d));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch() || !std::any_of(trimmed.begin(), trimmed.end(), isDigit))
        return std::nullopt;
    QString plain = trimmed;
    plain.remove(thousands);
    return plain;
}

QString groupThousands(const QString &fixed, QChar decimal)
{
    const bool negative = fixed.startsWith(u'-');
    const QString unsignedText = negative ? fixed.mid(1) : fixed;
    const qsizetype point = unsignedText.indexOf(decimal);
    const QString integer = point < 0 ? unsignedText : unsignedText.left(point);
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += thousandSeparator();
        grouped += integer[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + (point < 0 ? QString() : unsignedText.mid(point));
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent), m_beep([] { QApplication::beep(); })
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A drop would put any text in past the filter.
    setAcceptDrops(false);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    if (alignment == QLineEdit::alignment())
        return;
    QLineEdit::setAlignment(alignment);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals)
{
    const double current = value();
    m_decimals = std::clamp(decimals, 0, 255);
    setValue(current);
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

double TNumEdit::value() const
{
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    const QString collected = collectedDigits(t, decimalSeparator(), m_decimals);
    double result = collected.toDouble();
    if (collected != u"0" && t.startsWith(u'-'))
        result = -result;
    return result;
}

QString TNumEdit::fixedText(double v) const
{
    QString fixed = QString::number(v, 'f', m_decimals);
    // A value that rounds to zero shows no sign.
    if (fixed.startsWith(u'-') &&
        std::all_of(fixed.begin() + 1, fixed.end(), [](QChar c) { return c == u'0' || c == u'.'; }))
        fixed.remove(0, 1);
    fixed.replace(u'.', decimalSeparator());
    return fixed;
}

void TNumEdit::setValue(double v)
{
    setText(fixedText(v));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::formattedText() const
{
    const QString fixed = fixedText(value());
    return m_showSeparator ? groupThousands(fixed, decimalSeparator()) : fixed;
}

void TNumEdit::refuse()
{
    if (m_beep)
        m_beep();
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    if (m_onKeyDown) {
        // A failed handler ends the key's handling, as a consumed key.
        if (!ui::dispatch([&] { m_onKeyDown(key, event->modifiers()); }) || key == 0) {
            event->accept();
            return;
        }
    }
    QChar typed = typedCharacter(*event);
    if (typed.isNull()) {
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            pasteFrom(QClipboard::Clipboard);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_onKeyPress) {
        if (!ui::dispatch([&] { m_onKeyPress(typed); }) || typed.isNull())
            return;
    }
    typeCharacter(typed);
}

// The filter of a typed character, in its steps: filter, sign, decimal
// separator, decimal places, then what is left goes to the edit.
void TNumEdit::typeCharacter(QChar key)
{
    const QChar decimal = decimalSeparator();
    const QString t = text();
    const int length = int(t.size());
    const bool selection = hasSelectedText();
    const int caret = selection ? selectionStart() : cursorPosition();
    const bool allSelected = selectedText().size() == t.size();

    // Filter: only digits, the sign, the separator and the editing keys.
    if (key == u',' || key == u'.')
        key = decimal;
    const bool accepted = isDigit(key) || key == u'-' || (key == decimal && (decimal == u',' || decimal == u'.')) ||
                          key == kBackspace || key == kCopy || key == kPaste || key == kCut;
    if (!accepted)
        return refuse();
    // Nothing is typed in front of the minus sign.
    if (key != u'-' && value() < 0 && caret == 0 && !selection)
        return refuse();
    if (key == decimal && m_decimals == 0)
        return refuse();

    // The sign.
    if (key == u'-' && !allSelected)
        return toggleSign(caret);

    // The decimal separator.
    if (key == decimal) {
        const qsizetype existing = t.indexOf(decimal);
        if (existing >= 0 && !allSelected) {
            setCursorPosition(int(existing) + 1);
            return;
        }
        if (!allSelected && length - caret > m_decimals) {
            setText(t.left(caret + m_decimals));
            setCursorPosition(caret);
        }
    }

    // Decimal places: the count of decimals does not grow.
    const qsizetype point = text().indexOf(decimal);
    if (key != decimal && point >= 0 && caret > point && !selection && length - point - 1 >= m_decimals) {
        if (caret < length) {
            if (isDigit(key)) {
                setText(t.left(length - 1));
                setCursorPosition(caret);
            }
        } else if (key != kBackspace) {
            return refuse();
        }
    }

    // What is left goes to the edit.
    if (key == kBackspace)
        backspace();
    else if (key == kCopy)
        copy();
    else if (key == kPaste)
        pasteFrom(QClipboard::Clipboard);
    else if (key == kCut)
        cut();
    else if (fitsInBox(QString(key)))
        insert(QString(key));
}

void TNumEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    insertNumberText(QGuiApplication::clipboard()->text(mode));
}

bool TNumEdit::insertNumberText(const QString &insertion)
{
    const QChar decimal = decimalSeparator();
    const std::optional<QString> number = plainNumber(insertion, decimal, thousandSeparator());
    if (!number) {
        refuse();
        return false;
    }
    QString result = text();
    if (hasSelectedText())
        result.replace(selectionStart(), selectedText().size(), *number);
    else
        result.insert(cursorPosition(), *number);
    // The whole text, with what it already held, must still be one number
    // within the decimals, a double can hold it, and the box shows it.
    const QRegularExpression plain(
        QStringLiteral("^-?[0-9]*(?:%1([0-9]*))?$").arg(QRegularExpression::escape(QString(decimal))));
    const QRegularExpressionMatch match = plain.match(result);
    const bool accepted = match.hasMatch() && match.captured(1).size() <= m_decimals &&
                          (m_decimals > 0 || !result.contains(decimal)) &&
                          std::isfinite(collectedDigits(result, decimal, m_decimals).toDouble()) && fitsInBox(*number);
    if (!accepted) {
        refuse();
        return false;
    }
    insert(*number);
    return true;
}

void TNumEdit::toggleSign(int caret)
{
    const double v = value();
    const QString t = text();
    if (v > 0) {
        setText(u'-' + t);
        setCursorPosition(caret + 1);
    } else if (v < 0) {
        setText(t.mid(1));
        setCursorPosition(std::max(0, caret - 1));
    }
}

// The edit does not scroll: no more text can be typed than the box shows.
bool TNumEdit::fitsInBox(const QString &insertion) const
{
    QString result = text();
    if (hasSelectedText())
        result.replace(selectionStart(), selectedText().size(), insertion);
    else
        result.insert(cursorPosition(), insertion);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(result) <= box.width() - 2 * kTextMargin;
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // Back from another window or a popup, the control never stopped being
    // its form's active control: no entry, the text stays as it was.
    const bool returning =
        m_awayWithWindow && (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason);
    m_awayWithWindow = false;
    if (returning) {
        QLineEdit::focusInEvent(event);
        return;
    }
    if (m_reclaimingFocus) {
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    // A text no double holds keeps its digits rather than become "inf".
    if (std::isfinite(value()))
        setText(fixedText(value()));
    QLineEdit::focusInEvent(event);
    if (m_onEnter)
        ui::dispatch(m_onEnter);
    selectAll();
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectOnClick = false;
    // A popup menu or another window taking the focus is no exit, and its
    // return is no entry. A window that hides leaves for good.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        m_awayWithWindow = window()->isVisible();
        return;
    }
    if (m_reclaimingFocus)
        return;
    const double v = value();
    const bool noRange = m_maxValue == 0 && m_minValue == 0;
    if (noRange || (m_minValue <= v && v <= m_maxValue)) {
        update();
        if (m_onExit)
            ui::dispatch(m_onExit);
        return;
    }
    if (m_onOutOfRange)
        ui::dispatch(m_onOutOfRange);
    else
        refuse();
    reclaimFocus();
}

void TNumEdit::reclaimFocus()
{
    // The application already names the next control as focused, but has not
    // told it yet. Taking the focus back without focus events leaves that
    // control untouched: it never got the focus, so it sees no exit either.
    m_reclaimingFocus = true;
    setFocus(Qt::NoFocusReason);
    QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
    focusInEvent(&back);
    m_reclaimingFocus = false;
}

void TNumEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    m_awayWithWindow = false;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    // Qt gives the focus before the press arrives: a press that brought the
    // focus selects all, as a click on an unfocused control does.
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection where the platform has one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        event->accept();
        if (rect().contains(event->position().toPoint()))
            pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends as the input method says, without its text; the
    // text then goes in as a typed key (one character) or a paste.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    event->accept();
    if (committed.size() == 1)
        typeCharacter(committed[0]);
    else
        insertNumberText(committed);
}

void TNumEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The standard menu's Paste goes through the same check as Ctrl+V.
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        // Qt connects it by name or by member, depending on its version.
        const bool paste = disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
                           disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        if (paste)
            connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect box = style()
                          ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                          .marginsRemoved(textMargins())
                          .adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter.setClipRect(box);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(box, int(horizontal | Qt::AlignVCenter), formattedText());
}

} // namespace forms

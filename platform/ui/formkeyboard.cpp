/*
 * Watches the key presses of the whole application and picks out those meant for one form. Each is
 * offered to the context menus first and then to the preview handler; a true result from the
 * filter stops the key before the control sees it. Menu items and the handler both run through
 * dispatch().
 */
#include "formkeyboard.h"

#include <base/error.h>
#include <ui/application.h>
#include <ui/popupmenu.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

// Keys that produce no text, such as the arrows, give a null character, which previewKey() passes
// on without calling the handler.
QChar characterOf(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Escape:
        return QChar(0x1B);
    case Qt::Key_Backspace:
        return QChar(0x08);
    case Qt::Key_Tab:
        return QChar(u'\t');
    default:
        return event.text().isEmpty() ? QChar() : event.text().at(0);
    }
}

} // namespace

FormKeyboard::FormKeyboard(QWidget *form) : QObject(form), m_form(form)
{
    qApp->installEventFilter(this);
}

FormKeyboard::~FormKeyboard()
{
    qApp->removeEventFilter(this);
}

QWidget *FormKeyboard::activeControl() const
{
    // The form's own focus child: keys reach only the active window anyway,
    // and this one does not depend on when the window system activates it.
    QWidget *focused = m_form->focusWidget();
    return focused && focused != m_form && focused->window() == m_form ? focused : nullptr;
}

void FormKeyboard::leaveActiveControl() const
{
    QWidget *control = activeControl();
    if (!control)
        return;
    // clearFocus() runs the exit handlers before it returns, so a changed count means that a
    // dispatch failed during the focus change.
    const std::uint64_t failedBefore = failedDispatches();
    control->clearFocus();
    if (failedDispatches() != failedBefore)
        throw talvo::SilentAbort();
}

bool FormKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // Other objects see a key too, such as the native window before its widgets; those deliveries
    // pass untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    if (receiver->window() != m_form)
        return false;
    // An ignored key travels up to the parents: only its first delivery (to
    // the focused control, or to the form when nothing has the focus) is
    // routed.
    QWidget *control = activeControl();
    if (receiver != (control ? control : m_form))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    return routeToMenus(receiver, key) || previewKey(key);
}

bool FormKeyboard::routeToMenus(QWidget *control, const QKeyEvent &event)
{
    const QKeySequence key(event.keyCombination());
    // The walk includes the form itself and stops there, so menus of a parent window are not
    // searched. A menu without a matching item does not end it.
    for (QWidget *w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        PopupMenu *menu = PopupMenu::of(w);
        if (!menu)
            continue;
        if (QAction *item = menu->itemForKey(key)) {
            dispatch([item] { PopupMenu::runItem(item); });
            return true;
        }
    }
    return false;
}

bool FormKeyboard::previewKey(const QKeyEvent &event)
{
    if (!m_keyPreview || !m_onKeyPress)
        return false;
    QChar key = characterOf(event);
    if (key.isNull())
        return false;
    // Starts as true because a handler that fails never reaches the assignment below: its key is
    // then swallowed.
    bool swallowed = true;
    dispatch([&] {
        m_onKeyPress(key);
        swallowed = key.isNull();
    });
    return swallowed;
}

void FormKeyboard::selectNext(QWidget *form)
{
    QWidget *start = form->focusWidget();
    if (!start || start->window() != form)
        start = form;
    // The focus chain is a ring, so coming back to the start means no other control qualifies and
    // the focus stays. Widgets with a focus proxy are skipped, as they would hand the focus to
    // another widget.
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w == form || w->window() != form || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace ui

/*
 * Runs one button handler at a time for a form, turning a click that arrives meanwhile into a
 * silent abort, and steps a grid's selected column.
 */
#include "clickguard.h"

#include <base/error.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace forms {

void ClickGuard::run(const Handler &handler, QObject *Sender)
{
    if (QWidget *focused = QApplication::focusWidget(); focused && focused->window() == m_form)
        focused->clearFocus();
    // The focus is already cleared here, so a dropped click takes it away too.
    if (m_running)
        throw talvo::SilentAbort();
    m_running = true;
    // The handler may release the form; the guard lives in it.
    QPointer<QWidget> form(m_form);
    try {
        handler(Sender);
    } catch (...) {
        if (form)
            m_running = false;
        throw;
    }
    if (form)
        m_running = false;
}

void ClickGuard::install(ui::ToolButton *button, Handler handler)
{
    button->setOnClick([this, button, handler = std::move(handler)] { run(handler, button); });
}

bool moveGridColumnOnEnter(QWidget *control)
{
    auto *grid = qobject_cast<ui::DBGrid *>(control);
    if (!grid)
        return false;
    const int next = grid->selectedIndex() + 1;
    // With three columns, index 2 gives next = 3, so the selection returns to 0.
    grid->setSelectedIndex(next < grid->columnCount() ? next : 0);
    return true;
}

} // namespace forms

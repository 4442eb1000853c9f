#pragma once

#include <QApplication>
#include <QWidget>

namespace talvo::test {

/// Shows `window` and makes it the active window at once, so that focus and
/// key events reach it without waiting on a window system, which a loaded
/// machine may keep busy past any timeout.
inline bool makeActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return window->isActiveWindow();
}

} // namespace talvo::test

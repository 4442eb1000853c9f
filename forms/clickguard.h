#pragma once

#include <functional>

class QObject;
class QWidget;

namespace ui {
class ToolButton;
}

namespace forms {

/// The report base forms' guard around a descendant's preview and print
/// handlers. The form's user-interface thread re-enters it only through a
/// message loop running inside a handler (a modal preview, a message box);
/// such a nested click is dropped by a silent abort.
class ClickGuard
{
public:
    using Handler = std::function<void(QObject *Sender)>;

    explicit ClickGuard(QWidget *form) : m_form(form) {}

    /// A guarded click is running (the forms' `BotaoClicado`).
    bool running() const { return m_running; }

    /// Takes the focus away from the form's controls (so the focused field's
    /// exit check runs and its value is posted), then runs `handler` unless
    /// a guarded click is already running. The flag is cleared when the
    /// handler returns, also when it fails.
    void run(const Handler &handler, QObject *Sender);

    /// Binds `button` to run `handler` through this guard.
    void install(ui::ToolButton *button, Handler handler);

private:
    QWidget *m_form;
    bool m_running = false;
};

/// Enter in a data-aware grid: its selected column moves one to the right,
/// wrapping from the last to the first. False when `control` is no such grid.
bool moveGridColumnOnEnter(QWidget *control);

} // namespace forms

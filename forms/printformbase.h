#pragma once

#include <forms/globalform5.h>

#include <QSize>

#include <functional>

class QIcon;
class QObject;

namespace ui {
class FormKeyboard;
class ToolButton;
} // namespace ui

namespace forms {

/// What the two report base forms share: the preview and print buttons
/// first in the tool bar, the guard around the descendants' handlers of
/// those buttons, the printer dialog and the Enter rule.
///
/// A descendant overrides B_VisualizaClick and B_ImprimeClick: the buttons
/// run them through the guard, which first takes the focus away from the
/// form's controls (the focused field's exit check runs and its value is
/// posted). A click while a guarded click is still running (from a message
/// loop inside the handler: a modal preview, a message box) is dropped by a
/// silent abort. A handler bound later with setOnClick bypasses the guard.
/// A descendant that handles both buttons in one handler overrides
/// B_ImprimeClick to call it; `Sender` tells the buttons apart.
class PrintFormBase : public TF_Global_Form5
{
    Q_OBJECT
public:
    ~PrintFormBase() override;

    ui::ToolButton *B_Visualiza;
    ui::ToolButton *B_Imprime;

    /// Descendants call it first from their own.
    virtual void FormShow();
    /// Nothing; descendants that override it call it first.
    virtual void B_VisualizaClick(QObject *Sender);
    /// Nothing.
    virtual void B_ImprimeClick(QObject *Sender);
    /// Closes the form.
    virtual void B_SairClick();
    /// Opens the printer dialog (offered to descendants; bound to no control).
    void B_ConfiguraClick();
    /// Enter in a data-aware grid moves to its next column (wrapping) and
    /// passes on; elsewhere it moves to the next control and is swallowed.
    virtual void FormKeyPress(QChar &Key);

    ui::FormKeyboard *keyboard() const { return m_keyboard; }
    /// A guarded click is running.
    bool botaoClicado() const { return BotaoClicado; }

protected:
    /// Creates the preview and print buttons, "Visualiza" with `previewHint`
    /// and "Imprime" with `printHint`, in buttons of `buttonSize`.
    PrintFormBase(const QSize &buttonSize, const QString &previewHint, const QString &printHint, QWidget *parent);

    /// Adds a tool-bar button at the end.
    ui::ToolButton *addToolButton(const QString &name, const QString &caption, const QString &hint,
                                  const QIcon &picture);
    /// Whether Enter in `control` is left to it (a multi-line edit of the
    /// newer form).
    virtual bool keepsEnter(const QWidget *control) const;

    /// Lets the application handle the events waiting in the queue, then
    /// installs the guards around the buttons' handlers.
    void FormCreate();
    /// The guarded wrappers installed by FormCreate.
    void ExecutaVisualizaFilho(QObject *Sender);
    void ExecutaImprimeFilho(QObject *Sender);

private:
    using Handler = std::function<void(QObject *Sender)>;
    void runGuarded(const Handler &handler, QObject *Sender);

    bool BotaoClicado = false;
    Handler EventoVisualizaFilho;
    Handler EventoImprimeFilho;
    ui::FormKeyboard *m_keyboard;
};

} // namespace forms

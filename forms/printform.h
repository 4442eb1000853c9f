#pragma once

#include "clickguard.h"
#include "globalform5.h"

class QAction;
class QObject;

namespace ui {
class FormKeyboard;
class PopupMenu;
class ToolButton;
}

/// The older base of the library's report forms: preview, print and exit,
/// enabled by the permission check on show, with the same guard around the
/// descendants' preview and print handlers as TF_Print_Form5.
///
/// A descendant overrides B_VisualizaClick and B_ImprimeClick (run through
/// the guard), and binds the context menu's items itself
/// (ui::PopupMenu::setItemHandler): the base binds none, so their shortcuts
/// do nothing until then.
class TF_Print_Form : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget *parent = nullptr);
    ~TF_Print_Form() override;

    ui::ToolButton *B_Visualiza;
    ui::ToolButton *B_Imprime;
    QWidget *ToolButton7;
    ui::ToolButton *B_Sair;
    ui::PopupMenu *PopupMenu1;
    QAction *Visualiza1;
    QAction *Imprime1;
    QAction *N1;
    QAction *Sair1;

    /// Enables the two buttons by the permission check; descendants call it
    /// first from their own.
    virtual void FormShow();
    /// Nothing; descendants that override it call it first.
    virtual void B_VisualizaClick(QObject *Sender);
    /// Nothing.
    virtual void B_ImprimeClick(QObject *Sender);
    /// Closes the form.
    virtual void B_SairClick();
    /// Opens the printer dialog (offered to descendants; bound to no control).
    void B_ConfiguraClick();
    /// Enter moves to the next control (a multi-line edit included); in a
    /// data-aware grid it moves to the next column.
    virtual void FormKeyPress(QChar &Key);

    ui::FormKeyboard *keyboard() const { return m_keyboard; }
    /// A guarded click is running.
    bool botaoClicado() const { return m_guard.running(); }

protected:
    /// Lets the application handle the events waiting in the queue, then
    /// installs the guards around the buttons' handlers.
    void FormCreate();
    void ExecutaVisualizaFilho(QObject *Sender);
    void ExecutaImprimeFilho(QObject *Sender);

private:
    forms::ClickGuard m_guard{this};
    forms::ClickGuard::Handler EventoVisualizaFilho;
    forms::ClickGuard::Handler EventoImprimeFilho;
    ui::FormKeyboard *m_keyboard;
};

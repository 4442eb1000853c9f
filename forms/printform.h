#pragma once

#include <forms/printformbase.h>

class QAction;
class QObject;

namespace ui {
class PopupMenu;
class ToolButton;
} // namespace ui

namespace forms {

/// The older base of the library's report forms: preview, print and exit,
/// enabled by the permission check on show, with the same guard around the
/// descendants' preview and print handlers as TF_Print_Form5
/// (PrintFormBase). A descendant binds the context menu's items itself
/// (ui::PopupMenu::setItemHandler): the base binds none, so their shortcuts
/// do nothing until then.
class TF_Print_Form : public PrintFormBase
{
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget *parent = nullptr);
    ~TF_Print_Form() override;

    QWidget *ToolButton7;
    ui::ToolButton *B_Sair;
    ui::PopupMenu *PopupMenu1;
    QAction *Visualiza1;
    QAction *Imprime1;
    QAction *N1;
    QAction *Sair1;

    /// Enables the two buttons by the permission check; descendants call it
    /// first from their own.
    void FormShow() override;
};

} // namespace forms

#pragma once

#include <forms/globalform5.h>

class QAction;

namespace ui {
class FormKeyboard;
class PopupMenu;
class ToolButton;
} // namespace ui

namespace forms {

/// The base of the library's working forms: the exit button, Esc through the
/// form's context menu, Enter as a move to the next field, and the
/// current-form bookkeeping.
///
/// Creation and destruction steps run in the constructors and destructors,
/// the base's first on creation; the other handlers are virtual, so a
/// descendant's handler of the same name replaces the base's and calls it
/// where it wants its behaviour.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    ui::ToolButton *B_Sair;
    ui::PopupMenu *PopupMenu3;
    QAction *Sair1;

    /// Closes the form.
    virtual void B_SairClick();
    /// Clicks B_Sair, whatever handler the button has.
    virtual void Sair1Click();
    /// NomeFormAtual := the form's name.
    virtual void FormShow();
    /// Enter moves to the next control, except in grids and multi-line edits.
    virtual void FormKeyPress(QChar &Key);

    ui::FormKeyboard *keyboard() const { return m_keyboard; }

protected:
    /// Lets the application handle the events waiting in the queue.
    void FormCreate();
    /// NomeFormAtual := empty.
    void FormDestroy();

private:
    ui::FormKeyboard *m_keyboard;
};

} // namespace forms

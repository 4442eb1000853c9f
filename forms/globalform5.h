#pragma once

#include <ui/form.h>

class QFrame;
class QVBoxLayout;

namespace ui {
class ToolBar;
}

namespace forms {

/// The frame of the library's working forms: a white tool-bar strip at the
/// top, with the client area below it for a descendant's controls.
class TF_Global_Form5 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);
    ~TF_Global_Form5() override;

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ui::ToolBar *ToolBar1;
    QFrame *Panel_Separator_1;
    QFrame *Bevel_Panel;

protected:
    /// Where a descendant places its controls: the client area below the
    /// tool-bar strip, which takes the rest of the form.
    QVBoxLayout *clientLayout() const { return m_clientLayout; }
    /// Lets the user resize the form (the frame itself has a fixed size).
    void makeSizeable();
    /// Enter moves on: in a grid to its next column (wrapping; the key then
    /// goes on to the grid), elsewhere to the next control unless the
    /// control keeps the key for itself.
    void moveOnEnter(QChar &Key, QWidget *control, bool controlKeepsEnter);

    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_clientLayout;
    bool m_centred = false;
};

} // namespace forms

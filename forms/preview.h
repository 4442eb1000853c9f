#pragma once

#include <ui/form.h>

#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace report {
class Report;
class Viewer;
} // namespace report
namespace ui {
class FormKeyboard;
class PopupMenu;
class ToolBar;
class ToolButton;
} // namespace ui

namespace forms {

class TNumEdit;

/// The report preview: a report's pages in the viewer, with exit, print,
/// page navigation through a page box, and zoom. The caller creates the form,
/// passes the report to Execute and releases the form when it returns.
class TF_Preview : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    /// Binds `Report` (its device set to the screen by the caller) to the
    /// viewer and shows the form maximised and modally; returns when the form
    /// closes. The report is unbound again on return.
    void Execute(report::Report &Report);

    report::Viewer *ppViewer1;
    QFrame *Panel1;
    QLabel *L_Status;
    ui::ToolBar *ToolBar1;
    ui::ToolButton *B_Sair;
    ui::ToolButton *B_Imprime;
    QWidget *ToolButton7;
    QGroupBox *Panel2;
    ui::ToolButton *SpeedButton3;
    ui::ToolButton *SpeedButton4;
    forms::TNumEdit *NumEdit1;
    ui::ToolButton *SpeedButton5;
    ui::ToolButton *SpeedButton6;
    QGroupBox *Panel3;
    QComboBox *DolvexComboBox1;
    ui::PopupMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *N1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *N3;
    QAction *Sair1;

    void FormShow();
    /// The first entry after the form was shown generates the report.
    void NumEdit1Enter();
    /// Goes to the page typed in the box.
    void NumEdit1Exit();
    /// Scrolls and pages the viewer from the box; the key is not consumed.
    void NumEdit1KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void DolvexComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Sair1Click();
    void Irparapgina1Click();
    void Zoom1Click();

    ui::FormKeyboard *keyboard() const { return m_keyboard; }

private:
    void createToolBar();

    ui::FormKeyboard *m_keyboard;
    /// The report has been generated into the viewer since the form was last
    /// shown.
    bool Executed = false;
};

/// The preview form that the report base form's Preview creates.
extern QPointer<TF_Preview> F_Preview;

} // namespace forms

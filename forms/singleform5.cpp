/*
 * Gives a form a close button, an Escape route to the same button and Enter navigation, and
 * records the form's name in the shared frame::NomeFormAtual. Escape goes through Sair1Click to
 * B_Sair's click handler, so rebinding the button changes both routes. The name is written on show
 * and emptied on destruction.
 */
#include "singleform5.h"

#include <frame/rotinas.h>

#include <ui/application.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/popupmenu.h>
#include <ui/tablegrid.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

namespace forms {

namespace {

// The two Qt editors are unrelated classes, so both are tested. A null control gives false.
bool isMultiLineEdit(const QWidget *control)
{
    return qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QTextEdit *>(control);
}

// Climbs the parents because the focused widget may be a cell editor inside the grid and not the
// grid itself. The climb ends at the window, which is not tested, and a null control gives false.
bool isInTableGrid(const QWidget *control)
{
    for (const QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const ui::TableGrid *>(w))
            return true;
    }
    return false;
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    makeSizeable();
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = new ui::ToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setCaption(QStringLiteral("&Sair"));
    B_Sair->setHint(QStringLiteral("Fechar a tela"));
    B_Sair->setPicture(ui::standardPicture(style(), QStyle::SP_DialogCloseButton));
    QFont bold = B_Sair->font();
    bold.setBold(true);
    B_Sair->setFont(bold);
    QPalette navy = B_Sair->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(navy);
    // Calls the virtual method when clicked, so a descendant's B_SairClick takes effect without
    // rebinding the button.
    B_Sair->setOnClick([this] { B_SairClick(); });
    ToolBar1->addButton(B_Sair);

    PopupMenu3 = new ui::PopupMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape),
                                [this] { Sair1Click(); });
    PopupMenu3->attachTo(this);

    m_keyboard = new ui::FormKeyboard(this);
    m_keyboard->setKeyPreview(true);
    m_keyboard->setOnKeyPress([this](QChar &key) { FormKeyPress(key); });
    connect(this, &ui::Form::formShown, this, [this] { ui::dispatch([this] { FormShow(); }); });

    // FormCreate is not virtual: this runs the version of this class, and a descendant with its
    // own steps calls them from its own constructor.
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5()
{
    FormDestroy();
}

void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormDestroy()
{
    // Empties the name without comparing it with this form's own.
    frame::NomeFormAtual().clear();
}

void TF_Single_Form5::FormShow()
{
    // Read at show time, so a name set later in a descendant's constructor is the one recorded,
    // for example "F_RelatorioExportar" in place of "F_Single_Form5".
    frame::NomeFormAtual() = objectName();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->runClick();
}

void TF_Single_Form5::FormKeyPress(QChar &Key)
{
    if (Key != QChar(u'\r'))
        return;
    QWidget *control = m_keyboard->activeControl();
    // Enter is left to multi-line editors, where it breaks the line, and to anything inside a
    // table grid.
    moveOnEnter(Key, control, isMultiLineEdit(control) || isInTableGrid(control));
}

} // namespace forms

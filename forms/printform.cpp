/*
 * Adds an exit button and a context menu to the preview and print buttons that PrintFormBase
 * supplies. The constructor builds the controls once and gives the menu items shortcuts but empty
 * handlers. Permission is not read there but in FormShow, so the enabled state of the two buttons
 * follows the rights and the object name in force at that moment.
 */
#include "printform.h"

#include <frame/rotinas.h>

#include <ui/pictures.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QStyle>

namespace forms {

TF_Print_Form::TF_Print_Form(QWidget *parent)
    : PrintFormBase(QSize(80, 26), QStringLiteral("Exibe o relatório no vídeo"), QStringLiteral("Imprime o relatório"),
                    parent)
{
    setObjectName(QStringLiteral("F_Print_Form"));
    setFixedSize(467, 199);

    ToolButton7 = ToolBar1->addDivider(QStringLiteral("ToolButton7"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"),
                           ui::standardPicture(style(), QStyle::SP_DialogCloseButton));
    B_Sair->setOnClick([this] { B_SairClick(); });

    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Visualiza1 = PopupMenu1->addItem(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                                     QKeySequence(Qt::CTRL | Qt::Key_L), {});
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                   QKeySequence(Qt::CTRL | Qt::Key_P), {});
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape), {});
    PopupMenu1->attachTo(this);
}

TF_Print_Form::~TF_Print_Form() = default;

void TF_Print_Form::FormShow()
{
    // Both buttons depend on the same right, "print", looked up under the current object name. A
    // descendant that replaces F_Print_Form with its own name before showing is checked under that
    // name.
    const QString print = QStringLiteral("print");
    B_Imprime->setEnabled(frame::TemPermissao(print, objectName()));
    B_Visualiza->setEnabled(frame::TemPermissao(print, objectName()));
}

} // namespace forms

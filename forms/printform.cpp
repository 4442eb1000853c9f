#include "printform.h"

#include <rotinas.h>

#include <report/printdialogservice.h>
#include <ui/application.h>
#include <ui/formkeyboard.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QCoreApplication>
#include <QPrinter>
#include <QStyle>

namespace {

ui::ToolButton *toolButton(ui::ToolBar *bar, const QString &name, const QString &caption, const QString &hint,
                           const QIcon &picture)
{
    auto *button = new ui::ToolButton(bar);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setHint(hint);
    button->setPicture(picture);
    bar->addButton(button);
    return button;
}

} // namespace

TF_Print_Form::TF_Print_Form(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Print_Form"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(467, 199);

    ToolBar1->setButtonSize(QSize(80, 26));
    QStyle *look = style();
    B_Visualiza = toolButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                             QStringLiteral("Exibe o relatório no vídeo"),
                             look->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Imprime = toolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprime o relatório"), look->standardIcon(QStyle::SP_DriveFDIcon));
    ToolButton7 = ToolBar1->addDivider(QStringLiteral("ToolButton7"));
    B_Sair = toolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"),
                        look->standardIcon(QStyle::SP_DialogCloseButton));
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

    m_keyboard = new ui::FormKeyboard(this);
    m_keyboard->setKeyPreview(true);
    m_keyboard->setOnKeyPress([this](QChar &key) { FormKeyPress(key); });
    connect(this, &ui::Form::formShown, this, [this] { ui::dispatch([this] { FormShow(); }); });

    FormCreate();
}

TF_Print_Form::~TF_Print_Form() = default;

void TF_Print_Form::FormCreate()
{
    QCoreApplication::processEvents();
    EventoVisualizaFilho = [this](QObject *Sender) { B_VisualizaClick(Sender); };
    EventoImprimeFilho = [this](QObject *Sender) { B_ImprimeClick(Sender); };
    B_Visualiza->setOnClick([this] { ExecutaVisualizaFilho(B_Visualiza); });
    B_Imprime->setOnClick([this] { ExecutaImprimeFilho(B_Imprime); });
}

void TF_Print_Form::ExecutaVisualizaFilho(QObject *Sender)
{
    m_guard.run(EventoVisualizaFilho, Sender);
}

void TF_Print_Form::ExecutaImprimeFilho(QObject *Sender)
{
    m_guard.run(EventoImprimeFilho, Sender);
}

void TF_Print_Form::FormShow()
{
    const QString print = QStringLiteral("print");
    B_Imprime->setEnabled(TemPermissao(print, objectName()));
    B_Visualiza->setEnabled(TemPermissao(print, objectName()));
}

void TF_Print_Form::B_VisualizaClick(QObject *) {}

void TF_Print_Form::B_ImprimeClick(QObject *) {}

void TF_Print_Form::B_SairClick()
{
    close();
}

void TF_Print_Form::B_ConfiguraClick()
{
    QPrinter printer;
    report::PrintDialogService::current().exec(printer, report::PrintDialogRequest{});
}

void TF_Print_Form::FormKeyPress(QChar &Key)
{
    if (Key != QChar(u'\r'))
        return;
    if (forms::moveGridColumnOnEnter(m_keyboard->activeControl()))
        return;
    Key = QChar();
    ui::FormKeyboard::selectNext(this);
}

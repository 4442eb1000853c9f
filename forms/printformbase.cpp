/*
 * Builds a window whose two tool-bar buttons reach virtual handlers through a shared re-entrancy
 * guard. The constructor makes the buttons and the keyboard hook, then FormCreate stores the two
 * handlers and binds the clicks. A click travels through ExecutaVisualizaFilho or
 * ExecutaImprimeFilho into runGuarded, which calls the stored handler. Both paths test the same
 * BotaoClicado flag, so a running preview blocks printing as well, and the reverse.
 */
#include "printformbase.h"

#include <base/error.h>
#include <base/finally.h>
#include <report/printingmodule.h>
#include <ui/application.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QStyle>

namespace forms {

PrintFormBase::PrintFormBase(const QSize &buttonSize, const QString &previewHint, const QString &printHint,
                             QWidget *parent)
    : TF_Global_Form5(parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ToolBar1->setButtonSize(buttonSize);
    B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), previewHint,
                                ui::standardPicture(style(), QStyle::SP_FileDialogContentsView));
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), printHint, ui::printerPicture());

    m_keyboard = new ui::FormKeyboard(this);
    m_keyboard->setKeyPreview(true);
    m_keyboard->setOnKeyPress([this](QChar &key) { FormKeyPress(key); });
    connect(this, &ui::Form::formShown, this, [this] { ui::dispatch([this] { FormShow(); }); });

    // Must stay after both addToolButton calls, because FormCreate dereferences B_Visualiza and
    // B_Imprime.
    FormCreate();
}

PrintFormBase::~PrintFormBase() = default;

ui::ToolButton *PrintFormBase::addToolButton(const QString &name, const QString &caption, const QString &hint,
                                             const QIcon &picture)
{
    auto *button = new ui::ToolButton(ToolBar1);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setHint(hint);
    button->setPicture(picture);
    ToolBar1->addButton(button);
    return button;
}

void PrintFormBase::FormCreate()
{
    QCoreApplication::processEvents();
    // The virtual call inside the lambda is resolved at click time, so a descendant's override is
    // reached although the lambda is made while only the base part of the object exists.
    EventoVisualizaFilho = [this](QObject *Sender) { B_VisualizaClick(Sender); };
    EventoImprimeFilho = [this](QObject *Sender) { B_ImprimeClick(Sender); };
    B_Visualiza->setOnClick([this] { ExecutaVisualizaFilho(B_Visualiza); });
    B_Imprime->setOnClick([this] { ExecutaImprimeFilho(B_Imprime); });
}

void PrintFormBase::ExecutaVisualizaFilho(QObject *Sender)
{
    runGuarded(EventoVisualizaFilho, Sender);
}

void PrintFormBase::ExecutaImprimeFilho(QObject *Sender)
{
    runGuarded(EventoImprimeFilho, Sender);
}

void PrintFormBase::runGuarded(const Handler &handler, QObject *Sender)
{
    // Runs before the flag is set: if leaving the field throws, BotaoClicado stays false and the
    // next click can still work.
    m_keyboard->leaveActiveControl();
    if (BotaoClicado)
        throw talvo::SilentAbort();
    // Set only after the test above, so the rejected inner click throws before it owns the flag
    // and cannot clear it for the outer one.
    BotaoClicado = true;
    // Cleared also when the handler fails; the handler may have freed the form.
    const auto clear = talvo::finally([form = QPointer<PrintFormBase>(this)] {
        if (form)
            form->BotaoClicado = false;
    });
    handler(Sender);
}

void PrintFormBase::FormShow() {}

void PrintFormBase::B_VisualizaClick(QObject *) {}

void PrintFormBase::B_ImprimeClick(QObject *) {}

void PrintFormBase::B_SairClick()
{
    close();
}

void PrintFormBase::B_ConfiguraClick()
{
    report::setUpPrinter();
}

bool PrintFormBase::keepsEnter(const QWidget *) const
{
    return false;
}

void PrintFormBase::FormKeyPress(QChar &Key)
{
    // Only a carriage return is handled; every other key leaves here unchanged.
    if (Key != QChar(u'\r'))
        return;
    QWidget *control = m_keyboard->activeControl();
    moveOnEnter(Key, control, keepsEnter(control));
}

} // namespace forms

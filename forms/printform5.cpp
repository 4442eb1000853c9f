/*
 * Sets up the tool bar of a report parameter form, keeps its texts in three languages and runs the
 * modal preview. The constructor creates the buttons first and then registers a setter for each
 * translated text, which the translation object calls with the text to apply. Once linked to the
 * library's dispatcher, the form takes its language from there. Preview is independent of this and
 * owns a preview form for the length of one call.
 */
#include "printform5.h"

#include <forms/preview.h>
#include <frame/datamodulelibrary.h>

#include <base/finally.h>
#include <report/report.h>
#include <ui/application.h>
#include <ui/languagedispatcher.h>
#include <ui/messageservice.h>
#include <ui/pictures.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>
#include <ui/translation.h>

#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

namespace forms {

namespace {

// Matched exactly against the window title in createTranslation, so a title spelled "Relatório",
// with the accent, counts as a descendant's own.
const QString baseCaption = QStringLiteral("Relatorio");

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : PrintFormBase(QSize(70, 26), QStringLiteral("Exibir o relatório em vídeo"),
                    QStringLiteral("Imprimir o relatório"), parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setFixedSize(481, 199);

    QStyle *look = style();
    B_Exportar = addToolButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"),
                               ui::standardPicture(look, QStyle::SP_DialogSaveButton));
    B_Exportar->hide();
    B_Envia = addToolButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"),
                            ui::standardPicture(look, QStyle::SP_ArrowRight));
    B_Envia->hide();
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                           ui::standardPicture(look, QStyle::SP_DialogCloseButton));
    B_Sair->setOnClick([this] { B_SairClick(); });
    ToolButton1 = ToolBar1->addDivider(QStringLiteral("ToolButton1"));

    // Has to follow the creation of the buttons, because the setters registered there copy the
    // button pointers as they are at that moment.
    createTranslation();
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::createTranslation()
{
    siLang_F_Print_Form5 = new ui::Translation(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    ui::Translation &t = *siLang_F_Print_Form5;
    // A descendant's own caption stays as it is.
    const QStringList captions{baseCaption, QStringLiteral("Reporte"), QStringLiteral("Report")};
    // The title is replaced only while it is one of the three base captions. "Relatorio" becomes
    // "Reporte" in Spanish, which is still in the list, so a later change to English gives
    // "Report"; a title such as "Vendas" is in none of them and stays. The list is captured by
    // value because the setter outlives this function.
    t.addText(
        [this, captions](const QString &text) {
            if (captions.contains(windowTitle()))
                setWindowTitle(text);
        },
        captions);
    // Each helper returns a setter holding its own copy of the button pointer. The texts passed
    // with it are in the order Portuguese, Spanish, English.
    auto caption = [](ui::ToolButton *button) { return [button](const QString &text) { button->setCaption(text); }; };
    auto hint = [](ui::ToolButton *button) { return [button](const QString &text) { button->setHint(text); }; };
    t.addText(caption(B_Visualiza), {QStringLiteral("&Visualiza"), QStringLiteral("&Ver"), QStringLiteral("&View")});
    t.addText(caption(B_Imprime), {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
    t.addText(caption(B_Envia), {QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send")});
    t.addText(caption(B_Sair), {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    t.addText(hint(B_Visualiza),
              {QStringLiteral("Exibir o relatório em vídeo"), QStringLiteral("Vea el informe en video"),
               QStringLiteral("View the report on video")});
    t.addText(hint(B_Imprime), {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
                                QStringLiteral("Print the report")});
    t.addText(hint(B_Envia),
              {QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"), QStringLiteral("Send E-mail")});
    t.addText(hint(B_Sair), {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"),
                             QStringLiteral("Close the window")});

    // The standard message boxes: Portuguese and English both keep the
    // English texts.
    struct BoxText {
        QString ui::MessageBoxTexts::*member;
        const char16_t *english;
        const char16_t *spanish;
    };
    static const BoxText boxTexts[] = {
        {&ui::MessageBoxTexts::warning, u"Warning", u"Advertencia"},
        {&ui::MessageBoxTexts::error, u"Error", u"Error"},
        {&ui::MessageBoxTexts::information, u"Information", u"Información"},
        {&ui::MessageBoxTexts::confirm, u"Confirm", u"Confirmar"},
        {&ui::MessageBoxTexts::yes, u"&Yes", u"&Sí"},
        {&ui::MessageBoxTexts::no, u"&No", u"&No"},
        {&ui::MessageBoxTexts::ok, u"OK", u"OK"},
        {&ui::MessageBoxTexts::cancel, u"Cancel", u"Cancelar"},
        {&ui::MessageBoxTexts::abort, u"&Abort", u"&Abortar"},
        {&ui::MessageBoxTexts::retry, u"&Retry", u"&Reintente"},
        {&ui::MessageBoxTexts::ignore, u"&Ignore", u"&Pasar por alto"},
    };
    // These setters write to the texts behind ui::messageBoxTexts(), not to a control of this
    // form, so a language change reaches message boxes beyond it. The English text fills the first
    // and third places.
    for (const BoxText &box : boxTexts) {
        const QString english = QString::fromUtf16(box.english);
        t.addText([member = box.member](const QString &text) { ui::messageBoxTexts().*member = text; },
                  {english, QString::fromUtf16(box.spanish), english});
    }

    // Linked last, when every text is registered. Without the library's data module the form is
    // simply left unlinked.
    if (frame::DataModule_Library)
        t.linkTo(frame::DataModule_Library->siLangDispatcher_Main);
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

// Two casts are needed because neither edit class derives from the other. Subclasses of both match
// too, while a single-line edit or a null pointer gives false.
bool TF_Print_Form5::keepsEnter(const QWidget *control) const
{
    return qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QTextEdit *>(control);
}

void TF_Print_Form5::Preview(QObject *, report::Report &Report)
{
    F_Preview = new TF_Preview;
    ui::Application::instance().createForm(F_Preview);
    // The release works on this local copy, so it still targets this call's form if F_Preview is
    // reassigned while the modal form is open. The pointer turns null if the form is destroyed
    // earlier, and the release is then skipped.
    const QPointer<TF_Preview> form = F_Preview;
    // Released also when the preview fails.
    const auto release = talvo::finally([form] {
        if (form)
            ui::Application::instance().release(form);
    });
    form->Execute(Report);
}

} // namespace forms

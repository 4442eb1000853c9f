#pragma once

#include <ui/form.h>

#include <exception>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace ui {
class PopupMenu;
}

namespace dialogs {

/// The error dialog. Once DBSync has installed `Translate` as the
/// application's exception hook, every error that escapes an event of the
/// library's forms comes here: the user sees the message the host's
/// database gives for the error's text, and the text itself is kept for the
/// copy of the technical information. Errors of the host's on-line
/// accounting ("CTB_ONLINE" in their text) list the accounting
/// inconsistencies instead.
class TF_Erro : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);
    ~TF_Erro() override;

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    ui::PopupMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

    /// The application-wide exception handler. `Sender` is not used.
    void Translate(QObject *Sender, const std::exception &E);
    /// Closes the dialog with the OK result.
    void SpeedButton1Click();
    /// Puts the displayed and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

    /// The unaltered text of the last error handled.
    const QString &mensagemTecnica() const { return sMensagemTecnica; }

    /// The text Translate works with: message() of the library's own errors,
    /// what() of any other.
    static QString errorText(const std::exception &error);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showUserMessage(const QString &text);
    void processAccountingInconsistencies();

    QString sMensagemTecnica;
};

/// The global instance (nullptr outside load .. LibExit).
extern TF_Erro *F_Erro;

} // namespace dialogs

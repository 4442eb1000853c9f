#pragma once

#include <base/replaceable.h>

#include <QFlags>
#include <QList>
#include <QString>

namespace ui {

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

enum class MessageButton {
    None = 0x0,
    Yes = 0x1,
    No = 0x2,
    Ok = 0x4,
    Cancel = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

/// The titles and button captions of the standard message boxes. They are
/// process-wide: a form's translation may switch them for every box.
struct MessageBoxTexts {
    QString warning = QStringLiteral("Warning");
    QString error = QStringLiteral("Error");
    QString information = QStringLiteral("Information");
    QString confirm = QStringLiteral("Confirm");
    QString yes = QStringLiteral("&Yes");
    QString no = QStringLiteral("&No");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString abort = QStringLiteral("&Abort");
    QString retry = QStringLiteral("&Retry");
    QString ignore = QStringLiteral("&Ignore");
};

MessageBoxTexts &messageBoxTexts();

/// One message as it was shown, and the button that answered it.
struct ShownMessage {
    MessageKind kind;
    QString text;
    QString caption;
    MessageButtons buttons;
    MessageButton answer;
};

/// Every message box of the library goes through the current service: the
/// real one shows a modal QMessageBox (its text plain, scrolling inside a box
/// that fits on the screen); tests install a scripted one.
class MessageService : public talvo::Replaceable<MessageService>
{
public:
    virtual ~MessageService() = default;
    virtual MessageButton show(MessageKind kind, const QString &text, const QString &caption,
                               MessageButtons buttons) = 0;

    static MessageService &real();
};

/// Shows a modal message and returns the button that closed it. With an
/// empty caption the box is captioned by its kind, as the host platform does.
/// Over an hourglass the normal cursor shows while the message is up.
MessageButton showMessage(MessageKind kind, const QString &text, MessageButtons buttons = MessageButton::Ok,
                          const QString &caption = {});

/// Records every message and answers from a queue (then with the first of
/// the offered buttons). Installs itself for its lifetime.
class ScriptedMessages : public MessageService
{
public:
    void answerNext(MessageButton button) { m_answers << button; }
    const QList<ShownMessage> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

    MessageButton show(MessageKind kind, const QString &text, const QString &caption, MessageButtons buttons) override;

private:
    QList<MessageButton> m_answers;
    QList<ShownMessage> m_shown;
    talvo::Replacement<MessageService> m_replacement{this};
};

} // namespace ui

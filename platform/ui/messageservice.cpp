#include "messageservice.h"

#include <ui/application.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

QString defaultCaption(MessageKind kind)
{
    const MessageBoxTexts &texts = messageBoxTexts();
    switch (kind) {
    case MessageKind::Warning:
        return texts.warning;
    case MessageKind::Error:
        return texts.error;
    case MessageKind::Information:
        return texts.information;
    case MessageKind::Confirmation:
        return texts.confirm;
    case MessageKind::Custom:
        break;
    }
    return QApplication::applicationDisplayName();
}

class DialogMessages : public MessageService
{
public:
    MessageButton show(MessageKind kind, const QString &text, const QString &caption, MessageButtons buttons) override
    {
        QMessageBox box;
        switch (kind) {
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageKind::Custom:
            break;
        }
        box.setWindowTitle(caption);
        box.setText(text);
        const std::pair<MessageButton, QMessageBox::StandardButton> map[] = {
            {MessageButton::Yes, QMessageBox::Yes},      {MessageButton::No, QMessageBox::No},
            {MessageButton::Ok, QMessageBox::Ok},        {MessageButton::Cancel, QMessageBox::Cancel},
            {MessageButton::Abort, QMessageBox::Abort},  {MessageButton::Retry, QMessageBox::Retry},
            {MessageButton::Ignore, QMessageBox::Ignore}};
        QMessageBox::StandardButtons standard;
        for (const auto &[ours, theirs] : map) {
            if (buttons.testFlag(ours))
                standard |= theirs;
        }
        box.setStandardButtons(standard ? standard : QMessageBox::Ok);
        const MessageBoxTexts &texts = messageBoxTexts();
        const std::pair<QMessageBox::StandardButton, const QString *> captions[] = {
            {QMessageBox::Yes, &texts.yes},      {QMessageBox::No, &texts.no},
            {QMessageBox::Ok, &texts.ok},        {QMessageBox::Cancel, &texts.cancel},
            {QMessageBox::Abort, &texts.abort},  {QMessageBox::Retry, &texts.retry},
            {QMessageBox::Ignore, &texts.ignore}};
        for (const auto &[button, buttonCaption] : captions) {
            if (QAbstractButton *shown = box.button(button))
                shown->setText(*buttonCaption);
        }
        const auto clicked = QMessageBox::StandardButton(box.exec());
        for (const auto &[ours, theirs] : map) {
            if (theirs == clicked)
                return ours;
        }
        return MessageButton::None;
    }
};

} // namespace

MessageBoxTexts &messageBoxTexts()
{
    static MessageBoxTexts texts;
    return texts;
}

MessageService &MessageService::real()
{
    static DialogMessages dialogs;
    return dialogs;
}

MessageButton showMessage(MessageKind kind, const QString &text, MessageButtons buttons, const QString &caption)
{
    const NormalCursor normal;
    return MessageService::current().show(kind, text, caption.isEmpty() ? defaultCaption(kind) : caption, buttons);
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const ShownMessage &m : m_shown)
        list << m.text;
    return list;
}

MessageButton ScriptedMessages::show(MessageKind kind, const QString &text, const QString &caption,
                                     MessageButtons buttons)
{
    MessageButton answer = MessageButton::None;
    if (!m_answers.isEmpty()) {
        answer = m_answers.takeFirst();
    } else {
        for (int bit = 1; bit <= int(MessageButton::Ignore); bit <<= 1) {
            if (buttons.testFlag(MessageButton(bit))) {
                answer = MessageButton(bit);
                break;
            }
        }
    }
    m_shown << ShownMessage{kind, text, caption, buttons, answer};
    return answer;
}

} // namespace ui

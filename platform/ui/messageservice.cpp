#include "messageservice.h"

#include <ui/application.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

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

// The box's text in a scroll area as tall as the text, up to half the
// screen: the box sizes itself from this area as it would from the text.
class TextScrollArea : public QScrollArea
{
public:
    TextScrollArea(QLabel *text, QWidget *parent) : QScrollArea(parent), m_text(text)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setWidget(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int full = m_text->heightForWidth(width);
        return std::min(full < 0 ? m_text->sizeHint().height() : full, maximumTextHeight());
    }
    QSize minimumSizeHint() const override
    {
        const QSize text = m_text->minimumSizeHint();
        return {text.width() + verticalScrollBar()->sizeHint().width(), std::min(text.height(), maximumTextHeight())};
    }
    QSize sizeHint() const override
    {
        const QSize text = m_text->sizeHint();
        return {text.width() + verticalScrollBar()->sizeHint().width(), std::min(text.height(), maximumTextHeight())};
    }

private:
    int maximumTextHeight() const
    {
        const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
        return shown ? shown->availableGeometry().height() / 2 : 400;
    }

    QLabel *m_text;
};

// Text from the database, a file or the user shows as typed: no markup, no
// links, and a long text scrolls inside a box that fits on the screen.
void showTextAsTyped(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(text);
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const int index = grid && label ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    label->setOpenExternalLinks(false);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    const Qt::Alignment alignment = grid->itemAt(index)->alignment();
    grid->removeWidget(label);
    grid->addWidget(new TextScrollArea(label, &box), row, column, rows, columns, alignment);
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
        showTextAsTyped(box, text);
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

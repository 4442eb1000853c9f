/*
 * Shows modal messages through a replaceable service and returns the button that answered.
 * showMessage settles the cursor and caption, then calls the current service: the dialog one
 * builds a QMessageBox and swaps its label for a scrolling text area, while the scripted one takes
 * an answer from its queue and records the message. Captions come from one process-wide set of
 * texts that is read again for each message, so a change there shows from the next box on.
 */
#include "messageservice.h"

#include <ui/application.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace ui {

namespace {

// Custom has no title of its own and falls through to the application's display name.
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

// The box's text: a plain, word-wrapped label in a scroll area as wide as
// its longest line up to the width a message box wraps at, and as tall as
// the text up to half the screen. The box sizes itself from this area.
class TextScrollArea : public QScrollArea
{
public:
    // The scroll area owns the label once setWidget has taken it, so m_text stays valid as long as
    // the area does.
    TextScrollArea(const QString &text, QWidget *parent) : QScrollArea(parent), m_text(new QLabel(text))
    {
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setOpenExternalLinks(false);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the label follow the viewport's width, so its lines wrap again when the box changes
        // size.
        setWidgetResizable(true);
        setWidget(m_text);
        viewport()->setAutoFillBackground(false);
        // Has to follow setWidget, which turns the label's background filling on.
        m_text->setAutoFillBackground(false);
    }

    bool hasHeightForWidth() const override { return true; }
    // The text's own height up to the cap. With 1000 pixels of available height the cap is 500: a
    // text 300 high gets 300, one 900 high gets 500 and scrolls.
    int heightForWidth(int width) const override
    {
        const int full = m_text->heightForWidth(width);
        if (full <= maximumTextHeight())
            return full;
        return maximumTextHeight();
    }
    QSize minimumSizeHint() const override
    {
        // Lines wrap at a message box's width; a word wider than that (a
        // path) widens the box, up to most of the screen.
        const QRect screenArea = availableArea();
        // On a screen 1920 wide the soft limit is 500 and the hard one 1000. A text with a natural
        // width of 1200 and short words gets 500; if it holds a word 700 wide it gets 700. A text
        // 200 wide keeps 200.
        const int softLimit = std::min(screenArea.width() / 2, 500);
        const int hardLimit = std::min(screenArea.width() * 3 / 4, 1000);
        const QFontMetrics metrics = m_text->fontMetrics();
        const int natural = metrics.size(Qt::TextExpandTabs, m_text->text()).width() + 1;
        int longestWord = 0;
        for (const QString &word : m_text->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word) + 1);
        int width = std::max(std::min(natural, softLimit), std::min(longestWord, hardLimit));
        // A text over the height cap will show the vertical scroll bar, so its width is added to
        // keep the room for the lines.
        if (m_text->heightForWidth(width) > maximumTextHeight())
            width += verticalScrollBar()->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    QRect availableArea() const
    {
        // Without any screen a fixed 1024 by 768 area stands in, which gives limits of 500 and 768
        // for the width and 384 for the height.
        const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
        return shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    int maximumTextHeight() const { return availableArea().height() / 2; }

    QLabel *m_text;
};

// Text from the database, a file or the user shows as typed: no markup, no
// links, and a long text scrolls inside a box that fits on the screen. The
// box's own label keeps the text (for copying and for the box's text) but
// leaves the layout to the scroll area.
void showTextAsTyped(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(text);
    // The label is found by the object name Qt gives it inside the box. If the label or the grid
    // is not there, the function returns early and the box shows the text in its own plain-text
    // label.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const int index = grid && label ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    label->setOpenExternalLinks(false);
    int row = 0, column = 0, rows = 0, columns = 0;
    // The cell must be read before removeWidget, since the index means nothing once the label has
    // left the grid. The hidden label remains a child of the box, and the new area, also its
    // child, is deleted with it.
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    label->hide();
    grid->addWidget(new TextScrollArea(text, &box), row, column, rows, columns);
}

class DialogMessages : public MessageService
{
public:
    // Blocks until the box closes. The same table maps the offered buttons to Qt's and the clicked
    // one back, so a new MessageButton needs an entry there and one in the captions table.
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
        // With no button offered the box still gets OK, and the caller then receives Ok.
        box.setStandardButtons(standard ? standard : QMessageBox::Ok);
        const MessageBoxTexts &texts = messageBoxTexts();
        const std::pair<QMessageBox::StandardButton, const QString *> captions[] = {
            {QMessageBox::Yes, &texts.yes},      {QMessageBox::No, &texts.no},
            {QMessageBox::Ok, &texts.ok},        {QMessageBox::Cancel, &texts.cancel},
            {QMessageBox::Abort, &texts.abort},  {QMessageBox::Retry, &texts.retry},
            {QMessageBox::Ignore, &texts.ignore}};
        // Runs after setStandardButtons, which creates the buttons; box.button gives null for
        // those not offered, and they are skipped.
        for (const auto &[button, buttonCaption] : captions) {
            if (QAbstractButton *shown = box.button(button))
                shown->setText(*buttonCaption);
        }
        const auto clicked = QMessageBox::StandardButton(box.exec());
        for (const auto &[ours, theirs] : map) {
            if (theirs == clicked)
                return ours;
        }
        // Reached when the box's result matches no entry of the table.
        return MessageButton::None;
    }
};

} // namespace

// Returns a changeable reference to the single set, which is created on first use.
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
    // Lives until the service's show has returned, so it covers the whole time the message is up.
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

// A queued answer is returned even if that button was not offered. With the queue empty, the
// lowest flag value wins, whatever order the caller wrote: Retry | Cancel answers Cancel (0x8
// before 0x20). With no buttons the answer is None, where the dialog would give Ok.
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

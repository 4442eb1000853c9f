#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

/// The keyboard of one form. A key pressed in the form goes first to the
/// context menus: the focused control's menu, then its containers', then the
/// form's; the first enabled item whose shortcut is the key takes it. A key
/// no menu takes goes, with key preview on, to the form's key-press handler
/// before the focused control; setting the character to null there swallows
/// the key.
class FormKeyboard : public QObject
{
    Q_OBJECT
public:
    /// The character of the key: Enter is '\r', Esc is 0x1B.
    using KeyPressHandler = std::function<void(QChar &key)>;

    explicit FormKeyboard(QWidget *form);
    ~FormKeyboard() override;

    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    void setOnKeyPress(KeyPressHandler handler) { m_onKeyPress = std::move(handler); }

    /// The form's focused control, or nullptr.
    QWidget *activeControl() const;

    /// Takes the focus from the focused control, so that its exit check runs
    /// and a pending edit is posted before a button's work goes on. A failed
    /// exit check (its error already shown) ends the caller with a silent
    /// abort: the value it refused must not be used.
    void leaveActiveControl() const;

    /// Moves the focus to the next control in tab order after the focused
    /// one (wrapping), as a dialog's "next control" request does.
    static void selectNext(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool routeToMenus(QWidget *control, const QKeyEvent &event);
    bool previewKey(const QKeyEvent &event);

    QWidget *m_form;
    bool m_keyPreview = false;
    KeyPressHandler m_onKeyPress;
};

} // namespace ui

#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <functional>

namespace forms {

/// A single-line edit for numbers. It filters the keys typed into it (and
/// takes pasted or composed text only when it reads as a number), keeps
/// the number as the text the user typed, shows it formatted with a fixed
/// count of decimals (and thousands separators) while it does not have the
/// focus, and can refuse to lose the focus while its value is outside
/// MinValue..MaxValue. The separators are the library's own (its format
/// settings' display locale: decimal comma, thousands point), whatever the
/// process's locale, read on every use.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    /// Horizontal alignment of the text (right at creation).
    void setAlignment(Qt::Alignment alignment);
    using QLineEdit::alignment;

    /// Count of decimals shown and accepted, 0 to 255 (2 at creation). Setting
    /// it rewrites the text from the current value, rounded to the new count.
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    /// Thousands separators in the display without the focus (on at creation).
    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    /// The range checked when the focus leaves; both 0 means no range.
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    /// The number in the text: its digits and first decimal separator, negative
    /// when the text starts with "-", rounded to `decimals()`; 0 when the text
    /// is the control's name.
    double value() const;
    /// Writes the value in fixed notation with `decimals()` decimals, no
    /// thousands separators; selects all of the text when focused.
    void setValue(double value);

    /// The text the control draws while it does not have the focus.
    QString formattedText() const;

    // The control's events. Handlers run inside Qt's event handling, through
    // the dispatch point: an error goes to the error hook.
    void setOnEnter(std::function<void()> handler) { m_onEnter = std::move(handler); }
    void setOnExit(std::function<void()> handler) { m_onExit = std::move(handler); }
    /// Runs when the focus tries to leave with a value outside the range;
    /// without a handler the control beeps.
    void setOnOutOfRange(std::function<void()> handler) { m_onOutOfRange = std::move(handler); }
    /// Sees every key first; setting `key` to 0 consumes it.
    void setOnKeyDown(std::function<void(int &key, Qt::KeyboardModifiers)> handler)
    {
        m_onKeyDown = std::move(handler);
    }
    /// Sees each typed character before the filter; it may change it, or drop
    /// it by setting it to a null QChar.
    void setOnKeyPress(std::function<void(QChar &key)> handler) { m_onKeyPress = std::move(handler); }
    /// The beep of a refused key (QApplication::beep unless replaced).
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void typeCharacter(QChar key);
    void pasteFrom(QClipboard::Mode mode);
    /// Puts pasted or composed text in place of the selection (at the caret
    /// without one) when the result reads as a number the control accepts;
    /// otherwise refuses it and leaves the text as it was.
    bool insertNumberText(const QString &insertion);
    void toggleSign(int caret);
    bool fitsInBox(const QString &insertion) const;
    QString fixedText(double value) const;
    void refuse();
    void reclaimFocus();

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_reclaimingFocus = false;
    bool m_selectOnClick = false;
    bool m_awayWithWindow = false;
    std::function<void()> m_onEnter;
    std::function<void()> m_onExit;
    std::function<void()> m_onOutOfRange;
    std::function<void(int &, Qt::KeyboardModifiers)> m_onKeyDown;
    std::function<void(QChar &)> m_onKeyPress;
    std::function<void()> m_beep;
};

} // namespace forms

#pragma once

#include <QDate>
#include <QLineEdit>

#include <functional>

namespace ui {

/// A single-line edit with an edit mask in the host platform's notation
/// ("!999.999.999-99;1;_": the mask, whether literals are kept in the text,
/// the blank character). `editText()` is what the user sees, blanks drawn
/// with the blank character; `maskedText()` is the value, literals kept and
/// every unfilled position a blank. The exit handler runs, through the
/// dispatch point, when the focus leaves for another control of the window
/// (not for a popup or another window).
class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    const QString &editMask() const { return m_editMask; }
    /// Sets the mask; an empty mask makes a plain edit.
    void setEditMask(const QString &mask);

    /// The text as shown: the blank character at every unfilled position.
    QString editText() const;
    /// The text with the mask's literals and a blank at every unfilled position.
    QString maskedText() const;

    void setOnExit(std::function<void()> handler) { m_onExit = std::move(handler); }

    /// The mask's input mask for Qt (exposed for tests).
    static QString qtInputMask(const QString &editMask);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_editMask;
    QChar m_blank = u'_';
    std::function<void()> m_onExit;
};

/// A date edit: a masked edit for "dd/mm/yyyy" whose empty text is
/// "  /  /    ".
class DateEdit : public MaskEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    /// The typed date; invalid while the text is not a whole valid date.
    QDate date() const;
    /// Writes the date (an invalid one empties the edit).
    void setDate(const QDate &date);
};

} // namespace ui

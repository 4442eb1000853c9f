#pragma once

#include <QWidget>

class QHBoxLayout;

namespace ui {

class ToolButton;

/// A row of tool-bar buttons of one size, left to right in the order added,
/// with dividers between groups.
class ToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    void setButtonSize(const QSize &size) { m_buttonSize = size; }
    QSize buttonSize() const { return m_buttonSize; }
    /// Where the buttons added from now on put their caption. Beside the
    /// picture, a button is wider than the button size when its caption
    /// needs it.
    void setButtonStyle(Qt::ToolButtonStyle style) { m_buttonStyle = style; }

    /// Adds `button` at the end, sized to the tool bar's button size.
    void addButton(ToolButton *button);
    /// Adds any other control (a spacer panel) at the end.
    void addControl(QWidget *control);
    /// Adds a divider named `objectName` at the end.
    QWidget *addDivider(const QString &objectName);

private:
    QHBoxLayout *m_layout;
    QSize m_buttonSize{70, 26};
    Qt::ToolButtonStyle m_buttonStyle = Qt::ToolButtonTextUnderIcon;
};

} // namespace ui

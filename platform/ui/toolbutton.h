#pragma once

#include <QToolButton>

#include <functional>

namespace ui {

/// A tool-bar button: caption (with "&" marking its accelerator), hint,
/// picture above the caption, and a click handler that runs through the
/// library's dispatch point.
class ToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ToolButton(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return text(); }
    void setHint(const QString &hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }
    void setPicture(const QIcon &picture) { setIcon(picture); }

    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    bool hasOnClick() const { return bool(m_onClick); }
    /// Runs the click handler directly, whether the button is enabled or
    /// not (menu items and keys click buttons this way). Errors propagate.
    void runClick();

    /// Makes the button `height` high and as wide as its picture and
    /// caption need, at least `minimumWidth`, again for every new caption
    /// (a translation's).
    void fitToCaption(int minimumWidth, int height);

private:
    void fit();

    std::function<void()> m_onClick;
    int m_fitMinimumWidth = -1;
    int m_fitHeight = 0;
};

} // namespace ui

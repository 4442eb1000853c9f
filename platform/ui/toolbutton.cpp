/*
 * Builds a flat tool-bar button whose clicks run through dispatch and which, once fitToCaption has
 * been called, sizes itself again for each new caption.
 */
#include "toolbutton.h"

#include <ui/application.h>

#include <algorithm>

namespace ui {

ToolButton::ToolButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(14, 14));
    connect(this, &QToolButton::clicked, this, [this] { dispatch([this] { runClick(); }); });
}

void ToolButton::setCaption(const QString &caption)
{
    setText(caption);
    fit();
}

void ToolButton::fitToCaption(int minimumWidth, int height)
{
    m_fitMinimumWidth = minimumWidth;
    m_fitHeight = height;
    fit();
}

void ToolButton::fit()
{
    // Negative until fitToCaption is called, so a button its tool bar gave a fixed size keeps that
    // size when the caption changes.
    if (m_fitMinimumWidth < 0)
        return;
    // The size hint follows the text only once the cached one is dropped.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    updateGeometry();
    setFixedSize(std::max(m_fitMinimumWidth, sizeHint().width()), m_fitHeight);
}

void ToolButton::runClick()
{
    if (m_onClick)
        m_onClick();
}

} // namespace ui

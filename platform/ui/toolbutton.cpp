#include "toolbutton.h"

#include "application.h"

namespace ui {

ToolButton::ToolButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(14, 14));
    connect(this, &QToolButton::clicked, this, [this] { dispatch([this] { runClick(); }); });
}

void ToolButton::runClick()
{
    if (m_onClick)
        m_onClick();
}

} // namespace ui

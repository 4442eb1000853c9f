#include "toolbar.h"

#include "toolbutton.h"

#include <QFrame>
#include <QHBoxLayout>

namespace ui {

ToolBar::ToolBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch();
}

void ToolBar::addButton(ToolButton *button)
{
    button->setToolButtonStyle(m_buttonStyle);
    if (m_buttonStyle == Qt::ToolButtonTextBesideIcon) {
        // Never clipped: at least the button size, wider for a long caption.
        button->setFixedHeight(m_buttonSize.height());
        button->setMinimumWidth(m_buttonSize.width());
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    } else {
        button->setFixedSize(m_buttonSize);
    }
    addControl(button);
}

void ToolBar::addControl(QWidget *control)
{
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, control);
}

QWidget *ToolBar::addDivider(const QString &objectName)
{
    auto *divider = new QFrame(this);
    divider->setObjectName(objectName);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(8, m_buttonSize.height());
    addControl(divider);
    return divider;
}

} // namespace ui

#include "toolbar.h"

#include <ui/toolbutton.h>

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
        // Never clipped: at least the button size, wider for a long caption,
        // and again for each new caption; a form too narrow for the row cuts
        // it off at its edge instead.
        button->fitToCaption(m_buttonSize.width(), m_buttonSize.height());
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

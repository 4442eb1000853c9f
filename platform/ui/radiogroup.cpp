/*
 * Lays out radio buttons in a grid and keeps button, item and group id in step: all three use the
 * item's position. User clicks and setItemIndex both end in the group's idToggled signal, which
 * moves the focus proxy and dispatches the click handler.
 */
#include "radiogroup.h"

#include <ui/application.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(QWidget *parent)
    : QFrame(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_layout->setContentsMargins(2, 0, 2, 0);
    m_layout->setHorizontalSpacing(12);
    m_layout->setVerticalSpacing(0);
    // A change of choice toggles the old button off and the new one on; reacting only to the
    // second runs the handler once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        setFocusProxy(m_buttons.value(id));
        if (m_onClick)
            dispatch(m_onClick);
    });
}

void RadioGroup::setItems(const QList<Item> &items, int columns)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    // At least one column, as it divides below: with 2 columns, item 3 lands in row 1, column 1.
    columns = qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i].caption, this);
        m_group->addButton(button, i);
        m_layout->addWidget(button, i / columns, i % columns);
        m_buttons << button;
    }
    // The buttons keep their width; the room left stays at the right.
    const int used = m_layout->columnCount();
    for (int column = 0; column < used; ++column)
        m_layout->setColumnStretch(column, 0);
    m_layout->setColumnStretch(columns, 1);
    // The first button takes the focus for the group when none is chosen.
    setFocusProxy(m_buttons.value(0));
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

// Any index out of range, such as -1, clears the choice.
void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button.
    m_group->setExclusive(false);
    for (QRadioButton *button : std::as_const(m_buttons))
        button->setChecked(false);
    m_group->setExclusive(true);
}

QString RadioGroup::value() const
{
    const int index = itemIndex();
    return index >= 0 ? m_items[index].value : QString();
}

void RadioGroup::setValue(const QString &value)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].value == value) {
            setItemIndex(i);
            return;
        }
    }
    setItemIndex(-1);
}

} // namespace ui

#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace ui {

/// A group of radio buttons, each with a caption and the value it stands
/// for; none or one is chosen. The click handler runs, through the dispatch
/// point, whenever the chosen item changes, by the user or by the program.
class RadioGroup : public QFrame
{
    Q_OBJECT
public:
    struct Item {
        QString caption;
        QString value;
    };

    explicit RadioGroup(QWidget *parent = nullptr);

    /// Replaces the items, laid out in `columns` columns; none is chosen.
    void setItems(const QList<Item> &items, int columns = 1);
    int count() const { return int(m_buttons.size()); }
    QRadioButton *button(int index) const { return m_buttons.value(index); }

    /// The chosen item's position, -1 when none is chosen.
    int itemIndex() const;
    void setItemIndex(int index);
    /// The chosen item's value; empty when none is chosen.
    QString value() const;
    /// Chooses the first item whose value is `value`; none when no item has it.
    void setValue(const QString &value);

    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

private:
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QList<QRadioButton *> m_buttons;
    QList<Item> m_items;
    std::function<void()> m_onClick;
};

} // namespace ui

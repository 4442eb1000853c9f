/*
 * Keeps a handler for each menu item and ties the menu to the controls it serves. A click goes
 * from the action's triggered signal through the dispatch point to runItem, which looks the
 * handler up at that moment; itemForKey only finds the item for a key and leaves running it to the
 * caller. A control's menu is stored as a property on the control, which attachTo writes, of reads
 * and the destructor clears.
 */
#include "popupmenu.h"

#include <ui/application.h>

#include <QPointer>

namespace ui {

namespace {

constexpr char menuProperty[] = "talvoPopupMenu";

// Enter named as the users' keyboards print it (Qt says "Return"); text
// after a tab is what a menu shows as the shortcut.
QString captionWithShortcut(const QString &caption, const QKeySequence &key)
{
    if (key.isEmpty())
        return caption;
    const QKeyCombination combination = key[0];
    const bool plainEnter = (combination.key() == Qt::Key_Return || combination.key() == Qt::Key_Enter) &&
                            !(combination.keyboardModifiers() & ~Qt::KeypadModifier);
    return plainEnter ? caption + QStringLiteral("\tEnter") : caption;
}

// Compares by the first key combination only. Keypad Enter becomes Return and loses the keypad
// modifier, so Ctrl with keypad Enter equals Ctrl+Return; other keypad keys keep the modifier.
QKeySequence normalized(const QKeySequence &key)
{
    if (key.isEmpty())
        return key;
    QKeyCombination combination = key[0];
    if (combination.key() == Qt::Key_Enter)
        combination = QKeyCombination(combination.keyboardModifiers() & ~Qt::KeypadModifier, Qt::Key_Return);
    return QKeySequence(combination);
}

} // namespace

PopupMenu::PopupMenu(QWidget *parent) : QMenu(parent) {}

PopupMenu::~PopupMenu()
{
    // The property holds a bare pointer that would dangle after the menu is gone. A control that
    // has since been given another menu keeps that one, and controls already deleted read as null.
    for (const QPointer<QWidget> &control : std::as_const(m_attachedTo)) {
        if (control && PopupMenu::of(control) == this)
            control->setProperty(menuProperty, QVariant());
    }
}

QAction *PopupMenu::addItem(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                            std::function<void()> handler)
{
    auto *item = addAction(captionWithShortcut(caption, shortcut));
    item->setObjectName(objectName);
    item->setShortcut(shortcut);
    // Shown in the menu, but taken only through the form's routing.
    item->setShortcutContext(Qt::WidgetShortcut);
    m_handlers[item] = std::move(handler);
    // Captures the item and not its handler, so setItemHandler takes effect without a new
    // connection.
    connect(item, &QAction::triggered, this, [item] { dispatch([item] { runItem(item); }); });
    return item;
}

QAction *PopupMenu::itemForKey(const QKeySequence &key) const
{
    const QKeySequence wanted = normalized(key);
    for (QAction *item : actions()) {
        if (item->isEnabled() && !item->shortcut().isEmpty() && normalized(item->shortcut()) == wanted)
            return item;
    }
    return nullptr;
}

void PopupMenu::setItemHandler(QAction *item, std::function<void()> handler)
{
    if (auto *menu = qobject_cast<PopupMenu *>(item->parent()))
        menu->m_handlers[item] = std::move(handler);
}

// The menu is found as the item's parent; an item outside a PopupMenu, or one with an empty
// handler, does nothing.
void PopupMenu::runItem(QAction *item)
{
    auto *menu = qobject_cast<PopupMenu *>(item->parent());
    if (!menu)
        return;
    const auto found = menu->m_handlers.find(item);
    if (found == menu->m_handlers.end() || !found->second)
        return;
    // A copy: the handler may remove the item.
    const std::function<void()> handler = found->second;
    handler();
}

void PopupMenu::attachTo(QWidget *control)
{
    // QObject* is one of Qt's own types; the menu clears it when it goes.
    control->setProperty(menuProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_attachedTo.append(control);
    // Qt emits customContextMenuRequested only under this policy. The connection ends when either
    // the menu or the control is destroyed, so both captured pointers hold whenever it runs.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint &at) { popup(control->mapToGlobal(at)); });
}

PopupMenu *PopupMenu::of(const QWidget *control)
{
    return qobject_cast<PopupMenu *>(control->property(menuProperty).value<QObject *>());
}

} // namespace ui

#include "popupmenu.h"

#include "application.h"

#include <QPointer>

namespace ui {

namespace {

constexpr char handlerProperty[] = "talvoHandler";
constexpr char menuProperty[] = "talvoPopupMenu";

using Handler = std::function<void()>;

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

QAction *PopupMenu::addItem(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                            std::function<void()> handler)
{
    auto *item = addAction(caption);
    item->setObjectName(objectName);
    item->setShortcut(shortcut);
    // Shown in the menu, but taken only through the form's routing.
    item->setShortcutContext(Qt::WidgetShortcut);
    setItemHandler(item, std::move(handler));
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
    item->setProperty(handlerProperty, QVariant::fromValue(Handler(std::move(handler))));
}

void PopupMenu::runItem(QAction *item)
{
    const Handler handler = item->property(handlerProperty).value<Handler>();
    if (handler)
        handler();
}

void PopupMenu::attachTo(QWidget *control)
{
    control->setProperty(menuProperty, QVariant::fromValue(QPointer<PopupMenu>(this)));
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint &at) { popup(control->mapToGlobal(at)); });
}

PopupMenu *PopupMenu::of(const QWidget *control)
{
    return control->property(menuProperty).value<QPointer<PopupMenu>>().data();
}

} // namespace ui

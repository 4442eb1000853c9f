#pragma once

#include <QKeySequence>
#include <QMenu>

#include <functional>

namespace ui {

/// A context menu whose items carry shortcuts. Attached to a control (or a
/// form), it pops up on the control's context-menu request, and its items'
/// shortcuts are taken by the form's keyboard routing (FormKeyboard) while
/// the focus is in that control: the focused control's menu first, then its
/// containers', then the form's.
class PopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);

    /// Adds an item named `objectName`; clicking it or its shortcut runs
    /// `handler` through the dispatch point.
    QAction *addItem(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                     std::function<void()> handler);

    /// The first enabled item whose shortcut is `key`, or nullptr. Enter on
    /// the keypad counts as Enter.
    QAction *itemForKey(const QKeySequence &key) const;
    /// Binds `handler` to an item (replacing the one it had).
    static void setItemHandler(QAction *item, std::function<void()> handler);
    /// Runs the item's handler directly (errors propagate).
    static void runItem(QAction *item);

    /// Makes this the context menu of `control`.
    void attachTo(QWidget *control);
    /// The context menu attached to `control`, or nullptr.
    static PopupMenu *of(const QWidget *control);
};

} // namespace ui

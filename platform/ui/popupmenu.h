#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <unordered_map>

namespace ui {

/// A context menu whose items carry shortcuts. Attached to a control (or a
/// form), it pops up on the control's context-menu request, and its items'
/// shortcuts are taken by the form's keyboard routing (FormKeyboard) while
/// the focus is in that control: the focused control's menu first, then its
/// containers', then the form's.
///
/// Handlers and attachments live in members and in properties of Qt's own
/// types: a type of the library in a QVariant would enter Qt's process-wide
/// type registry and outlive the unloaded library there.
class PopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);
    ~PopupMenu() override;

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

private:
    std::unordered_map<const QAction *, std::function<void()>> m_handlers;
    QList<QPointer<QWidget>> m_attachedTo;
};

} // namespace ui

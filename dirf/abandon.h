#pragma once

#include <ui/messageservice.h>

#include <QString>

class QWidget;

namespace dirf {

/// Where the focus goes when an entry is refused: to `control` (nowhere when
/// null), with `onlyWhenFocusable` only when it is visible and enabled.
struct RefusedControl {
    QWidget *control = nullptr;
    bool onlyWhenFocusable = false;
};

/// Shows `message` as `kind` (captioned by its kind, or `caption`), puts the
/// focus on the refused control and abandons the event: throws
/// talvo::SilentAbort, which nothing reports.
[[noreturn]] void abandon(ui::MessageKind kind, const QString &message, RefusedControl refused = {},
                          const QString &caption = {});

} // namespace dirf

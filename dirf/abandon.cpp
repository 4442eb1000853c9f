/*
 * Refuses an entry in a fixed order of message, focus and exception, so no statement after a call
 * to it runs.
 */
#include "abandon.h"

#include <base/error.h>

#include <QWidget>

namespace dirf {

void abandon(ui::MessageKind kind, const QString &message, RefusedControl refused, const QString &caption)
{
    ui::showMessage(kind, message, ui::MessageButton::Ok, caption);
    QWidget *control = refused.control;
    if (control && (!refused.onlyWhenFocusable || (control->isVisible() && control->isEnabled())))
        control->setFocus(Qt::OtherFocusReason);
    throw talvo::SilentAbort();
}

} // namespace dirf

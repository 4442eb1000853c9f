#pragma once

#include <base/finally.h>
#include <ui/application.h>

#include <QPointer>
#include <QWidget>

namespace dirf {

/// Releases `form` through the application object once the current event
/// has been handled, when the returned guard goes (also on failure), unless
/// it is gone by then.
inline auto releasedAtEnd(QWidget *form)
{
    return talvo::finally([form = QPointer<QWidget>(form)] {
        if (form)
            ui::Application::instance().release(form);
    });
}

} // namespace dirf

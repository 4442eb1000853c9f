#pragma once

#include <QDateTime>

#include <functional>

namespace ui {
class Form;
}

// The host's entry to the DIRF form.
namespace plugin {

/// Creates a DIRF form (F_DIRF) through the application's form-creation
/// service and shows it: modally for one call, or modelessly (it then lives
/// until the library is unloaded).
void Ex_F_DIRF(bool modal);

/// Shows a just-created form. Modal: only when the server's clock is within
/// three hours of the local one (else a warning); the form is freed and
/// F_DIRF cleared afterwards. Modeless: shown at once. The server's clock is
/// read in both cases; an error reading it goes back to the caller.
void ExibeForm(ui::Form *form, bool modal);

/// The local clock ExibeForm compares with the server's; tests replace it
/// (an empty function restores the system clock).
void setLocalClock(std::function<QDateTime()> clock);

} // namespace plugin

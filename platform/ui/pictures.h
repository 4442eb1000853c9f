#pragma once

#include <QIcon>

namespace ui {

/// Pictures Qt's style does not have: drawn once, in the sizes tool bars use.
/// A printer, for the print buttons.
QIcon printerPicture();

} // namespace ui

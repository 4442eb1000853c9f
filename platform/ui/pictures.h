#pragma once

#include <QIcon>
#include <QStyle>

namespace ui {

/// The style's standard picture `which`, made once per style and picture
/// and shared after that: a style reads and decodes its picture files anew
/// on every call, which the forms created at load would pay a dozen times.
QIcon standardPicture(const QStyle *style, QStyle::StandardPixmap which);

/// Pictures Qt's style does not have: drawn once, in the sizes tool bars use.
/// A printer, for the print buttons.
QIcon printerPicture();

} // namespace ui

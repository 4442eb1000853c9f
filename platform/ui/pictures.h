#pragma once

#include <QIcon>
#include <QStyle>

namespace ui {

/// The style's standard picture `which`, made by the style when it is first
/// drawn or measured, once per style and picture: a style reads and decodes
/// its picture files (three sizes each) on every call, and the forms created
/// at load are drawn only once shown. Draws as the style's own.
QIcon standardPicture(const QStyle *style, QStyle::StandardPixmap which);

/// Pictures Qt's style does not have: drawn once, in the sizes tool bars use.
/// A printer, for the print buttons.
QIcon printerPicture();

} // namespace ui

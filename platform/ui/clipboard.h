#pragma once

#include <QString>

namespace ui {

/// The system clipboard as text.
class Clipboard
{
public:
    static void setAsText(const QString &text);
    static QString asText();
};

} // namespace ui

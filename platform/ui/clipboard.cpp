/*
 * Passes text to and from the system clipboard through QGuiApplication, which must already exist.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

void Clipboard::setAsText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString Clipboard::asText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace ui

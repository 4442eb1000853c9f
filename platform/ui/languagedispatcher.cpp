/*
 * Stores the language number unchecked and emits languageChanged on every set, even for the same
 * number.
 */
#include "languagedispatcher.h"

namespace ui {

LanguageDispatcher::LanguageDispatcher(const QStringList &languageNames, QObject *parent)
    : QObject(parent), m_names(languageNames)
{}

void LanguageDispatcher::setActiveLanguage(int language)
{
    m_active = language;
    Q_EMIT languageChanged(language);
}

} // namespace ui

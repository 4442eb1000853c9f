/*
 * Keeps lists of texts with their setters and passes the current language's text to each setter.
 */
#include "translation.h"

#include <ui/languagedispatcher.h>

namespace ui {

void Translation::addText(Setter setter, QStringList texts)
{
    // Only stored here; the setter first runs at the next setLanguage.
    m_items.push_back({std::move(setter), std::move(texts)});
}

void Translation::linkTo(LanguageDispatcher *dispatcher)
{
    connect(dispatcher, &LanguageDispatcher::languageChanged, this, &Translation::setLanguage);
    setLanguage(dispatcher->activeLanguage());
}

void Translation::setLanguage(int language)
{
    m_language = language;
    for (const Item &item : m_items) {
        // With three texts, language 2 picks index 1, while 0 or 4 picks index 0.
        const qsizetype index = language >= 1 && language <= item.texts.size() ? language - 1 : 0;
        if (!item.texts.isEmpty())
            item.setter(item.texts.at(index));
    }
}

} // namespace ui

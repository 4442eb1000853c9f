#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace ui {

class LanguageDispatcher;

/// A form's translation component: texts per language (1-based, as the
/// dispatcher numbers them), each applied through a setter. Linked to a
/// dispatcher, it applies the dispatcher's language at once and again on
/// every change; a language it does not know falls back to the first.
class Translation : public QObject
{
    Q_OBJECT
public:
    using Setter = std::function<void(const QString &text)>;

    explicit Translation(QObject *parent = nullptr) : QObject(parent) {}

    /// `texts` holds one text per language, in the dispatcher's order.
    void addText(Setter setter, QStringList texts);
    void linkTo(LanguageDispatcher *dispatcher);

    int language() const { return m_language; }
    void setLanguage(int language);

private:
    struct Item {
        Setter setter;
        QStringList texts;
    };
    std::vector<Item> m_items;
    int m_language = 1;
};

} // namespace ui

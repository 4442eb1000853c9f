#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ui {

/// The component pack's localizer: texts per language from an ini file (one
/// section per language, `id=text` lines). Until it is active the pack keeps
/// its own texts.
class Localizer : public QObject
{
    Q_OBJECT
public:
    explicit Localizer(QObject *parent = nullptr) : QObject(parent) {}

    void loadFromFile(const QString &path);
    QStringList languages() const { return m_languages; }
    int languageIndex() const { return m_index; }
    /// Brought into the range -1 .. last index.
    void setLanguageIndex(int index);
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    /// The text for `id` in the selected language, or `fallback` when the
    /// localizer is inactive or has no such text.
    QString text(const QString &id, const QString &fallback) const;

private:
    QStringList m_languages;
    QHash<QString, QHash<QString, QString>> m_texts;
    int m_index = -1;
    bool m_active = false;
};

} // namespace ui

#pragma once

#include <QObject>
#include <QStringList>

namespace ui {

/// Switches every translation component linked to it to the active
/// language (1-based, as the host numbers them).
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LanguageDispatcher(const QStringList &languageNames, QObject *parent = nullptr);

    QStringList languageNames() const { return m_names; }
    int activeLanguage() const { return m_active; }
    /// A value outside the known languages is kept as it is; linked
    /// components fall back to their first language.
    void setActiveLanguage(int language);

Q_SIGNALS:
    void languageChanged(int language);

private:
    QStringList m_names;
    int m_active = 1;
};

} // namespace ui

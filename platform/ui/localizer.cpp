/*
 * Reads texts per language from a file into nested hashes and looks them up by the selected
 * language, with the caller's fallback for whatever is not found.
 */
#include "localizer.h"

#include <QFile>
#include <QStringDecoder>

namespace ui {

// Sections are languages in file order (which a settings reader would sort);
// the file may be UTF-8 or the Windows code page.
void Localizer::loadFromFile(const QString &path)
{
    m_languages.clear();
    m_texts.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8.decode(bytes);
    if (utf8.hasError())
        content = QString::fromLatin1(bytes);

    QHash<QString, QString> *section = nullptr;
    for (QString line : content.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2);
            if (!m_languages.contains(name))
                m_languages << name;
            // A repeated section adds to the earlier one, and a later line with the same id
            // replaces the text.
            section = &m_texts[name];
        } else if (const qsizetype eq = line.indexOf(u'='); section && eq > 0) {
            // Only the first '=' separates, so "ok=a=b" stores "a=b" under "ok".
            section->insert(line.left(eq).trimmed(), line.mid(eq + 1));
        }
    }
}

void Localizer::setLanguageIndex(int index)
{
    // With three languages 5 becomes 2; with none loaded every index becomes -1, so text() returns
    // the fallback.
    m_index = std::clamp(index, -1, int(m_languages.size()) - 1);
}

QString Localizer::text(const QString &id, const QString &fallback) const
{
    if (!m_active || m_index < 0)
        return fallback;
    return m_texts.value(m_languages.at(m_index)).value(id, fallback);
}

} // namespace ui

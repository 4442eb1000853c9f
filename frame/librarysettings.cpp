/*
 * Gathers the database settings, taking each from its environment variable first and otherwise
 * from the INI file that TALVO_SETTINGS names.
 */
#include "librarysettings.h"

#include <QSettings>

namespace frame {

namespace {

// An empty variable counts as unset, so it cannot blank out a value in the file. With neither
// source the result is empty.
QString setting(const char *environmentName, const QSettings *ini, const QString &iniKey)
{
    const QByteArray fromEnvironment = qgetenv(environmentName);
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return ini ? ini->value(iniKey).toString() : QString();
}

} // namespace

LibrarySettings LibrarySettings::load()
{
    const QString path = QString::fromLocal8Bit(qgetenv("TALVO_SETTINGS"));
    std::unique_ptr<QSettings> ini;
    if (!path.isEmpty())
        ini = std::make_unique<QSettings>(path, QSettings::IniFormat);
    const QSettings *file = ini.get();
    // The values are matched by position, so their order must follow the members of
    // LibrarySettings.
    return LibrarySettings{
        setting("TALVO_DB_SERVER", file, QStringLiteral("Database/Server")),
        setting("TALVO_DB_USER", file, QStringLiteral("Database/User")),
        setting("TALVO_DB_PASSWORD", file, QStringLiteral("Database/Password")),
        setting("TALVO_DB_ROLE", file, QStringLiteral("Database/Role")),
        setting("TALVO_DB_ROLE_PASSWORD", file, QStringLiteral("Database/RolePassword")),
    };
}

} // namespace frame

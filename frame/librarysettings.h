#pragma once

#include <QString>

namespace frame {

/// The library's own settings: the account, server alias and database role
/// it uses when it connects by itself. They come from the environment
/// (TALVO_DB_SERVER, TALVO_DB_USER, TALVO_DB_PASSWORD, TALVO_DB_ROLE,
/// TALVO_DB_ROLE_PASSWORD) or from the ini file named by TALVO_SETTINGS
/// (section [Database]: Server, User, Password, Role, RolePassword); the
/// environment wins. Nothing is built in.
struct LibrarySettings {
    QString serverName;
    QString userName;
    QString password;
    QString roleName;
    QString rolePassword;

    static LibrarySettings load();
};

} // namespace frame

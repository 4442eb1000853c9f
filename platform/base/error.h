#pragma once

#include <QString>

#include <exception>
#include <string>

namespace talvo {

/// An error the user must see. `message()` is the system's own text, shown as
/// it stands; `details()` carries technical context (a statement, bound
/// values, the function) for the error dialog's copy, never a secret.
class Error : public std::exception
{
public:
    explicit Error(QString message, QString details = {})
        : m_message(std::move(message)), m_details(std::move(details)), m_what(m_message.toStdString())
    {}

    const QString &message() const noexcept { return m_message; }
    const QString &details() const noexcept { return m_details; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    QString m_details;
    std::string m_what;
};

/// An input/output failure (a file that cannot be created or written).
class IoError : public Error
{
public:
    using Error::Error;
};

/// Unwinds the current event without any message. Nothing reports it: the
/// dispatch point swallows it, and it never derives from Error so that a
/// `catch (const Error &)` cannot report it by accident.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};

} // namespace talvo

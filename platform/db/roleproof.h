#pragma once

#include <QByteArray>
#include <QString>

namespace db {

/// The answer to the stand-in's role challenge (hostdb's oracle.set_role):
/// proof that the password is known, from which the password cannot be had
/// back and which answers this one challenge only.
///   salted password = PBKDF2-HMAC-SHA-256(password, salt, iterations)
///   client key      = HMAC-SHA-256(salted password, "Client Key")
///   proof           = client key XOR HMAC-SHA-256(SHA-256(client key), role ":" challenge)
/// `challenge` is the server's text (hex); the result is 64 hex digits.
QByteArray roleProof(const QString &role, const QString &password, const QByteArray &salt, int iterations,
                     const QByteArray &challenge);

} // namespace db

/*
 * Computes the answer to a password challenge in three steps: the password is stretched with the
 * salt, hashed on into a client key and a stored key, and the client key is then masked with a
 * keyed hash of role and challenge. Keys stay raw 32-byte values throughout; hex appears only in
 * the returned text.
 */
#include "roleproof.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace db {

namespace {

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

void xorInto(QByteArray &target, const QByteArray &other)
{
    for (qsizetype i = 0; i < target.size() && i < other.size(); ++i)
        target[i] = char(target.at(i) ^ other.at(i));
}

// PBKDF2-HMAC-SHA-256, one block: the 32 bytes the proof needs.
QByteArray saltedPassword(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // PBKDF2 hashes the salt followed by the block number, here 1 as four big-endian bytes.
    mac.addData(salt + QByteArray::fromHex("00000001"));
    QByteArray block = mac.result();
    QByteArray salted = block;
    // Round one is done above, so an iteration count of 1 or less gives just that round.
    for (int i = 1; i < iterations; ++i) {
        // The reset clears the message but keeps the password as key.
        mac.reset();
        mac.addData(block);
        block = mac.result();
        xorInto(salted, block);
    }
    return salted;
}

} // namespace

QByteArray roleProof(const QString &role, const QString &password, const QByteArray &salt, int iterations,
                     const QByteArray &challenge)
{
    const QByteArray clientKey = hmac(saltedPassword(password.toUtf8(), salt, iterations), "Client Key");
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    QByteArray proof = clientKey;
    xorInto(proof, hmac(storedKey, role.toUtf8() + ':' + challenge));
    return proof.toHex();
}

} // namespace db

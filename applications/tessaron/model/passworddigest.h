#pragma once

#include <QByteArray>
#include <QString>

namespace Vesk {

// The salted SHA-256 digests shared with the controllers' login check, over the current
// LoginSalts. The stored hash of a password:
//   SHA-256(salt A, UTF-8 of the text, salt B)
// and the answer to a login challenge with nonce n:
//   SHA-256(salt B, hash, n as unsigned decimal digits, salt A).
QByteArray hashPassword(const QString &text);
QByteArray loginDigestForHash(const QByteArray &hash, quint32 nonce);
// loginDigestForHash(hashPassword(password), nonce).
QByteArray loginDigest(const QString &password, quint32 nonce);
// Whether two digests are equal, in a time that depends on their lengths only, so that a
// comparison reveals nothing of where a typed password's digest first differs.
bool digestsEqual(const QByteArray &a, const QByteArray &b);

} // namespace Vesk

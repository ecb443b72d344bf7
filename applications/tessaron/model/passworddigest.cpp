/*
 * Builds a password's stored hash and, from that hash and a nonce, the login answer. loginDigest()
 * chains both steps, while loginDigestForHash() serves callers that hold only the hash.
 */
#include "model/passworddigest.h"

#include "model/loginsalts.h"

#include <QCryptographicHash>

namespace Vesk {

QByteArray hashPassword(const QString &text)
{
    const LoginSalts salts = LoginSalts::current();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The order of the parts is part of the format; another order gives another digest.
    hash.addData(salts.saltA);
    hash.addData(text.toUtf8());
    hash.addData(salts.saltB);
    return hash.result();
}

QByteArray loginDigestForHash(const QByteArray &hash, quint32 nonce)
{
    const LoginSalts salts = LoginSalts::current();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(salts.saltB);
    digest.addData(hash);
    // Nonce 42 enters as the two characters "42", not as four binary bytes.
    digest.addData(QByteArray::number(nonce));
    digest.addData(salts.saltA);
    return digest.result();
}

QByteArray loginDigest(const QString &password, quint32 nonce)
{
    return loginDigestForHash(hashPassword(password), nonce);
}

bool digestsEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace Vesk

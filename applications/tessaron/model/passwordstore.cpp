/*
 * Maps each controller key to the login hash of its password. Text passwords are hashed on entry,
 * whether set by a caller or read from an older file, so the map holds hashes only. save() writes
 * each as marker and hexadecimal, and load() uses the marker to tell the two forms apart.
 */
#include "model/passwordstore.h"

#include "model/passworddigest.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

namespace Vesk {

namespace {
// The byte length of a SHA-256 result, or 64 hexadecimal characters.
constexpr int HashSize = 32;
} // namespace

const QString PasswordStore::HashMarker = QStringLiteral("\x01");

PasswordStore::PasswordStore() = default;
PasswordStore::~PasswordStore() = default;

quint32 PasswordStore::typeId() const
{
    return TypeCode;
}

PasswordStore *PasswordStore::clone() const
{
    return new PasswordStore(*this);
}

QByteArray PasswordStore::loginHash(const NodeKey &key) const
{
    const auto found = m_hashes.find(key);
    return found == m_hashes.end() ? QByteArray() : found->second;
}

void PasswordStore::setPassword(const NodeKey &key, const QString &password)
{
    m_hashes[key] = hashPassword(password);
}

void PasswordStore::setLoginHash(const NodeKey &key, const QByteArray &hash)
{
    if (hash.size() == HashSize)
        m_hashes[key] = hash;
}

void PasswordStore::save(OutStream &stream)
{
    stream.writeOpeningTag(Archive::StreamCode::Map, true);
    stream << quint32(m_hashes.size());
    // The map iterates in key order, so equal contents are written in the same order.
    for (const auto &[key, hash] : m_hashes) {
        Archive::writeRecord(stream, key);
        stream << HashMarker + QString::fromLatin1(hash.toHex());
    }
    stream.writeClosingTag(Archive::StreamCode::Map);
}

void PasswordStore::load(InStream &stream)
{
    m_hashes.clear();
    stream.readOpeningTag(Archive::StreamCode::Map);
    quint32 count = 0;
    stream >> count;
    // The count comes from the file, so it is checked before it drives the loop.
    stream.checkCount(count);
    for (quint32 i = 0; i < count; ++i) {
        NodeKey key;
        QString value;
        Archive::readRecord(stream, key);
        stream >> value;
        if (!value.startsWith(HashMarker)) {
            m_hashes[key] = hashPassword(value);
            continue;
        }
        const QByteArray hex = value.mid(HashMarker.size()).toLatin1();
        // fromHex() skips characters that are not hexadecimal, so the result is encoded again and
        // compared. "AB" would come back as "ab" and fail, as would text with stray characters.
        const QByteArray hash = QByteArray::fromHex(hex);
        if (hash.size() == HashSize && hash.toHex() == hex)
            m_hashes[key] = hash;
    }
    stream.readClosingTag(Archive::StreamCode::Map);
}

} // namespace Vesk

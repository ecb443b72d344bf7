#pragma once

#include "lx_objects/nodekey.h"

#include "archive/objectbase.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace Vesk {

// What the program needs to log in to each controller by itself: the login hash of the
// controller's password (hashPassword), never the password text. Fixed object 1 of the misc
// array. Each hash is stored as lowercase hexadecimal behind a marker; a value without the marker
// is a password text of an older file, hashed as it is read.
class PasswordStore : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 381;
    // Begins every stored hash; no typed password begins with a control character.
    static const QString HashMarker;

    PasswordStore();
    ~PasswordStore() override;

    // A marked value that is not a 32-byte hash in hexadecimal is dropped with its entry.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    PasswordStore *clone() const override;

    // Empty when the controller has no entry.
    QByteArray loginHash(const NodeKey &key) const;
    // Stores hashPassword(password) under key, replacing an earlier entry.
    void setPassword(const NodeKey &key, const QString &password);
    // Stores a login hash as loginHash gives it; one that is not 32 bytes is ignored.
    void setLoginHash(const NodeKey &key, const QByteArray &hash);
    const std::map<NodeKey, QByteArray> &hashes() const { return m_hashes; }

private:
    std::map<NodeKey, QByteArray> m_hashes;
};

} // namespace Vesk

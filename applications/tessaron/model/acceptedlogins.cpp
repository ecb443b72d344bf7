#include "model/acceptedlogins.h"

#include "model/passwordstore.h"
#include "model/showdatabaselayout.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectptr.h"
#include "lx_objects/nodekey.h"
#include "settings/versionedsettings.h"

#include <QStringList>

namespace Vesk {
namespace AcceptedLogins {

namespace {

QString groupOf(const QUuid &location)
{
    return QStringLiteral("ControllerLogins/") + location.toString(QUuid::WithoutBraces);
}

// The serial in hexadecimal: a settings key holds no "/" of its own.
QString keyText(const NodeKey &key)
{
    return QString::number(key.type) + QLatin1Char('-') + QString::fromLatin1(key.serial.toUtf8().toHex());
}

bool parseKey(const QString &text, NodeKey &key)
{
    const int dash = text.indexOf(QLatin1Char('-'));
    bool ok = false;
    const int type = text.left(dash).toInt(&ok);
    if (dash <= 0 || !ok || type < 0 || type > 255)
        return false;
    const QByteArray hex = text.mid(dash + 1).toLatin1();
    const QByteArray serial = QByteArray::fromHex(hex);
    if (serial.toHex() != hex.toLower())
        return false;
    key = NodeKey(quint8(type), QString::fromUtf8(serial));
    return true;
}

} // namespace

void remember(const QUuid &location, const NodeKey &key, const QByteArray &hash)
{
    if (location.isNull() || hash.isEmpty())
        return;
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(groupOf(location) + QLatin1Char('/') + keyText(key),
                       PasswordStore::HashMarker + QString::fromLatin1(hash.toHex()));
    settings->sync();
}

bool restore(const QUuid &location, int databaseId)
{
    if (location.isNull())
        return false;
    VersionedSettings *settings = VersionedSettings::instance();
    // What another run wrote (one that was killed, say) is read from the disk.
    settings->sync();
    const QString group = groupOf(location);
    const QStringList keys = settings->childKeys(group);
    if (keys.isEmpty())
        return false;
    const Archive::ObjectPtr<PasswordStore> store =
        Archive::findObject(ShowArray::Misc, FixedObject::PasswordStore, databaseId);
    Archive::ObjectPtr<PasswordStore> edited;
    bool changed = false;
    for (const QString &text : keys) {
        NodeKey key;
        const QString value = settings->value(group + QLatin1Char('/') + text, QVariant(), false).toString();
        const QByteArray hex = value.mid(PasswordStore::HashMarker.size()).toLatin1();
        const QByteArray hash = QByteArray::fromHex(hex);
        // Anything else in the group was not written here: it is dropped with the rest.
        if (!parseKey(text, key) || !value.startsWith(PasswordStore::HashMarker) || hash.toHex() != hex || !store.isValid())
            continue;
        if ((edited.isValid() ? edited : store)->loginHash(key) == hash)
            continue;
        if (!edited.isValid())
            edited = Archive::editObject(ShowArray::Misc, FixedObject::PasswordStore, databaseId);
        edited->setLoginHash(key, hash);
        changed = true;
    }
    // Kept until the location is saved: a run killed before that still has them at the next open.
    return changed;
}

void forget(const QUuid &location)
{
    if (location.isNull())
        return;
    VersionedSettings *settings = VersionedSettings::instance();
    settings->remove(groupOf(location));
    settings->sync();
}

} // namespace AcceptedLogins
} // namespace Vesk

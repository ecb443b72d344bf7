#pragma once

// A text picture of the whole open location (database 0), to compare it before and after an
// operation and its undo: every stored object of the persistent arrays as its stored bytes
// (media resources by their content, since making one again gives it a new uuid), and every
// usage table and resource store entry. Restoring a playlist makes its media resources again,
// under new ids and uuids, so resources are described by what they hold, in key order, and the
// resource usage table by whether each entry names a resource of its key.

#include "mediaclipusage.h"
#include "mediaresource.h"
#include "mediaresourceusage.h"
#include "objectfolderusage.h"
#include "panoramausage.h"
#include "playlistusage.h"
#include "projectusage.h"
#include "resourcemanager.h"
#include "showdatabaselayout.h"
#include "userusage.h"

#include "archive/archive.h"
#include "streams/binaryoutstream.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace LocationSnapshot {

inline QString storedBytes(Archive::ObjectBase &object, const QString &path)
{
    {
        BinaryOutStream out(275);
        out.open(path);
        object.save(out);
        out.close();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll().toHex());
}

template <typename T>
Archive::ObjectPtr<T> table(Archive::ObjectId id)
{
    return Archive::findObject(Vesk::ShowArray::UsageTracker, id, 0);
}

inline QString bits(const bitvector &set)
{
    QStringList on;
    for (size_t i = 0; i < set.size(); ++i)
        if (set.test(i))
            on << QString::number(i);
    return QStringLiteral("%1[%2]").arg(set.size()).arg(on.join(QLatin1Char(',')));
}

inline QStringList take()
{
    using namespace Vesk;
    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("object"));
    QStringList lines;
    QStringList resources;
    for (int row = 0; showDatabaseLayout[row].arrayId >= 0; ++row) {
        const Archive::ArrayId array = Archive::ArrayId(showDatabaseLayout[row].arrayId);
        if (array == ShowArray::UsageTracker)
            continue;
        Archive::ObjectIterator it = Archive::objectIterator(array, 0);
        while (it.next()) {
            const QString where = QStringLiteral("%1/%2 ").arg(array).arg(it.current().objectId());
            if (const Archive::ObjectPtr<MediaResource> r = it.current())
                resources << QStringLiteral("resource %1 %2 %3 clip %4 kind %5 source %6 %7 %8")
                                     .arg(r->key().playlistId).arg(r->key().actionId).arg(r->key().contentInstanceId)
                                     .arg(r->mediaClipId()).arg(r->contentKind()).arg(r->sourceId())
                                     .arg(r->duration()).arg(r->suffix());
            else
                lines << where + storedBytes(*it.current(), scratch);
        }
    }
    resources.sort();
    lines << resources;
    const auto clips = table<MediaClipUsage>(FixedObject::MediaClipUsage);
    lines << QStringLiteral("next clip %1").arg(clips->nextNumber());
    for (const auto &[pair, count] : clips->entries())
        lines << QStringLiteral("clip %1 playlist %2 count %3").arg(pair.first).arg(pair.second).arg(count);
    for (const auto &[clip, folder] : table<ObjectFolderUsage>(FixedObject::ObjectFolderUsage)->folders())
        lines << QStringLiteral("clip %1 folder %2").arg(clip).arg(folder);
    lines << QStringLiteral("next panorama %1").arg(table<PanoramaUsage>(FixedObject::PanoramaUsage)->nextNumber());
    lines << QStringLiteral("next user %1").arg(table<UserUsage>(FixedObject::UserUsage)->nextNumber());
    const auto playlists = table<PlaylistUsage>(FixedObject::PlaylistUsage);
    for (const auto &[playlist, set] : playlists->entries())
        lines << QStringLiteral("playlist %1 schedules %2").arg(playlist).arg(bits(set));
    QStringList used;
    for (quint32 n = 0; n < 256; ++n)
        if (!playlists->numbers().isFree(n))
            used << QString::number(n);
    lines << QStringLiteral("playlist numbers used %1 (%2)").arg(used.join(QLatin1Char(','))).arg(playlists->numbers().usedCount());
    for (const QString &address : table<ProjectUsage>(FixedObject::ProjectUsage)->addresses())
        lines << QStringLiteral("address ") + address;
    const auto resourceTable = table<MediaResourceUsage>(FixedObject::MediaResourceUsage);
    for (const auto &[key, entry] : resourceTable->entries()) {
        const Archive::ObjectPtr<MediaResource> named =
            Archive::findObject(ShowArray::MediaResources, Archive::ObjectId(entry.resourceId), 0);
        lines << QStringLiteral("resource key %1 %2 %3 clip %4 %5")
                     .arg(key.playlistId).arg(key.actionId).arg(key.contentInstanceId).arg(entry.mediaClipId)
                     .arg(named && named->key() == key ? QStringLiteral("names its resource")
                                                       : QStringLiteral("names another resource"));
    }
    for (const auto &entry : table<Vesk::ResourceManager>(FixedObject::ResourceManager)->entries()) {
        QStringList counts;
        for (int bit = 0; bit < ::ResourceManager::UsageBits; ++bit)
            if (entry.usage[size_t(bit)] != 0)
                counts << QStringLiteral("%1:%2").arg(bit).arg(entry.usage[size_t(bit)]);
        lines << QStringLiteral("file %1 %2").arg(entry.uuid.toString(), counts.join(QLatin1Char(' ')));
    }
    return lines;
}

} // namespace LocationSnapshot

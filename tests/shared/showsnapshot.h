#pragma once

// Snapshots of the open location (database 0) for the model and command tests (the round trip
// of the commands is in commandroundtrip.h). A snapshot holds every stored object
// of the persistent arrays in its stream form under "array/id" with its sequence number, the
// media resources as (playlist, action, content instance, clip) since the operations make them
// again under new ids and uuids, and the usage tables and resource store counts. Counters that
// are handed out and never taken back ("next ..." lines) can be left out of a comparison.
// recountDifference() compares the live tables and store counts with what the next open of the
// location would count. Include from tests that link tessaron_model.

#include "model/mediaclipusage.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderusage.h"
#include "model/panoramausage.h"
#include "model/playlistusage.h"
#include "model/projectusage.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "model/userusage.h"

#include "archive/archive.h"
#include "archive/edittransaction.h"
#include "streams/binaryoutstream.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace ShowSnapshot {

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

// The same bytes, written in memory: for the many snapshots of a long test.
inline QString storedBytes(Archive::ObjectBase &object)
{
    BinaryOutStream out(275);
    out.openBuffer();
    object.save(out);
    return QString::fromLatin1(out.takeBuffer().toHex());
}

// As the calling thread's edit context sees it (committed when it has none).
template <typename T>
Archive::ObjectPtr<T> table(Archive::ObjectId id)
{
    return Archive::findObjectInContext(Vesk::ShowArray::UsageTracker, id, 0);
}

inline QString bits(const bitvector &set)
{
    QStringList on;
    for (size_t i = 0; i < set.size(); ++i)
        if (set.test(i))
            on << QString::number(i);
    return QStringLiteral("%1[%2]").arg(set.size()).arg(on.join(QLatin1Char(',')));
}

// Calls f(array, id, object) for every committed object of the persistent arrays.
template <typename F>
void forEachStoredObject(F &&f)
{
    for (int row = 0; Vesk::showDatabaseLayout[row].arrayId >= 0; ++row) {
        const Archive::ArrayId array = Archive::ArrayId(Vesk::showDatabaseLayout[row].arrayId);
        if (array == Vesk::ShowArray::UsageTracker)
            continue;
        Archive::ObjectIterator it = Archive::objectIterator(array, 0);
        while (it.next())
            f(array, it.current().objectId(), it.current());
    }
}

// The usage tables and the resource store's counts, one line per entry; counters begin "next ".
inline QStringList usageLines()
{
    using namespace Vesk;
    QStringList lines;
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
        if (set.any())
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
            Archive::findObjectInContext(ShowArray::MediaResources, Archive::ObjectId(entry.resourceId), 0);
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

struct Snapshot
{
    // "array/id" -> stream form, and -> sequence number.
    std::map<QString, QString> objects;
    std::map<QString, quint32> sequences;
    // "resource playlist action instance clip", sorted.
    QStringList resources;
    QStringList usage;

    // Everything but the sequence numbers, one line each; without the counters on request.
    QStringList content(bool withCounters = true) const
    {
        QStringList lines;
        for (const auto &[where, bytes] : objects)
            lines << where + QLatin1Char(' ') + bytes;
        lines << resources;
        for (const QString &line : usage)
            if (withCounters || !line.startsWith(QLatin1String("next ")))
                lines << line;
        return lines;
    }
};

inline Snapshot take()
{
    Snapshot s;
    forEachStoredObject([&](Archive::ArrayId array, Archive::ObjectId id, const Archive::ObjectPtr<> &object) {
        if (const Archive::ObjectPtr<Vesk::MediaResource> r = object) {
            s.resources << QStringLiteral("resource %1 %2 %3 clip %4")
                               .arg(r->key().playlistId).arg(r->key().actionId).arg(r->key().contentInstanceId)
                               .arg(qint32(r->mediaClipId()));
            return;
        }
        const QString where = QStringLiteral("%1/%2").arg(array).arg(id);
        s.objects[where] = storedBytes(*object);
        s.sequences[where] = object.sequence();
    });
    s.resources.sort();
    s.usage = usageLines();
    return s;
}

// The lines of usageLines that a recount must give again: the counters ("next ...") are handed
// out and never taken back, and the store keeps files nothing uses any more.
inline QStringList countLines(const QStringList &usage)
{
    QStringList lines;
    for (const QString &line : usage) {
        if (line.startsWith(QLatin1String("next ")))
            continue;
        if (line.startsWith(QLatin1String("file ")) && line.count(QLatin1Char(' ')) == 2 && line.endsWith(QLatin1Char(' ')))
            continue;
        lines << line;
    }
    return lines;
}

// countLines as the next open of the location would build them: the usage tables recounted by
// the rebuild, and the resource store's uses counted again from the objects that refer to its
// files. Nothing of it is kept.
inline QStringList recountedLines()
{
    using namespace Vesk;
    Archive::EditTransaction transaction(0);
    VeskOperations::recountUsageTables();
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
    for (const auto &entry : std::vector<::ResourceManager::Entry>(store->entries())) {
        for (int bit = 0; bit < ::ResourceManager::UsageBits; ++bit)
            for (qint32 n = entry.usage[size_t(bit)]; n > 0; --n)
                store->setUsage(entry.uuid, 1u << bit, false);
    }
    const auto count = [&](const Archive::ObjectPtr<> &object) {
        if (const std::optional<ResourceReference> reference = resourceReference(object.get()))
            store->setUsage(reference->uuid, reference->kind, true);
    };
    for (const Archive::ArrayId array : {ShowArray::Project, ShowArray::Panorama, ShowArray::MediaClip, ShowArray::Playlist}) {
        Archive::ObjectIterator it = Archive::contextObjectIterator(array, 0);
        while (it.next())
            count(it.current());
    }
    count(Archive::findObjectInContext(ShowArray::Misc, FixedObject::OverrideProperties, 0));
    return countLines(usageLines());
}

// Empty when the live tables and store counts equal a recount, else both sides.
inline QString recountDifference()
{
    const QStringList live = countLines(usageLines());
    const QStringList recounted = recountedLines();
    if (live == recounted)
        return QString();
    return QStringLiteral("live:\n  %1\nrecounted:\n  %2")
        .arg(live.join(QStringLiteral("\n  ")), recounted.join(QStringLiteral("\n  ")));
}

} // namespace ShowSnapshot

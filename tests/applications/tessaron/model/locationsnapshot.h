#pragma once

// A text picture of the whole open location (database 0), to compare it before and after an
// operation and its undo: every stored object of the persistent arrays as its stored bytes
// (media resources by their content, since making one again gives it a new uuid), and every
// usage table and resource store entry. Restoring a playlist makes its media resources again,
// under new ids and uuids, so resources are described by what they hold, in key order, and the
// resource usage table by whether each entry names a resource of its key.

#include "showsnapshot.h"

namespace LocationSnapshot {

inline QStringList take()
{
    using namespace Vesk;
    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("object"));
    QStringList lines;
    QStringList resources;
    ShowSnapshot::forEachStoredObject([&](Archive::ArrayId array, Archive::ObjectId id, const Archive::ObjectPtr<> &object) {
        if (const Archive::ObjectPtr<MediaResource> r = object)
            resources << QStringLiteral("resource %1 %2 %3 clip %4 kind %5 source %6 %7 %8")
                                 .arg(r->key().playlistId).arg(r->key().actionId).arg(r->key().contentInstanceId)
                                 .arg(r->mediaClipId()).arg(r->contentKind()).arg(r->sourceId())
                                 .arg(r->duration()).arg(r->suffix());
        else
            lines << QStringLiteral("%1/%2 ").arg(array).arg(id) + ShowSnapshot::storedBytes(*object, scratch);
    });
    resources.sort();
    lines << resources;
    lines << ShowSnapshot::usageLines();
    return lines;
}

} // namespace LocationSnapshot

/*
 * Builds trees of folders and clips from the show database and carries them as bytes for the
 * clipboard. makeFolderRecord walks the database into records, write streams them, and read
 * rebuilds them. readFolder must take the fields in the order writeFolder puts them: name, id,
 * folder count, folders, clip count, clips.
 */
#include "media/mediaclipfolderrecord.h"

#include "lx_objects/objectfolder.h"
#include "model/mediaclip.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "streams/bytereader.h"

#include <QDataStream>

#include <set>

namespace {

bool readClip(ByteReader &reader, MediaClipRecord &clip)
{
    clip.name = reader.readString();
    clip.mediaPath = reader.readString();
    clip.id = reader.get<qint32>();
    return reader.isOk();
}

bool readFolder(ByteReader &reader, MediaClipFolderRecord &folder, int depth)
{
    // Bounds the recursion when the bytes nest too deeply. The root has depth 0 and folderRecord
    // stops at the same limit, so a tree built there is never too deep to be read back.
    if (depth > MediaClipFolderPayload::MaximumDepth)
        return false;
    folder.name = reader.readString();
    folder.id = reader.get<qint32>();
    const qint32 folderCount = reader.get<qint32>();
    // The counts come from the bytes and are not used to reserve memory: a count larger than the
    // data ends at the first child that cannot be read.
    if (!reader.isOk() || folderCount < 0)
        return false;
    for (qint32 i = 0; i < folderCount; ++i) {
        MediaClipFolderRecord child;
        if (!readFolder(reader, child, depth + 1))
            return false;
        folder.folders.push_back(std::move(child));
    }
    const qint32 clipCount = reader.get<qint32>();
    if (!reader.isOk() || clipCount < 0)
        return false;
    for (qint32 i = 0; i < clipCount; ++i) {
        MediaClipRecord clip;
        if (!readClip(reader, clip))
            return false;
        folder.clips.push_back(std::move(clip));
    }
    return true;
}

void writeFolder(QDataStream &stream, const MediaClipFolderRecord &folder)
{
    // The cast fixes the count at the 4 bytes that readFolder takes; size() has a different width.
    stream << folder.name << folder.id << qint32(folder.folders.size());
    for (const MediaClipFolderRecord &child : folder.folders)
        writeFolder(stream, child);
    stream << qint32(folder.clips.size());
    for (const MediaClipRecord &clip : folder.clips)
        stream << clip.name << clip.mediaPath << clip.id;
}

MediaClipFolderRecord folderRecord(qint32 folderId, std::set<qint32> &visited, int depth)
{
    MediaClipFolderRecord record;
    record.id = folderId;
    const Archive::ObjectPtr<ObjectFolder> folder =
        Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(folderId), 0);
    // visited is shared by the whole walk, so a cycle ends here and a folder reachable twice is
    // filled in only once. A folder that does not exist gives a record with just its id.
    if (!folder || !visited.insert(folderId).second)
        return record;
    record.name = folder->name();
    for (const qint32 subfolder : folder->subfolders()) {
        // Checking visited before the call keeps an empty second record of a known folder out of
        // the list. Folders below the maximum depth are left out without notice.
        if (depth < MediaClipFolderPayload::MaximumDepth && !visited.count(subfolder))
            record.folders.push_back(folderRecord(subfolder, visited, depth + 1));
    }
    for (const Archive::ObjectTag &tag : folder->objects()) {
        MediaClipRecord clip;
        // Objects that are not clips, or whose clip cannot be found, are skipped.
        if (makeClipRecord(tag, clip))
            record.clips.push_back(std::move(clip));
    }
    return record;
}

} // namespace

const QString MediaClipFolderPayload::MimeType = QStringLiteral("application/x-com-velmoractl-mediaclipfolders");
const QString MediaClipFolderPayload::PresetTypeMimeType = QStringLiteral("application/x-com-velmoractl-presettype");

QByteArray MediaClipFolderPayload::presetType(qint32 clipId)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pins the stream format, so the bytes do not depend on the Qt version the program runs with.
    stream.setVersion(QDataStream::Qt_5_6);
    // Two 4-byte integers, the array number and then the clip id, make 8 bytes.
    stream << qint32(Vesk::ShowArray::MediaClip) << clipId;
    return bytes;
}

MediaClipFolderRecord makeFolderRecord(qint32 folderId)
{
    std::set<qint32> visited;
    return folderRecord(folderId, visited, 0);
}

bool makeClipRecord(const Archive::ObjectTag &tag, MediaClipRecord &record)
{
    // The database check comes before the lookups below, which work on the default database; -1
    // means there is none.
    if (tag.arrayId != Vesk::ShowArray::MediaClip || Archive::defaultDatabase() == -1)
        return false;
    const Archive::ObjectPtr<MediaClip> clip = Archive::findObject(Vesk::ShowArray::MediaClip, tag.objectId, 0);
    if (!clip)
        return false;
    record.name = clip->name();
    record.id = qint32(tag.objectId);
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    record.mediaPath = store && !clip->resourceUuid().isNull() ? store->fileName(clip->resourceUuid()) : QString();
    // QDataStream writes a null string with the length marker 0xFFFFFFFF and an empty one with
    // length 0, so an unknown path is made empty to keep the bytes uniform.
    if (record.mediaPath.isNull())
        record.mediaPath = QStringLiteral("");
    return true;
}

qint32 MediaClipFolderRecord::firstClipId() const
{
    // Subfolders go before the folder's own clips: with clip 7 in the folder and clip 9 in a
    // subfolder, the result is 9. A subfolder without clips gives -1 and the search moves on.
    for (const MediaClipFolderRecord &child : folders) {
        const qint32 id = child.firstClipId();
        if (id != -1)
            return id;
    }
    return clips.empty() ? -1 : clips.front().id;
}

bool MediaClipFolderPayload::read(const QByteArray &bytes)
{
    ByteReader reader(bytes.constData(), bytes.size());
    if (reader.get<qint16>() != Version)
        return false;
    char uuid[16] = {};
    reader.readRaw(uuid, sizeof uuid);
    // Read into a local record first, so a failure leaves generation and root as they were.
    MediaClipFolderRecord folder;
    if (!reader.isOk() || !readFolder(reader, folder, 0))
        return false;
    generation = QUuid::fromRfc4122(QByteArray(uuid, sizeof uuid));
    root = std::move(folder);
    return true;
}

QByteArray MediaClipFolderPayload::write() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    stream << Version;
    // Written raw because read expects 16 bare bytes; streaming the byte array would put a length
    // in front.
    stream.writeRawData(generation.toRfc4122().constData(), 16);
    writeFolder(stream, root);
    return bytes;
}

#include "media/mediaclipfolderrecord.h"

#include "streams/bytereader.h"

#include <QDataStream>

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
    if (depth > MediaClipFolderPayload::MaximumDepth)
        return false;
    folder.name = reader.readString();
    folder.id = reader.get<qint32>();
    const qint32 folderCount = reader.get<qint32>();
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
    stream << folder.name << folder.id << qint32(folder.folders.size());
    for (const MediaClipFolderRecord &child : folder.folders)
        writeFolder(stream, child);
    stream << qint32(folder.clips.size());
    for (const MediaClipRecord &clip : folder.clips)
        stream << clip.name << clip.mediaPath << clip.id;
}

} // namespace

qint32 MediaClipFolderRecord::firstClipId() const
{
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
    stream.setVersion(QDataStream::Qt_5_4);
    stream << Version;
    stream.writeRawData(generation.toRfc4122().constData(), 16);
    writeFolder(stream, root);
    return bytes;
}

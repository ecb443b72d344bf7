/*
 * Describes one prepared output and derives its uuid from what the output is made of. The
 * constructor and setMediaClip() settle the clip, source and suffix first and call outputUuid()
 * last, because it hashes those fields together with data looked up in the database. Equal inputs
 * therefore give an equal uuid, until renewUuid() replaces it with a random one.
 */
#include "model/mediaresource.h"

#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"
#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <QDataStream>

namespace Vesk {

namespace {

constexpr int MaximumSuffixLength = 8;

// Accepts 1 to 8 ASCII letters or digits. The ranges are spelled out because QChar's own letter
// test also accepts letters beyond ASCII. An empty suffix fails too, so load() tests for that
// separately.
bool isSafeSuffix(const QString &suffix)
{
    if (suffix.isEmpty() || suffix.size() > MaximumSuffixLength)
        return false;
    for (const QChar c : suffix) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')))
            return false;
    }
    return true;
}

// Whole units only, the rest is dropped: 12345 ms gives 1234.
quint32 tenMillisecondUnits(qint64 durationMs)
{
    return quint32(durationMs / 10);
}

} // namespace

MediaResource::MediaResource() = default;

MediaResource::MediaResource(const MediaResourceKey &key, qint32 clipId, qint32 contentInstanceId,
                             qint64 durationMs, int databaseId)
    : m_key(key), m_mediaClipId(quint32(clipId)), m_duration(tenMillisecondUnits(durationMs))
{
    const Archive::ObjectPtr<PanoramaContentInstance> instance =
        Archive::findObjectInContext(ShowArray::PanoramaContent, Archive::ObjectId(contentInstanceId), databaseId);
    if (instance.isValid()) {
        m_contentKind = instance->contentKind();
        // m_sourceId is a pixel matrix id or a composition id, so it can only be read together
        // with m_contentKind. Pixel matrices keep an empty suffix.
        if (m_contentKind == PanoramaContentInstance::PixelMatrixKind) {
            m_sourceId = instance->pixelMatrixId();
        } else {
            m_sourceId = instance->compositionId();
            m_suffix = clipSuffix(clipId, databaseId);
        }
    }
    // Last, because the uuid covers the kind, source and suffix set above.
    m_resourceUuid = outputUuid(databaseId);
}

MediaResource::~MediaResource() = default;

quint32 MediaResource::typeId() const
{
    return TypeCode;
}

MediaResource *MediaResource::clone() const
{
    return new MediaResource(*this);
}

void MediaResource::setMediaClip(qint32 clipId, qint64 durationMs, int databaseId)
{
    m_mediaClipId = quint32(clipId);
    m_duration = tenMillisecondUnits(durationMs);
    if (m_contentKind != PanoramaContentInstance::PixelMatrixKind)
        m_suffix = clipSuffix(clipId, databaseId);
    m_resourceUuid = outputUuid(databaseId);
}

void MediaResource::renewUuid()
{
    // Holds until setMediaClip() or nameAfterOutput() derives the uuid again.
    m_resourceUuid = QUuid::createUuid();
}

void MediaResource::nameAfterOutput(int databaseId)
{
    m_resourceUuid = outputUuid(databaseId);
}

QUuid MediaResource::outputUuid(int databaseId) const
{
    // Names the outputs of this program's resources, and no other uuid.
    static const QUuid space(QStringLiteral("{7b1f4c62-0d9e-4a35-9c81-5e2f6a3d4b17}"));
    QByteArray made;
    QDataStream stream(&made, QIODevice::WriteOnly);
    // Fixes the byte format, so that a later Qt with another default version still yields the same
    // uuids.
    stream.setVersion(QDataStream::Qt_5_15);
    // The order and the integer widths are part of the name: changing either renames every derived
    // output. The duration is left out, so a new duration alone keeps the uuid.
    stream << quint32(m_key.playlistId) << m_key.actionId << quint32(m_key.contentInstanceId) << m_mediaClipId
           << m_contentKind << m_sourceId << m_suffix;
    const Archive::ObjectPtr<MediaClip> clip =
        Archive::findObjectInContext(ShowArray::MediaClip, Archive::ObjectId(m_mediaClipId), databaseId);
    // The file's uuid is included because a clip can keep its id while its file changes. A missing
    // clip adds no bytes.
    if (clip.isValid())
        stream << clip->resourceUuid();
    const Archive::ObjectPtr<PanoramaContentInstance> instance =
        Archive::findObjectInContext(ShowArray::PanoramaContent, m_key.contentInstanceId, databaseId);
    // Place and size are read afresh at each call, so moving an instance shows in the uuid only
    // once it is derived again.
    if (instance.isValid()) {
        stream << instance->position() << instance->width() << instance->height() << quint32(instance->panoramaId());
        const Archive::ObjectPtr<Panorama> panorama =
            Archive::findObjectInContext(ShowArray::Panorama, instance->panoramaId(), databaseId);
        if (panorama.isValid())
            stream << panorama->size();
    }
    // A version 5 uuid is a hash of the namespace and the bytes, hence repeatable.
    return QUuid::createUuidV5(space, made);
}

// For "C:\media\Intro.final.MP4" the last component is "Intro.final.MP4" and the result "MP4", its
// case kept. "a.b/clip" gives an empty suffix, since the dot belongs to a folder, and so does
// "clip.", with nothing after the dot.
QString MediaResource::suffixOf(const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString suffix = name.mid(dot + 1);
    return isSafeSuffix(suffix) ? suffix : QString();
}

QString MediaResource::clipSuffix(qint32 clipId, int databaseId)
{
    const Archive::ObjectPtr<MediaClip> clip =
        Archive::findObjectInContext(ShowArray::MediaClip, Archive::ObjectId(clipId), databaseId);
    if (!clip.isValid() || clip->resourceUuid().isNull())
        return QString();
    // The resource store is a single object at a fixed id within the usage tracker array.
    const Archive::ObjectPtr<ResourceManager> store =
        Archive::findObjectInContext(ShowArray::UsageTracker, FixedObject::ResourceManager, databaseId);
    if (!store.isValid())
        return QString();
    return suffixOf(store->fileName(clip->resourceUuid()));
}

void MediaResource::save(OutStream &stream)
{
    Archive::writeRecord(stream, m_key);
    // load() must read the fields in this same order.
    stream << m_mediaClipId << m_contentKind << m_sourceId << m_resourceUuid << m_duration << m_suffix;
}

void MediaResource::load(InStream &stream)
{
    Archive::readRecord(stream, m_key);
    // The uuid is taken as stored, not derived again, so a random one from renewUuid() survives
    // saving and loading.
    stream >> m_mediaClipId >> m_contentKind >> m_sourceId >> m_resourceUuid >> m_duration >> m_suffix;
    // The suffix names files in the controllers' sync folders.
    if (!m_suffix.isEmpty() && !isSafeSuffix(m_suffix))
        m_suffix.clear();
}

} // namespace Vesk

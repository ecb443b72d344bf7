/*
 * Writes and reads the bytes that carry play actions through a drag. A palette payload is one or
 * two bytes, which readKindPayload turns back into a fresh default action, while a media-library
 * payload is reduced to the single clip it may name. playActionFromMimeData chooses between the
 * two by the formats on offer. Refused input ends in null, -1 or a media action without a clip.
 */
#include "playlists/playactionmimedata.h"

#include "gui_kit/shellservices.h"
#include "media/mediaclipfolderrecord.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/showdatabaselayout.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"

#include "archive/objectaccess.h"

#include <QDataStream>
#include <QMimeData>

#include <exception>

namespace {

bool clipExists(qint32 id)
{
    // Negative ids stop here, before the cast to ObjectId could turn -1 into some other number.
    if (id < 0)
        return false;
    try {
        return Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(id), 0).isValid();
    } catch (const std::exception &) {
        // No location is open.
        return false;
    }
}

// The byte is taken as signed, so 0xff arrives as -1 and ends in the default branch like any other
// unknown kind.
std::unique_ptr<Vesk::PlayAction> defaultAction(qint8 kind)
{
    switch (kind) {
    case Vesk::PlayAction::Media:
        return std::make_unique<Vesk::MediaPlayAction>();
    case Vesk::PlayAction::Delay:
        return std::make_unique<Vesk::DelayPlayAction>();
    case Vesk::PlayAction::Trigger:
        return std::make_unique<Vesk::TriggerPlayAction>();
    case Vesk::PlayAction::Timeline:
        return std::make_unique<Vesk::TimelinePlayAction>();
    case Vesk::PlayAction::Intensity:
        return std::make_unique<Vesk::IntensityPlayAction>();
    default:
        // Jump is the loop's own closing action; anything else is no kind at all.
        return nullptr;
    }
}

} // namespace

namespace PlayActionMime {

QString duplicatedType()
{
    return QStringLiteral("application/x-com-velmoractl-playlistaction-duplicated");
}

QString anyType()
{
    return QStringLiteral("application/x-com-velmoractl-playlistaction-any");
}

QString mainType()
{
    return QStringLiteral("application/x-com-velmoractl-playlistaction-main");
}

QString mediaClipFoldersType()
{
    return MediaClipFolderPayload::MimeType;
}

QByteArray kindPayload(quint8 kind, quint8 timelineOperation)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint8(kind);
    if (kind == Vesk::PlayAction::Timeline)
        stream << qint8(timelineOperation);
    return bytes;
}

std::unique_ptr<Vesk::PlayAction> readKindPayload(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const qint8 kind = qint8(bytes.at(0));
    const int expectedSize = kind == Vesk::PlayAction::Timeline ? 2 : 1;
    // The size must match exactly: a Delay byte followed by a second byte is refused, and so is a
    // Timeline byte without its operation.
    if (bytes.size() != expectedSize)
        return nullptr;
    std::unique_ptr<Vesk::PlayAction> action = defaultAction(kind);
    if (kind == Vesk::PlayAction::Timeline) {
        // Read as unsigned, so 0xff becomes 255 and fails the upper bound; as a signed -1 it would
        // pass.
        const quint8 operation = quint8(bytes.at(1));
        if (operation > Vesk::TimelinePlayAction::Toggle)
            return nullptr;
        // The cast holds because defaultAction makes a TimelinePlayAction for this kind, so the
        // pointer is not null either.
        static_cast<Vesk::TimelinePlayAction *>(action.get())
            ->setOperation(Vesk::TimelinePlayAction::Operation(operation));
    }
    return action;
}

qint32 mediaClipOf(const QByteArray &bytes)
{
    MediaClipFolderPayload media;
    if (!media.read(bytes) || media.generation != ShellServices::instance()->clipboardGeneration())
        return -1;
    if (!media.root.folders.empty() || media.root.clips.size() != 1)
        return -1;
    const qint32 clip = media.root.clips.front().id;
    return clipExists(clip) ? clip : -1;
}

} // namespace PlayActionMime

std::unique_ptr<Vesk::PlayAction> playActionFromMimeData(const QMimeData *data)
{
    using namespace PlayActionMime;
    if (!data)
        return nullptr;
    // The media library's format wins over the palette's. A refused payload still gives a media
    // action, but with no clip set, and the palette formats are not tried after it.
    if (data->hasFormat(mediaClipFoldersType())) {
        auto media = std::make_unique<Vesk::MediaPlayAction>();
        const qint32 clip = mediaClipOf(data->data(mediaClipFoldersType()));
        media->setMediaClipId(clip < 0 ? Archive::NoObject : Archive::ObjectId(clip));
        return media;
    }
    // The type does not restrict the kind: where a payload may land is the rows' decision.
    for (const QString &type : {mainType(), anyType()}) {
        // The first format on offer decides: if the main-only payload is malformed the result is
        // null, even when an any-section payload is there too.
        if (data->hasFormat(type))
            return readKindPayload(data->data(type));
    }
    return nullptr;
}

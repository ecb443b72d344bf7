#include "playlists/playactionmimedata.h"

#include "gui_kit/shellservices.h"
#include "media/mediaclipfolderrecord.h"
#include "model/mediaplayaction.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"

#include "archive/objectaccess.h"
#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/productconstants.h"

#include <QMimeData>

#include <exception>

namespace {

bool clipExists(Archive::ObjectId id)
{
    try {
        return Archive::findObject(Vesk::ShowArray::MediaClip, id, 0).isValid();
    } catch (const std::exception &) {
        // No location is open.
        return false;
    }
}

// Media actions must name a clip of the open location; other kinds name nothing stored.
bool isUsable(const Vesk::PlayAction &action)
{
    const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(&action);
    return !media || clipExists(media->mediaClipId());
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
    return QStringLiteral("application/x-com-velmoractl-mediaclipfolders");
}

QByteArray payload(const Vesk::PlayAction &action)
{
    BinaryOutStream stream(Archive::currentFormatVersion);
    stream.openBuffer();
    stream.writeObject(&action);
    return stream.takeBuffer();
}

std::unique_ptr<Vesk::PlayAction> readPayload(const QByteArray &bytes)
{
    Vesk::registerShowModelClasses();
    try {
        BinaryInStream stream;
        stream.openData(bytes, Archive::currentFormatVersion);
        std::unique_ptr<Vesk::PlayAction> action = stream.readObjectAs<Vesk::PlayAction>();
        if (!stream.isStatusOk() || stream.bytesAvailable() != 0)
            return nullptr;
        return action;
    } catch (const std::exception &) {
        // Damaged, of another class, or from a newer program: not a play action we can use.
        return nullptr;
    }
}

qint32 mediaClipOf(const QByteArray &bytes)
{
    MediaClipFolderPayload media;
    if (!media.read(bytes) || media.generation != ShellServices::instance()->clipboardGeneration())
        return -1;
    return media.root.firstClipId();
}

QMimeData *mimeData(const Vesk::PlayAction &action, bool mainOnly)
{
    auto *data = new QMimeData;
    data->setData(mainOnly ? mainType() : anyType(), payload(action));
    return data;
}

} // namespace PlayActionMime

std::unique_ptr<Vesk::PlayAction> playActionFromMimeData(const QMimeData *data)
{
    using namespace PlayActionMime;
    if (!data)
        return nullptr;
    for (const QString &type : {anyType(), mainType()}) {
        if (!data->hasFormat(type))
            continue;
        std::unique_ptr<Vesk::PlayAction> action = readPayload(data->data(type));
        return action && isUsable(*action) ? std::move(action) : nullptr;
    }
    if (data->hasFormat(mediaClipFoldersType())) {
        const qint32 clip = mediaClipOf(data->data(mediaClipFoldersType()));
        if (clip < 0 || !clipExists(Archive::ObjectId(clip)))
            return nullptr;
        auto media = std::make_unique<Vesk::MediaPlayAction>();
        media->setMediaClipId(Archive::ObjectId(clip));
        return media;
    }
    return nullptr;
}

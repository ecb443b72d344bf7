// The input is the payload of a drag over the playlist rows: as a palette payload under both
// action types, and as a media-library payload. A palette payload must make an action exactly
// when it is one of the palette's own byte sequences; a media payload gives its clip only when it
// names the one clip of the open location under the current clipboard generation.
#include "fuzzsupport.h"

#include "gui_kit/shellservices.h"
#include "media/mediaclipfolderrecord.h"
#include "model/mediaclip.h"
#include "model/mediaplayaction.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "playlists/playactionmimedata.h"
#include "playlists/playactiontypemodel.h"

#include "archive/editing.h"
#include "archive/edittransaction.h"

#include <QMimeData>

#include <cstdlib>

namespace {

// The generation the seeds carry.
const QUuid Generation(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

class FixedGeneration : public ShellServices
{
public:
    QUuid clipboardGeneration() override { return Generation; }
};

Archive::ObjectId storedClip = Archive::NoObject;

// A location (database 0) holding one clip.
void openLocation()
{
    FuzzSupport::registerImportedClasses();
    const int db = Vesk::ShowDatabase::create(0);
    Archive::EditTransaction transaction(db);
    Archive::addObject(Vesk::ShowArray::MediaClip, storedClip, Archive::ObjectPtr<>(new MediaClip), db);
    transaction.commit();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    static FixedGeneration services;
    ShellServices::setInstance(&services);
    openLocation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    static PlayActionTypeModel palette;
    bool written = false;
    for (int row = 0; row < palette.rowCount(); ++row) {
        const std::unique_ptr<QMimeData> own(palette.mimeData({palette.index(row, 0)}));
        written = written || own->data(own->formats().value(0)) == bytes;
    }
    for (const QString &type : {PlayActionMime::anyType(), PlayActionMime::mainType()}) {
        QMimeData mime;
        mime.setData(type, bytes);
        if (bool(PlayActionTypeModel::actionForMimeData(&mime)) != written)
            abort();
    }

    QMimeData media;
    media.setData(PlayActionMime::mediaClipFoldersType(), bytes);
    const qint32 clip = PlayActionTypeModel::singleMediaClipId(&media);
    if (clip != -1) {
        MediaClipFolderPayload payload;
        if (clip != qint32(storedClip) || !payload.read(bytes) || payload.generation != Generation
            || !payload.root.folders.empty() || payload.root.clips.size() != 1)
            abort();
    }
    const std::unique_ptr<Vesk::PlayAction> action = PlayActionTypeModel::actionForMimeData(&media);
    const auto *mediaAction = dynamic_cast<const Vesk::MediaPlayAction *>(action.get());
    if (!mediaAction || qint32(mediaAction->mediaClipId()) != clip)
        abort();
    return 0;
}

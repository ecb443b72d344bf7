// The input is a drop or paste on the media library: its first byte picks the action (copy,
// move, link) and the kind (a URI list or the library's own folder payload), the rest is the
// data. It goes through the real model's import decision into a strategy that checks what the
// model let through: only absolute paths are imported, a paste names only existing regular
// files, and a move only this program's own payload with objects of the open location.
#include "fuzzsupport.h"

#include "media/abstractmediaclipmodelprojectstrategy.h"
#include "media/mediaclipfolderrecord.h"
#include "media/mediacliplibrarymodel.h"
#include "model/showdatabaselayout.h"

#include "archive/archive.h"

#include <QFileInfo>
#include <QMimeData>

#include <cstdlib>
#include <memory>

namespace {

const QUuid generation(QStringLiteral("{3b7e2c10-5d4f-4e8a-9c1b-2a3f4e5d6c7b}"));

bool allFilesImportable(const MediaClipFolderRecord &record)
{
    for (const MediaClipFolderRecord &folder : record.folders) {
        if (!allFilesImportable(folder))
            return false;
    }
    for (const MediaClipRecord &clip : record.clips) {
        const QFileInfo info(clip.mediaPath);
        if (!info.isAbsolute() || !info.isFile())
            return false;
    }
    return true;
}

bool allObjectsExist(const MediaClipFolderRecord &record, bool isRoot)
{
    if (!isRoot && !Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(record.id), 0))
        return false;
    for (const MediaClipFolderRecord &folder : record.folders) {
        if (!allObjectsExist(folder, false))
            return false;
    }
    for (const MediaClipRecord &clip : record.clips) {
        if (!Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clip.id), 0))
            return false;
    }
    return true;
}

struct CheckingStrategy : AbstractMediaClipModelProjectStrategy
{
    QString clipName(qint32) const override { return QString(); }
    QString mediaFilePath(const QUuid &) const override { return QString(); }
    bool isResourceUsed(const QUuid &, quint32) const override { return false; }
    qint32 folderOfObject(qint32) const override { return 0; }
    bool importFiles(const QStringList &paths, qint32, qint32) override
    {
        for (const QString &path : paths) {
            if (!QFileInfo(path).isAbsolute())
                std::abort();
        }
        return true;
    }
    bool paste(const MediaClipFolderRecord &root, qint32, qint32) override
    {
        if (!allFilesImportable(root))
            std::abort();
        return true;
    }
    bool move(const MediaClipFolderRecord &root, qint32) override
    {
        if (!allObjectsExist(root, true))
            std::abort();
        return true;
    }
    bool renameClip(qint32, const QString &) override { return false; }
    QString dataFolder() const override { return QString(); }
    QUuid clipboardGeneration() const override { return generation; }
};

// Never destroyed: at exit Qt's own globals may be gone before it.
MediaClipLibraryModel *model = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    FuzzSupport::openShowDatabase(FuzzSupport::temporaryRoot() + QStringLiteral("/database"));
    model = new MediaClipLibraryModel(std::make_unique<CheckingStrategy>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const Qt::DropAction actions[] = {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction, Qt::CopyAction};
    const Qt::DropAction action = actions[data[0] & 3];
    const QString format = (data[0] & 4) ? QStringLiteral("text/uri-list") : MediaClipFolderPayload::MimeType;
    QMimeData mime;
    mime.setData(format, QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)));
    model->dropOnFolder(&mime, 0, -1, action);
    return 0;
}

#pragma once

// A location with a small media library, and the folder model over it that the media library
// would build (clip rows named as the library names them).

#include "lx_objects/objectfolder.h"
#include "media/objectfoldermodel.h"
#include "model/displaynames.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"
#include "showtesthelpers.h"

#include "archive/arraytransponder.h"
#include "archive/editing.h"

#include <QMap>
#include <QMimeData>

#include <memory>
#include <vector>

namespace FolderTest {

class ClipFolderModel : public ObjectFolderModel
{
public:
    ClipFolderModel() : ObjectFolderModel(qint32(Vesk::FixedObject::MediaLibraryRoot)) {}

    // The drops that reached the hook: folder, position and action of each.
    struct Drop
    {
        qint32 folder;
        int position;
        Qt::DropAction action;
    };
    std::vector<Drop> drops;

    bool dropOnFolder(const QMimeData *, qint32 folderId, int position, Qt::DropAction action) override
    {
        drops.push_back({folderId, position, action});
        return true;
    }

protected:
    Row makeItemRow(const Archive::ObjectTag &tag) override
    {
        return {qint32(tag.arrayId), qint32(tag.objectId), -1, Vesk::mediaClipName(qint32(tag.objectId))};
    }
};

// Inside an open edit: the folder's writable copy.
inline Archive::ObjectPtr<ObjectFolder> editFolder(qint32 id)
{
    return Archive::editObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
}

// Inside an open edit: a folder listed in its parent's sub-folders (none for parent -1).
inline qint32 addFolder(const QString &name, qint32 parent)
{
    auto *folder = new ObjectFolder;
    folder->setName(name);
    folder->setParent(parent);
    const qint32 id = qint32(ShowTest::add(Vesk::ShowArray::ObjectFolder, folder));
    if (parent != -1)
        editFolder(parent)->insertSubfolder(id, quint32(-1));
    return id;
}

inline Archive::ObjectTag clipTag(qint32 clipId)
{
    return Archive::ObjectTag(0, Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId));
}

// Inside an open edit: a clip filed in folder.
inline qint32 addClip(const QString &name, qint32 folder)
{
    auto *clip = new MediaClip;
    clip->setName(name);
    const qint32 id = qint32(ShowTest::add(Vesk::ShowArray::MediaClip, clip));
    editFolder(folder)->insertObject(clipTag(id), quint32(-1));
    return id;
}

// The library root holds Alpha (clip 1), Beta (Clips, which is empty, and clip 10) and clip 9;
// Outside lies beside the root and holds clip 7. Names to ids, folders and clips alike.
struct Library
{
    QMap<QString, qint32> ids;

    qint32 operator[](const QString &name) const { return ids.value(name, -2); }

    void build()
    {
        const qint32 root = qint32(Vesk::FixedObject::MediaLibraryRoot);
        ids.insert(QStringLiteral("root"), root);
        ids.insert(QStringLiteral("none"), -1);
        ShowTest::edit([&] {
            const auto folder = [&](const char *name, const char *parent) {
                ids.insert(QLatin1String(name), addFolder(QLatin1String(name), ids.value(QLatin1String(parent))));
            };
            const auto clip = [&](const char *name, const char *folder) {
                ids.insert(QLatin1String(name), addClip(QLatin1String(name), ids.value(QLatin1String(folder))));
            };
            folder("Alpha", "root");
            folder("Beta", "root");
            folder("Clips", "Beta");
            folder("Outside", "none");
            clip("clip 1", "Alpha");
            clip("clip 10", "Beta");
            clip("clip 9", "root");
            clip("clip 7", "Outside");
        });
    }
};

// The model as the application keeps it: reloaded when the location opened, told of every
// commit of the folder array.
struct LiveModel
{
    ClipFolderModel model;
    std::unique_ptr<Archive::ArrayTransponder> folders;

    LiveModel()
    {
        model.reload();
        folders = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::ObjectFolder, 0);
        QObject::connect(folders.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) { model.onObjectFolderArrayChange(change); });
    }

    QModelIndex rowOf(qint32 folderId) const { return model.indexForFolder(folderId); }
    QModelIndex clipRow(qint32 clipId) const { return model.indexForObject(clipTag(clipId)); }
};

} // namespace FolderTest

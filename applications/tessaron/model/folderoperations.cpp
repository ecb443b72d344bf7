/*
 * Creates object folders in the archive and keeps the order in which nested folders are listed for
 * deletion.
 */
#include "model/folderoperations.h"

#include "lx_objects/objectfolder.h"
#include "model/locationedits.h"
#include "model/objectfolderundodata.h"
#include "model/showdatabaselayout.h"

#include "archive/editing.h"

#include <QCoreApplication>

namespace VeskOperations {

void createFolder(const QString &name, ObjectFolderUndoData &record)
{
    Archive::ObjectPtr<ObjectFolder> folder(new ObjectFolder);
    folder->setParent(record.parentId);
    folder->setName(name);
    Archive::ObjectId id = Archive::NoObject;
    // Fills in the id that the parent's list needs, so the folder is stored before the parent is
    // edited.
    Archive::addObject(Vesk::ShowArray::ObjectFolder, id, folder, 0);
    record.folderId = qint32(id);
    Internal::editFolder(record.parentId).insertSubfolder(record.folderId, quint32(record.position));
}

void createNewFolder(ObjectFolderUndoData &record)
{
    createFolder(QCoreApplication::translate("VeskOperations", "New Folder"), record);
}

void insertFolderOrdered(QList<qint32> &folders, qint32 folderId)
{
    // Searched from the back: with 3 inside 5, adding 5 to {7, 3, 9} gives {7, 3, 5, 9}.
    for (int i = folders.size() - 1; i >= 0; --i) {
        if (isFolderWithin(qint32(Vesk::ShowArray::ObjectFolder), folderId, folders.at(i))) {
            folders.insert(i + 1, folderId);
            return;
        }
    }
    folders.prepend(folderId);
}

} // namespace VeskOperations

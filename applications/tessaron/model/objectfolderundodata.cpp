/*
 * Moves a folder out of the location and back, with remove() filling the fields that restore()
 * uses, so the two calls must alternate.
 */
#include "model/objectfolderundodata.h"

#include "lx_objects/objectfolder.h"
#include "model/locationedits.h"
#include "model/showdatabaselayout.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

namespace VeskOperations {

void ObjectFolderUndoData::remove()
{
    // Fetched before the removal, because kept is what restore() puts back.
    kept = Archive::findObjectInContext(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(folderId), 0);
    if (parentId >= 0)
        position = Internal::editFolder(parentId).removeSubfolder(folderId);
    Archive::removeObject(Vesk::ShowArray::ObjectFolder, kept, 0);
}

void ObjectFolderUndoData::restore()
{
    Archive::restoreObject(Vesk::ShowArray::ObjectFolder, kept, quint32(-1), 0);
    // A negative parentId means no parent list to update.
    if (parentId >= 0)
        Internal::editFolder(parentId).insertSubfolder(folderId, quint32(position));
    kept.reset();
}

} // namespace VeskOperations

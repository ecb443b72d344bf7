#pragma once

#include <QList>
#include <QString>

namespace VeskOperations {

struct ObjectFolderUndoData;

// Makes a folder named name under record's parent, stores it (its id goes into the record) and
// lists it among the parent's sub-folders at record's position (-1 or beyond the list: at the
// end).
void createFolder(const QString &name, ObjectFolderUndoData &record);
// createFolder with the name "New Folder".
void createNewFolder(ObjectFolderUndoData &record);
// Inserts folderId into a deletion list so that every folder stands after its listed
// descendants: right after the last listed descendant, or at the front when none is listed.
void insertFolderOrdered(QList<qint32> &folders, qint32 folderId);

} // namespace VeskOperations

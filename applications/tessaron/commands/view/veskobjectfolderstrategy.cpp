/*
 * Turns folder requests from the media library into commands for the undo controller, so nothing
 * is changed directly here. A separate helper runs the drag of library items.
 */
#include "commands/view/veskobjectfolderstrategy.h"

#include "commands/createobjectfoldercommand.h"
#include "commands/deleteobjectfoldercommand.h"
#include "commands/undocontroller.h"
#include "model/displaynames.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace VeskMediaLibrary {

ObjectFolderStrategy::ObjectFolderStrategy() = default;

ObjectFolderStrategy::~ObjectFolderStrategy() = default;

void ObjectFolderStrategy::createFolder(Archive::ObjectId parentFolderId)
{
    UndoController::instance()->pushIfExecutable(new CreateObjectFolderCommand(qint32(parentFolderId)));
}

void ObjectFolderStrategy::deleteObjects(const std::set<Archive::ObjectTag> &tags)
{
    UndoController::instance()->pushIfExecutable(new DeleteObjectFolderCommand(tags));
}

QString ObjectFolderStrategy::folderName(Archive::ObjectId folderId) const
{
    return Vesk::objectFolderName(qint32(folderId));
}

Qt::DropAction startDrag(QWidget *source, QMimeData *data)
{
    // The drag is not deleted here: Qt disposes of it once the drag is over, and the mime data
    // goes with it. The caller must not delete either.
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}

} // namespace VeskMediaLibrary

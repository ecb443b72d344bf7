/*
 * Builds the property command for a folder's name and hands it to the main undo stack, which owns
 * it from then on and runs it at once; a command that cannot execute is deleted here.
 */
#include "commands/folderrename.h"

#include "commands/propertyaccess.h"
#include "commands/setpropertycommand.h"
#include "commands/undocontroller.h"

#include <QUndoStack>

void pushFolderRename(qint32 folderId, const QString &name)
{
    auto *command = makeSetPropertyCommand(Archive::ObjectId(folderId), name, &PropertyAccess::folderName,
                                           &PropertyAccess::setFolderName, QT_TRANSLATE_NOOP("SetProperty", "Set Folder Name"),
                                           false, -1);
    if (command->canExecute())
        UndoController::instance()->stack()->push(command);
    else
        delete command;
}

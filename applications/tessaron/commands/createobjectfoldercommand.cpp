/*
 * Creates a folder below a given parent and keeps what is needed to remove and restore it in
 * m_folder. The parent id is there from construction, because canExecute looks it up; the folder
 * id is read from the same record once the first redo has succeeded.
 */
#include "commands/createobjectfoldercommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "commands/objectcreatedevent.h"
#include "lx_objects/objectfolder.h"
#include "model/capacitychecks.h"
#include "model/folderoperations.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

CreateObjectFolderCommand::CreateObjectFolderCommand(qint32 parentFolderId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "New Folder"), parent)
{
    m_folder.parentId = parentFolderId;
}

CreateObjectFolderCommand::~CreateObjectFolderCommand() = default;

bool CreateObjectFolderCommand::canExecute() const
{
    const Archive::ObjectPtr<ObjectFolder> parent =
        Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(m_folder.parentId), 0);
    // The capacity is checked only if the parent was found.
    return parent && VeskOperations::checkFolderCapacity(1);
}

void CreateObjectFolderCommand::doRedo()
{
    // A folder is created once; later redos restore the recorded one, so the id announced by
    // afterSuccess stays the one to use.
    if (state() == NeverExecuted)
        VeskOperations::createNewFolder(m_folder);
    else
        m_folder.restore();
}

void CreateObjectFolderCommand::doUndo()
{
    m_folder.remove();
}

void CreateObjectFolderCommand::afterSuccess()
{
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::ObjectFolder), Archive::ObjectId(m_folder.folderId)));
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}

/*
 * Renames a stored object folder by exchanging its name with m_name, so the same step serves redo
 * and undo. The folder is looked up by id on every call, and no pointer to it is kept between
 * calls.
 */
#include "commands/renameobjectfoldercommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "lx_objects/objectfolder.h"
#include "model/locationedits.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

RenameObjectFolderCommand::RenameObjectFolderCommand(qint32 folderId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Set Object Folder Name"), parent),
      m_folderId(folderId), m_name(QString(name).replace(QLatin1Char('\n'), QLatin1Char(' ')))
{
}

RenameObjectFolderCommand::~RenameObjectFolderCommand() = default;

bool RenameObjectFolderCommand::canExecute() const
{
    const Archive::ObjectPtr<ObjectFolder> folder =
        Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(m_folderId), 0);
    // A missing folder gives false. m_name is the requested name only until the first redo; after
    // that it holds the previous one.
    return folder && folder->name() != m_name;
}

void RenameObjectFolderCommand::doRedo()
{
    exchange();
}

void RenameObjectFolderCommand::doUndo()
{
    exchange();
}

void RenameObjectFolderCommand::exchange()
{
    ObjectFolder &folder = VeskOperations::Internal::editFolder(m_folderId);
    // The old name is copied before setName overwrites it; without the copy, undo would have
    // nothing to give back.
    const QString old = folder.name();
    folder.setName(m_name);
    m_name = old;
}

void RenameObjectFolderCommand::afterSuccess()
{
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}

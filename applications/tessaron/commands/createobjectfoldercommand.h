#pragma once

#include "commands/archivecommand.h"
#include "model/objectfolderundodata.h"

// Makes a folder named "New Folder" at the end of a folder's sub-folders.
class CreateObjectFolderCommand : public ArchiveCommand
{
public:
    explicit CreateObjectFolderCommand(qint32 parentFolderId, QUndoCommand *parent = nullptr);
    ~CreateObjectFolderCommand() override;

    // The parent exists and one more folder fits.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    VeskOperations::ObjectFolderUndoData m_folder;
};

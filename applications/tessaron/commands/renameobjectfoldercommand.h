#pragma once

#include "commands/archivecommand.h"

#include <QString>

// Gives a folder of the media library another name (line feeds become spaces). Redo and undo
// exchange the names.
class RenameObjectFolderCommand : public ArchiveCommand
{
public:
    RenameObjectFolderCommand(qint32 folderId, const QString &name, QUndoCommand *parent = nullptr);
    ~RenameObjectFolderCommand() override;

    // The folder exists and the name differs from its current one.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    void exchange();

    qint32 m_folderId;
    QString m_name;
};

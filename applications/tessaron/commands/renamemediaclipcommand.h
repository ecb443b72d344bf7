#pragma once

#include "commands/archivecommand.h"

#include <QString>

// Gives a media clip another name (line feeds become spaces). Redo and undo exchange the names.
class RenameMediaClipCommand : public ArchiveCommand
{
public:
    RenameMediaClipCommand(qint32 clipId, const QString &name, QUndoCommand *parent = nullptr);
    ~RenameMediaClipCommand() override;

    // The clip exists and the name differs from its current one.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    void exchange();

    qint32 m_clipId;
    QString m_name;
};

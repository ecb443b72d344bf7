#pragma once

#include "commands/archivecommand.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace VeskOperations {
class MediaClipUndoData;
}

// Imports media files as clips into a folder of the media library, from a position on (-1:
// appended). Only files that exist and that the media decoder opens are taken; the user is
// asked whether to go on when some are refused.
class ImportMediaClipCommand : public ArchiveCommand
{
public:
    ImportMediaClipCommand(const QStringList &paths, qint32 folderId, qint32 position, QUndoCommand *parent = nullptr);
    ~ImportMediaClipCommand() override;

    bool canExecute() const override;

    const QStringList &acceptedPaths() const { return m_accepted; }

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    QStringList m_paths;
    mutable QStringList m_accepted;
    qint32 m_folderId;
    qint32 m_position;
    std::vector<std::unique_ptr<VeskOperations::MediaClipUndoData>> m_clips;
};

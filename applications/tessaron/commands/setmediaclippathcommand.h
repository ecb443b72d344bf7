#pragma once

#include "commands/archivecommand.h"
#include "commands/mediacommandoperations.h"

#include <QString>

#include <vector>

// Points a media clip at another media file (relinking a missing one, or replacing its
// media). When the clip was missing and the user agrees, the other missing clips whose files
// lie in the new file's folder are relinked in the same step. Redo and undo exchange the
// references.
class SetMediaClipPathCommand : public ArchiveCommand
{
public:
    SetMediaClipPathCommand(qint32 clipId, const QString &path, QUndoCommand *parent = nullptr);
    ~SetMediaClipPathCommand() override;

    // May ask whether to go on with a clip in use, and whether to relink other missing clips.
    bool canExecute() const override;

    // The clips the command relinks, the first being the constructor's.
    std::vector<qint32> clipIds() const;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    // The question asked before a clip that playlists play gets another file, naming them.
    static QString inUseQuestion(qint32 clipId);
    struct Relink
    {
        qint32 clipId;
        MediaCommandOperations::ResourceEntry entry;
    };

    void searchMissingClips() const;
    void exchange();

    mutable std::vector<Relink> m_relinks;
};

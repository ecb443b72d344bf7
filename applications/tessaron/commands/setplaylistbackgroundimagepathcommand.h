#pragma once

#include "archivecommand.h"
#include "resourcereference.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QString>

#include <map>

// Gives the override buttons of the selected playlists a background image file, or takes theirs
// away (empty path). The file is registered in the location's resource store, which counts one
// playlist button use per playlist that shows it. Playlists without an image are left out of a
// removal. The first redo finds the file's uuid; later steps reuse it.
class SetPlaylistBackgroundImagePathCommand : public ArchiveCommand
{
public:
    SetPlaylistBackgroundImagePathCommand(const bitvector &selection, const QString &path,
                                          QUndoCommand *parent = nullptr);
    ~SetPlaylistBackgroundImagePathCommand() override;

    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    std::map<Archive::ObjectId, Vesk::ResourceReference> m_images;
};

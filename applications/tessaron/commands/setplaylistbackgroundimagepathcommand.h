#pragma once

#include "commands/setimagepathcommand.h"

// Gives the override buttons of the selected playlists a background image file, or takes theirs
// away (empty path), with one playlist button use per playlist that shows it.
class SetPlaylistBackgroundImagePathCommand : public SetImagePathCommand
{
public:
    SetPlaylistBackgroundImagePathCommand(const bitvector &selection, const QString &path,
                                          QUndoCommand *parent = nullptr);
    ~SetPlaylistBackgroundImagePathCommand() override;

protected:
    void setImage(Archive::ObjectBase &object, const Vesk::ResourceReference &image) override;
};

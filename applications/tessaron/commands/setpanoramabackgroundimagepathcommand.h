#pragma once

#include "commands/setimagepathcommand.h"

// Gives the selected panoramas a background image file, or takes theirs away (empty path), with
// one panorama background use per panorama that shows it.
class SetPanoramaBackgroundImagePathCommand : public SetImagePathCommand
{
public:
    SetPanoramaBackgroundImagePathCommand(const bitvector &selection, const QString &path,
                                          QUndoCommand *parent = nullptr);
    ~SetPanoramaBackgroundImagePathCommand() override;

protected:
    void setImage(Archive::ObjectBase &object, const Vesk::ResourceReference &image) override;
};

#pragma once

#include "commands/abstractsetpanoramasizecommand.h"

// Gives each selected panorama the size of its background image, never less than its content
// needs. A panorama whose image does not load is left out.
class SetPanoramaToBackgroundSizeCommand : public AbstractSetPanoramaSizeCommand
{
public:
    explicit SetPanoramaToBackgroundSizeCommand(const bitvector &selection, QUndoCommand *parent = nullptr);
    ~SetPanoramaToBackgroundSizeCommand() override;
};

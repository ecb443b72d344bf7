#pragma once

#include "commands/abstractsetpanoramasizecommand.h"

// Gives the selected panoramas a typed height, never less than their content needs. Typing
// several heights in a row for the same panoramas is one undo step.
class SetPanoramaHeightCommand : public AbstractSetPanoramaSizeCommand
{
public:
    SetPanoramaHeightCommand(const bitvector &selection, int height, QUndoCommand *parent = nullptr);
    ~SetPanoramaHeightCommand() override;

    int id() const override;
};

#pragma once

#include "commands/abstractsetpanoramasizecommand.h"

// Gives the selected panoramas a typed width, never less than their content needs. Typing
// several widths in a row for the same panoramas is one undo step.
class SetPanoramaWidthCommand : public AbstractSetPanoramaSizeCommand
{
public:
    SetPanoramaWidthCommand(const bitvector &selection, int width, QUndoCommand *parent = nullptr);
    ~SetPanoramaWidthCommand() override;

    int id() const override;
};

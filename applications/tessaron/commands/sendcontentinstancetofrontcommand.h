#pragma once

#include "commands/stackingordercommand.h"

// Puts the instances together above every other instance. Building one always takes a new front
// value, even when nothing changes.
class SendContentInstanceToFrontCommand : public StackingOrderCommand
{
public:
    explicit SendContentInstanceToFrontCommand(const std::set<Archive::ObjectId> &ids, QUndoCommand *parent = nullptr);
    ~SendContentInstanceToFrontCommand() override;
};

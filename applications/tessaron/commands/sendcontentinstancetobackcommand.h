#pragma once

#include "commands/stackingordercommand.h"

// Puts the instances together below every other instance: one new z order under the back value.
class SendContentInstanceToBackCommand : public StackingOrderCommand
{
public:
    explicit SendContentInstanceToBackCommand(const std::set<Archive::ObjectId> &ids, QUndoCommand *parent = nullptr);
    ~SendContentInstanceToBackCommand() override;
};

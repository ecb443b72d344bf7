#pragma once

#include "commands/archivecommand.h"

#include "archive/objectptr.h"

#include <map>
#include <set>

// Base of the send-to-back and send-to-front commands: the z order recorded per instance is
// exchanged with the stored one on every step.
class StackingOrderCommand : public ArchiveCommand
{
public:
    ~StackingOrderCommand() override;

    // Something was recorded.
    bool canExecute() const override;

protected:
    StackingOrderCommand(const QString &text, QUndoCommand *parent);

    // Records z for each instance of ids whose z order differs; true when any was recorded.
    bool record(const std::set<Archive::ObjectId> &ids, qint32 z);

    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    std::map<Archive::ObjectId, qint32> m_orders;
};

#pragma once

#include "commands/archivecommand.h"
#include "model/projectundodata.h"

#include <vector>

class bitvector;

// Takes imported projects out of the location with their content instances and those
// instances' media resources, and closes their databases. Undo opens the project files again
// and puts everything back under its ids.
class DeleteDraftelProjectsCommand : public ArchiveCommand
{
public:
    // selection: project ids; the stored ones among them are deleted, in ascending id order.
    explicit DeleteDraftelProjectsCommand(const bitvector &selection, QUndoCommand *parent = nullptr);
    ~DeleteDraftelProjectsCommand() override;

    // At least one stored project is listed.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    std::vector<VeskOperations::ProjectUndoData> m_records;
};

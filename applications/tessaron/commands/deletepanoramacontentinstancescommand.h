#pragma once

#include "commands/archivecommand.h"

#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <QList>

// Takes a selection of content instances of one panorama out of the location with their media
// resources; undo puts the very instances back under their ids.
class DeletePanoramaContentInstancesCommand : public ArchiveCommand
{
public:
    DeletePanoramaContentInstancesCommand(const bitvector &selection, qint32 panoramaId, QUndoCommand *parent = nullptr);
    ~DeletePanoramaContentInstancesCommand() override;

    // Refused when a selected instance is missing; instances of other panoramas are dropped,
    // and a selection left empty is refused.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    mutable bitvector m_selection;
    qint32 m_panoramaId;
    QList<Archive::ObjectPtr<>> m_saved;
};

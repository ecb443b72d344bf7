#pragma once

#include "commands/archivecommand.h"
#include "commands/removedpanorama.h"

#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <QList>
#include <vector>

// Takes panoramas out of the location with their content instances (and those instances' media
// resources) and their tabs, and clears the panorama reference of the playlists that named
// them. Undo puts every one of them back under its id, the tabs where they stood with the
// current tab as it was, and gives exactly those playlists their reference again.
class DeletePanoramasCommand : public ArchiveCommand
{
public:
    DeletePanoramasCommand(const bitvector &selection, QUndoCommand *parent = nullptr);
    explicit DeletePanoramasCommand(quint32 panoramaId, QUndoCommand *parent = nullptr);
    ~DeletePanoramasCommand() override;

    // Marks the content of the listed panoramas; refused when none is listed or one of them is
    // gone, so that a stale selection deletes nothing.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void addRecords();

    mutable bitvector m_contentIds;
    bitvector m_panoramaIds;
    QList<Archive::ObjectPtr<>> m_savedContent;
    std::vector<RemovedPanorama> m_removed;
    // The current panorama tab before the redo.
    qint32 m_currentTab = -1;
};

#pragma once

#include "commands/archivecommand.h"
#include "commands/removedpanorama.h"

#include "archive/objectptr.h"

#include <QList>

// Copies a panorama under a free copy name and the next number, with a copy of each of its
// content instances placed in front of all others, and opens the copy as the current tab. The
// copies keep their ids through undo and redo.
class DuplicatePanoramaCommand : public ArchiveCommand
{
public:
    explicit DuplicatePanoramaCommand(qint32 panoramaId, QUndoCommand *parent = nullptr);
    ~DuplicatePanoramaCommand() override;

    // Collects the source's content, then room for one panorama and for that many instances.
    // Refused when the source is gone.
    bool canExecute() const override;

    // The source until the first redo, the copy from then on.
    qint32 panoramaId() const { return m_panoramaId; }

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    void copyPanorama();

    qint32 m_panoramaId;
    mutable QList<qint32> m_sourceContentIds;
    QList<Archive::ObjectPtr<>> m_savedCopies;
    RemovedPanorama m_removed;
};

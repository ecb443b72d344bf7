#pragma once

#include "commands/archivecommand.h"

#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <QPoint>

#include <map>

// Moves a selection of content instances by an offset; each step exchanges the recorded
// positions with the stored ones and renews the instances' media resources. Moves of the same
// instances on one panorama with the same merge key merge, so a drag is one undo step; key -1
// never merges, and a gesture that draws a new key starts a new step.
class MovePanoramaContentsCommand : public ArchiveCommand
{
public:
    MovePanoramaContentsCommand(const bitvector &selection, const QPoint &offset, qint32 panoramaId,
                                QUndoCommand *parent = nullptr);
    MovePanoramaContentsCommand(const bitvector &selection, const QPoint &offset, qint32 panoramaId, int mergeKey,
                                QUndoCommand *parent = nullptr);
    // Moves each instance to its own position, as typed in a properties panel ("Move Content
    // Targets").
    MovePanoramaContentsCommand(const std::map<Archive::ObjectId, QPoint> &positions, qint32 panoramaId,
                                int mergeKey, QUndoCommand *parent = nullptr);
    ~MovePanoramaContentsCommand() override;

    // False when the selection held no instance, or one of them has gone since.
    bool canExecute() const override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    std::map<Archive::ObjectId, QPoint> m_positions;
    qint32 m_panoramaId;
    int m_mergeKey = 0;
};

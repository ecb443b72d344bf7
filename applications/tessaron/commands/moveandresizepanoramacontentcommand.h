#pragma once

#include "commands/archivecommand.h"

#include "utils/bitvector.h"

#include <QList>
#include <QRectF>

// Gives each selected content instance (ascending ids) the geometry of its rectangle; each step
// exchanges the rectangles with the stored geometry and renews the media resources. Resizes of
// an equal selection on one panorama with the same merge key merge (key -1 never merges).
class MoveAndResizePanoramaContentCommand : public ArchiveCommand
{
public:
    MoveAndResizePanoramaContentCommand(bitvector selection, const QList<QRectF> &rectangles, qint32 panoramaId,
                                        QUndoCommand *parent = nullptr);
    MoveAndResizePanoramaContentCommand(bitvector selection, const QList<QRectF> &rectangles, qint32 panoramaId,
                                        int mergeKey, QUndoCommand *parent = nullptr);
    ~MoveAndResizePanoramaContentCommand() override;

    // One rectangle per selected instance.
    bool canExecute() const override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    bitvector m_selection;
    QList<QRectF> m_rectangles;
    qint32 m_panoramaId;
    int m_mergeKey = 0;
};

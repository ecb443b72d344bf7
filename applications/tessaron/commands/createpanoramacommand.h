#pragma once

#include "commands/archivecommand.h"
#include "commands/removedpanorama.h"

#include <QSize>

// Makes a new panorama of a given size with the next panorama number and opens it as the
// current tab. Undo takes it out with its tab; redo puts the same panorama back.
class CreatePanoramaCommand : public ArchiveCommand
{
public:
    explicit CreatePanoramaCommand(const QSize &size, QUndoCommand *parent = nullptr);
    ~CreatePanoramaCommand() override;

    // Room for one more panorama; otherwise the capacity box.
    bool canExecute() const override;

    // -1 until the first redo.
    qint32 panoramaId() const { return m_removed.panoramaId; }

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    QSize m_size;
    RemovedPanorama m_removed;
};

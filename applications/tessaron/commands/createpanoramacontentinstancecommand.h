#pragma once

#include "commands/archivecommand.h"

#include "archive/objectptr.h"

#include <QPoint>
#include <QSize>

// Places one piece of content on a panorama at its native size, with a media resource for every
// media action of the playlists on that panorama. Content wider or taller than the panorama goes
// to 0 on that axis and the panorama grows to fit; undo gives the old size back.
class CreatePanoramaContentInstanceCommand : public ArchiveCommand
{
public:
    CreatePanoramaContentInstanceCommand(qint32 panoramaId, qint32 projectId, qint32 contentId, const QPoint &position,
                                         const QSize &nativeSize, quint8 kind, QUndoCommand *parent = nullptr);
    ~CreatePanoramaContentInstanceCommand() override;

    // The capacity for one instance, and room on the panorama (which may not pass the largest panorama side).
    bool canExecute() const override;

    Archive::ObjectId instanceId() const { return m_instanceId; }

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchangePanoramaSize();

    Archive::ObjectId m_instanceId = Archive::NoObject;
    qint32 m_panoramaId;
    qint32 m_projectId;
    qint32 m_contentId;
    mutable QPoint m_position;
    QSize m_size;
    quint8 m_kind;
    mutable QSize m_panoramaSize;
    Archive::ObjectPtr<> m_saved;
};

#pragma once

#include "commands/archivecommand.h"
#include "model/scheduleundodata.h"

#include <QDateTime>

// Makes a schedule of a playlist at a clicked or dropped time, lasting a number of seconds, and
// announces it on its first execution so that the views select it. Undo takes it out; redo puts
// the same schedule back under the same id.
class CreateScheduleCommand : public ArchiveCommand
{
public:
    CreateScheduleCommand(const QDateTime &start, qint32 durationSeconds, qint32 playlistId,
                          QUndoCommand *parent = nullptr);
    ~CreateScheduleCommand() override;

    // A playlist to start that is in the location (or none), then room for one more schedule;
    // otherwise the limit box.
    bool canExecute() const override;

    // -1 until the first redo.
    qint32 scheduleId() const { return m_undo.objectId; }

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    QDateTime m_start;
    qint32 m_durationSeconds;
    qint32 m_playlistId;
    VeskOperations::ScheduleUndoData m_undo;
};

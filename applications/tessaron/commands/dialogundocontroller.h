#pragma once

#include "model/playlist.h"
#include "model/schedule.h"

#include "archive/objectptr.h"
#include "archive/objecttag.h"

#include <QDateTime>
#include <QObject>

class DialogCommand;
class QAction;
class QUndoStack;


namespace VeskOperations {
class MediaCommandEvent;
}

// The private undo of the modal playlist and schedule editors. It owns the working copies of
// at most one playlist and one schedule (clones of the stored objects, or new objects under the
// id -8), a stack of dialog commands that edit them, and the counts of unsaved edits. The
// location is only touched by apply, which pushes one ApplyCommand on the main stack. Media
// commands run on the main stack while the dialog is open are mirrored here by
// relayMediaCommand. Lives as long as its dialog; GUI thread only.
class DialogUndoController : public QObject
{
    Q_OBJECT

public:
    static constexpr Archive::ObjectId NewObject = Archive::ObjectId(-8);

    explicit DialogUndoController(QObject *parent = nullptr);
    ~DialogUndoController() override;

    // Array 5 or 6; other arrays are ignored. Id -8 keeps the working copy as it is.
    void setEditedObject(const Archive::ObjectTag &tag);
    // False when the capacity test refused; the caller then does not open the dialog.
    bool newPlaylist();
    bool newSchedule(const QDateTime &start, int durationSeconds, bool withNewPlaylist);
    bool duplicatePlaylist(Archive::ObjectId id);
    bool duplicateSchedule(Archive::ObjectId id);
    void clearPlaylist();

    // Takes command: pushes it when it can execute, deletes it and answers false otherwise.
    bool push(DialogCommand *command);
    void notifyChange(Archive::ArrayId arrayId, bool undo);

    Archive::ConstObjectPtr<Vesk::Playlist> playlist() const;
    Archive::ConstObjectPtr<Vesk::Schedule> currentSchedule() const;
    Vesk::Playlist *editedPlaylist() const;
    Vesk::Schedule *editedSchedule() const;
    Archive::ObjectId editedPlaylistId() const { return m_playlistId; }
    Archive::ObjectId editedScheduleId() const { return m_scheduleId; }
    qint32 pendingPlaylistChanges() const { return m_playlistChanges; }
    qint32 pendingScheduleChanges() const { return m_scheduleChanges; }
    quint32 playlistNumber() const { return m_playlistNumber; }

    // Pushes the unsaved edits as one ApplyCommand. True when there was nothing to save or the
    // command succeeded; only then are the stack and the counts cleared, so a failed save still
    // shows unsaved work.
    bool apply();
    // apply, then fresh working copies that carry the new versions.
    bool applyAndReload();
    void discard();

    void relayMediaCommand(VeskOperations::MediaCommandEvent *event);
    // Clears the private stack once the running step has returned.
    void clearStackLater();

    QUndoStack *stack() const { return m_stack; }
    QAction *undoAction();
    QAction *redoAction();

Q_SIGNALS:
    void playlistChanged(const Archive::ConstObjectPtr<Vesk::Playlist> &playlist);
    void scheduleChanged(const Archive::ConstObjectPtr<Vesk::Schedule> &schedule);

private:
    void resetStack();

    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QUndoStack *m_stack;
    Archive::ObjectId m_playlistId = Archive::NoObject;
    Archive::ObjectPtr<Vesk::Playlist> m_playlist;
    qint32 m_playlistChanges = 0;
    Archive::ObjectId m_scheduleId = Archive::NoObject;
    Archive::ObjectPtr<Vesk::Schedule> m_schedule;
    qint32 m_scheduleChanges = 0;
    quint32 m_playlistNumber = 0;
};

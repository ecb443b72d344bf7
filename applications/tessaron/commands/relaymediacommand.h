#pragma once

#include "utils/bitvector.h"

#include <QUndoCommand>

#include <map>

class DialogUndoController;

// A media clip or folder command ran on the main stack while an editor dialog was open: this
// step of the dialog's stack steps the main stack along with it and, for the media actions of
// the playlist working copy that used a changed clip, takes the clip out (redo) and gives it
// back (undo). It steps the main stack only while that stack stands where this relay left it;
// otherwise (the media command fell off the main stack's limit) it changes nothing and the
// dialog's stack is cleared.
class RelayMediaCommand : public QUndoCommand
{
public:
    RelayMediaCommand(DialogUndoController *controller, const bitvector &mediaClipIds);
    ~RelayMediaCommand() override;

    void undo() override;
    void redo() override;

    bool hasActions() const { return !m_clips.empty(); }

private:
    bool mainStackIsWhereLeft(bool forUndo) const;
    void swapClips(bool undo);

    DialogUndoController *m_controller;
    // Play action id -> the clip it gives back (-1 while the action holds its own).
    std::map<qint32, qint32> m_clips;
    // Where the media command sits on the main stack, and the command itself.
    int m_mediaIndex = -1;
    const QUndoCommand *m_mediaCommand = nullptr;
    bool m_pushed = false;
};

#pragma once

#include "model/playaction.h"
#include "playlists/playlistrowcontext.h"

#include "gui_kit/reorderablewidget.h"

class DialogUndoController;
class PlaylistEditor;
class QLabel;
class QToolButton;

// One play-action row of a playlist section editor: a drag handle on the left, the action's
// icon and summary, and a remove button on the right. The row edits nothing itself: removing
// places a command for its position, and the editor rebuilds the rows from the playlist.
//
// The handle and the remove button let the mouse through to the row, so that the editor's
// event filter decides what a press on them does (drag, duplicate or remove).
class PlaylistItemEditorWidget : public ReorderableWidget
{
public:
    PlaylistItemEditorWidget(PlaylistEditor *editor, const PlaylistRowContext &context);

    void setContext(DialogUndoController *controller);
    // The row shows the action at index of the section; action is the row's own copy.
    void setAction(qint32 playlistId, qint32 section, qint32 index, Vesk::PlayActionPtr action);
    const Vesk::PlayAction *action() const { return m_action.get(); }
    qint32 index() const { return m_index; }

    // Places the removal of the row's action: on the dialog's stack inside an editor dialog,
    // otherwise on the main stack. Answers whether a command was pushed.
    bool removeAction();

    // In row coordinates.
    QRect handleGeometry() const;
    QRect removeButtonGeometry() const;

    void requestFocus();
    // Tab moves from previous's last control to this row's first.
    void chainTabOrder(PlaylistItemEditorWidget *previous);
    void setHandleCursor(Qt::CursorShape shape);

private:
    QString summary() const;

    PlaylistRowContext m_rowContext;
    DialogUndoController *m_controller = nullptr;
    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    qint32 m_index = -1;
    Vesk::PlayActionPtr m_action;
    QLabel *m_handle;
    QLabel *m_icon;
    QLabel *m_text;
    QToolButton *m_remove;
};

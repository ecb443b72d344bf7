#pragma once

#include <QListView>

#include <memory>

class PlaylistEditorWidget;
class QMenu;

// The list of the location's playlists beside the schedule calendar, over the Schedule tab's
// sorted playlist list (role 257 gives a row's playlist id).
//
// It owns the playlist editor, which lives without a parent between edits: editPlaylist lends
// it to a modal UndoDialog with the dialog's own undo, and takes it back when the dialog ends.
// Every other change is one command on the main stack, pushed only when it can execute: the
// context menu creates, duplicates and removes playlists, and a drop of a playlist of this run
// moves it before or after the row it lands on in the user's playlist order (drops are offered
// only while the list is sorted by that order). Read only, the list offers no menu, no editing
// and takes no drops. Hosts pass the location's hooks and array changes to editor(), which
// resetEditor may replace. GUI thread only.
class PlaylistView : public QListView
{
    Q_OBJECT

public:
    explicit PlaylistView(QAbstractItemModel *model, QWidget *parent = nullptr);
    ~PlaylistView() override;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Opens the editor dialog on a stored playlist, or on a new one for -8 (nothing when the
    // location has no room for it: the capacity box has said so). Returns when the dialog ends.
    void editPlaylist(int playlistId);
    // A fresh editor in place of the current one, opened on the location when one is open.
    // Waits for the next call while a dialog shows the editor.
    void resetEditor();
    PlaylistEditorWidget *editor() const { return m_editor.get(); }

    // The context menu for a point of the viewport: null while read only or without a location;
    // owned by the caller.
    QMenu *createContextMenu(const QPoint &position);
    // The playlist a drop of mime would move: -1 while read only, and for a payload of another
    // generation, of no playlist, or of a playlist that is gone.
    qint32 droppedPlaylist(const QMimeData *mime) const;
    // Whether the row's playlist may go a place up (by -1) or down (by 1) in the user's order, as
    // a drop of it there would: only while the list shows that order.
    bool canMoveRow(int row, int by) const;
    // Moves it there, as the drop does: Ctrl+Up and Ctrl+Down on the row, its menu's Move Up
    // and Move Down, a reader's action. Answers whether a command was pushed.
    bool moveRow(int row, int by);
    // Puts the row's playlist on the clipboard as its drag carries it, for the calendar's Paste:
    // Ctrl+C on the row, its menu's Copy playlist, a reader's action. Nothing while read only.
    bool copyRow(int row);
    static QString copyText();
    static QString moveUpText();
    static QString moveDownText();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void onDoubleClicked(const QModelIndex &index);
    void endDropState();

    bool m_readOnly = false;
    // Set while a dialog holds the editor.
    bool m_editing = false;
    std::unique_ptr<PlaylistEditorWidget> m_editor;
};

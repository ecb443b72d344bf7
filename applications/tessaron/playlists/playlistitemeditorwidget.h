#pragma once

#include "gui_kit/reorderablewidget.h"
#include "model/playaction.h"
#include "playlists/playlistrowcontext.h"

#include <QPointer>

class AbstractPlaylistItemEditor;
class AutoRaiseComboBox;
class DialogUndoController;
class PlaylistEditor;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QStackedWidget;

// One play-action row of a playlist section editor: a drag handle, the kind combo, the editor of
// the action's kind and, while the mouse is over the row, a remove button painted in the last
// place of the layout. The row edits nothing itself: a new kind, a duplicate, a removal or a
// kind editor's edit becomes a command for its position (on the dialog's stack inside an editor
// dialog, otherwise on the main stack), and the editor rebuilds the rows from the playlist.
// The kind combo lists the palette's entries: another mode of a timeline action keeps its
// timeline's number and name, any other choice makes the new kind's default action.
//
// The handle and the remove button's place let the mouse through to the row, so that the
// editor's event filter decides what a press on them does (drag, duplicate or remove).
class PlaylistItemEditorWidget : public ReorderableWidget
{
    Q_OBJECT

public:
    PlaylistItemEditorWidget(PlaylistEditor *editor, const PlaylistRowContext &context);
    ~PlaylistItemEditorWidget() override;

    void setContext(DialogUndoController *controller);
    // The row shows the action at index of the section; action is the row's own copy, or null
    // to read it from the playlist.
    void load(qint32 playlistId, qint32 section, qint32 index, Vesk::PlayActionPtr action);
    const Vesk::PlayAction *action() const { return m_action.get(); }
    qint32 index() const { return m_index; }

    // Places the removal of the row's action. Answers whether a command was pushed.
    bool removeAction();
    // Places a copy of the row's action before it. Answers whether a command was pushed.
    bool duplicateAction();
    // Moves the row's action one place up (by -1) or down (by 1), as a drag of the row there
    // does, the focus going with it: Ctrl+Up and Ctrl+Down in the row, its menu, a reader's
    // action. Answers whether a command was pushed.
    bool moveAction(int by);
    bool canMoveAction(int by) const;

    // In row coordinates.
    QRect handleGeometry() const;
    QRect removeButtonGeometry() const;

    void requestFocus();
    // Tab moves from previous's last control to this row's kind combo.
    void chainTabOrder(PlaylistItemEditorWidget *previous);
    void setHandleCursor(Qt::CursorShape shape);

    AutoRaiseComboBox *typeEdit() const { return m_typeEdit; }
    AbstractPlaylistItemEditor *kindEditor() const { return m_editor; }
    // The context menu's entries, in order.
    static QString duplicateActionText();
    static QString deleteActionText();
    static QString moveUpText();
    static QString moveDownText();
    static QKeySequence moveKey(int by);

protected:
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void reloadAction();
    void refreshType();
    void refreshEditor();
    void onTypeChanged(int index);
    AbstractPlaylistItemEditor *makeEditor(int kind) const;
    QWidget *lastTabWidget() const;

    PlaylistRowContext m_rowContext;
    QPointer<DialogUndoController> m_controller;
    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    qint32 m_index = -1;
    Vesk::PlayActionPtr m_action;
    AbstractPlaylistItemEditor *m_editor = nullptr;
    int m_hover = 2;
    QHBoxLayout *m_layout;
    QLabel *m_handle;
    AutoRaiseComboBox *m_typeEdit;
    QStackedWidget *m_editorStack;
    QWidget *m_emptyWidget;
    QSpacerItem *m_removePlace;
};

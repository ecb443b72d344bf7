#pragma once

#include "model/playaction.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DialogUndoController;

// The editor of the values of one play action, shown by a row of the playlist editor beside its
// kind combo. It holds the row's action (shared with the row) and never changes it: an edit
// copies the action, changes one field and places the copy in the playlist (commitAction). The
// row reloads the editor from the playlist when the change comes back, with the editing
// widget's signals blocked, so reloading never makes an edit. Both stacks take the edit as a
// replacement of the whole action (CommitEditedPlayActionsDCommand in a dialog,
// ReplacePlayActionOperation on the main stack), so an edit outside a dialog can change all that
// one inside can.
class AbstractPlaylistItemEditor : public QWidget
{
public:
    explicit AbstractPlaylistItemEditor(QWidget *parent = nullptr);
    ~AbstractPlaylistItemEditor() override;

    virtual Vesk::PlayAction::Kind kind() const = 0;
    virtual void focusEditor();
    // Continues the row's tab chain after previous; answers the last widget of this editor.
    virtual QWidget *chainTabOrder(QWidget *previous);
    // Shows the held action in the editing widget.
    virtual void refresh() = 0;

    void load(qint32 playlistId, qint32 section, quint64 row, Vesk::PlayActionPtr action);
    void setUndoController(DialogUndoController *controller);

    // Places edited at the row: on the dialog's stack inside an editor dialog, otherwise on the
    // main stack. Answers whether a command was pushed.
    bool commitAction(const Vesk::PlayAction &edited, bool kindMayChange);

    qint32 playlistId() const { return m_playlistId; }
    qint32 section() const { return m_section; }
    quint64 row() const { return m_row; }
    const Vesk::PlayAction *action() const { return m_action.get(); }

protected:
    // A copy of the held action as T; null when there is none or it is of another class.
    template <class T>
    std::unique_ptr<T> editedCopy() const
    {
        std::unique_ptr<Vesk::PlayAction> copy(m_action ? m_action->clone() : nullptr);
        if (!dynamic_cast<T *>(copy.get()))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T *>(copy.release()));
    }

private:
    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    Vesk::PlayActionPtr m_action;
    quint64 m_row = 0;
    QPointer<DialogUndoController> m_controller;
};

#pragma once

#include "archive/objectptr.h"

#include <QUndoCommand>

class DialogUndoController;

// Base of the edits of an editor dialog's working copies, pushed on the dialog's own stack
// through DialogUndoController::push. A subclass edits the copy it gets from the controller
// and never touches the location; every step tells the controller, which counts unsaved edits.
class DialogCommand : public QUndoCommand
{
public:
    DialogCommand(DialogUndoController *controller, Archive::ArrayId arrayId, const QString &text,
                  QUndoCommand *parent = nullptr);
    ~DialogCommand() override;

    void undo() override;
    void redo() override;

    virtual bool canExecute() const;

    qint32 state() const { return m_state; }
    DialogUndoController *controller() const { return m_controller; }
    Archive::ArrayId arrayId() const { return m_arrayId; }

protected:
    virtual void doRedo() = 0;
    virtual void doUndo() = 0;

private:
    DialogUndoController *m_controller;
    qint32 m_state = 0;
    Archive::ArrayId m_arrayId;
};

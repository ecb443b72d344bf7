#pragma once

#include "commands/abstractoperation.h"
#include "commands/archivecommand.h"
#include "commands/dialogcommand.h"
#include "commands/playlistusageupdate.h"
#include "commands/setpropertycommand.h"
#include "commands/setpropertydialogcommand.h"
#include "commands/undocontroller.h"

#include <QUndoStack>

#include <memory>

// Runs one step of an operation on a stored object. A playlist's clip usage and media resources
// follow the step, since operations may add, remove or retype media actions.
template <typename T, typename Step>
void runOperationStep(const Archive::ObjectPtr<T> &object, Step step)
{
    step(object.get());
}

template <typename Step>
void runOperationStep(const Archive::ObjectPtr<Vesk::Playlist> &playlist, Step step)
{
    const Archive::ObjectPtr<Vesk::Playlist> before(playlist->clone());
    step(playlist.get());
    PlaylistUsageUpdate(playlist, before).run();
}

// Applies an operation to the stored object with the given id; the object is fetched anew at
// every step, so undo takes the edit back from its current version. Answers no merge
// identifier: every operation stays its own undo step.
template <typename T>
class ArchiveOperationCommand : public ArchiveCommand
{
public:
    ArchiveOperationCommand(qint32 objectId, AbstractOperation<T> *operation, QUndoCommand *parent = nullptr)
        : ArchiveCommand(operation->text(), parent), m_objectId(objectId), m_operation(operation)
    {
    }

    bool canExecute() const override
    {
        if (m_objectId < 0)
            return false;
        const Archive::ObjectPtr<T> object = Archive::findObject(array(), Archive::ObjectId(m_objectId), 0);
        return object && m_operation->canApply(object.get());
    }

    qint32 objectId() const { return m_objectId; }

protected:
    void doRedo() override
    {
        runOperationStep(edit(), [this](T *object) { m_operation->apply(object); });
    }
    void doUndo() override
    {
        runOperationStep(edit(), [this](T *object) { m_operation->unapply(object); });
    }

private:
    static constexpr int FindError = 12;

    static Archive::ArrayId array() { return propertyArray(static_cast<const T *>(nullptr)); }

    Archive::ObjectPtr<T> edit()
    {
        const Archive::ObjectPtr<T> object = Archive::editObject(array(), Archive::ObjectId(m_objectId), 0);
        if (!object)
            throw Archive::archive_exception(FindError, m_objectId, qint32(array()), 0);
        return object;
    }

    qint32 m_objectId;
    std::unique_ptr<AbstractOperation<T>> m_operation;
};

// Applies an operation to an editor dialog's working copy; its text is empty.
template <typename T>
class DialogOperationCommand : public DialogCommand
{
public:
    DialogOperationCommand(DialogUndoController *controller, AbstractOperation<T> *operation)
        : DialogCommand(controller, workingCopyArray(static_cast<const T *>(nullptr)), QString()),
          m_operation(operation)
    {
    }

    bool canExecute() const override
    {
        const T *object = copy();
        return object && m_operation->canApply(object);
    }

protected:
    void doRedo() override { m_operation->apply(copy()); }
    void doUndo() override { m_operation->unapply(copy()); }

private:
    T *copy() const { return workingCopy(controller(), static_cast<const T *>(nullptr)); }

    std::unique_ptr<AbstractOperation<T>> m_operation;
};

// Places an edit of the playlist or schedule objectId: on the dialog's stack when an editor
// dialog is given, otherwise on the main stack; an operation for no object (-1) outside a
// dialog is dropped. Takes the operation's ownership; answers whether a command was pushed.
template <typename T>
bool placeOperation(DialogUndoController *controller, qint32 objectId, AbstractOperation<T> *operation)
{
    if (controller)
        return controller->push(new DialogOperationCommand<T>(controller, operation));
    if (objectId == -1) {
        delete operation;
        return false;
    }
    std::unique_ptr<ArchiveCommand> command(new ArchiveOperationCommand<T>(objectId, operation));
    if (!command->canExecute())
        return false;
    UndoController::instance()->stack()->push(command.release());
    return true;
}

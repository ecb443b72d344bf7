/*
 * Runs a group of child commands as one step and rolls the step back when a child reports failure.
 * runChildren walks the children, failed reads each result by the child's dynamic type, and the
 * beforeExecute and afterExecute hooks enclose the run whether it succeeds or not. A nested group
 * leaves its failure in m_failed for the parent group to read; a group without a parent reports it
 * to UndoController.
 */
#include "commands/compoundcommand.h"

#include "commands/archivecommand.h"
#include "commands/undocontroller.h"

namespace {

QUndoCommand *childAt(const QUndoCommand *command, int index)
{
    // QUndoCommand hands its children out read-only; running them is still the parent's job.
    return const_cast<QUndoCommand *>(command->child(index));
}

bool failed(const QUndoCommand *command)
{
    if (const auto *archive = dynamic_cast<const ArchiveCommand *>(command))
        return archive->lastExecutionFailed();
    if (const auto *compound = dynamic_cast<const CompoundCommand *>(command))
        return compound->lastExecutionFailed();
    // Other command types offer no result to read, so they count as successful.
    return false;
}

} // namespace

CompoundCommand::CompoundCommand(const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), m_isChild(parent != nullptr)
{
}

CompoundCommand::~CompoundCommand() = default;

bool CompoundCommand::canExecute() const
{
    for (int i = 0; i < childCount(); ++i) {
        const auto *command = dynamic_cast<const ArchiveCommand *>(child(i));
        // Children that are not an ArchiveCommand, nested groups included, are not asked.
        if (command && !command->canExecute() && !command->isSkippable())
            return false;
    }
    return true;
}

void CompoundCommand::redo()
{
    const bool first = m_state == 0;
    beforeExecute();
    m_failed = !runChildren(true);
    afterExecute();
    m_state = 1;
    if (m_failed && !m_isChild)
        UndoController::keepFailureOffRecord(this, first);
}

void CompoundCommand::undo()
{
    beforeExecute();
    m_failed = !runChildren(false);
    afterExecute();
    m_state = 2;
    if (m_failed && !m_isChild)
        UndoController::keepFailureOffRecord(this, false);
}

void CompoundCommand::beforeExecute() {}

void CompoundCommand::afterExecute() {}

bool CompoundCommand::runChildren(bool forward)
{
    const int count = childCount();
    for (int n = 0; n < count; ++n) {
        // With three children, undo visits 2, 1, 0.
        const int i = forward ? n : count - 1 - n;
        QUndoCommand *command = childAt(this, i);
        forward ? command->redo() : command->undo();
        if (!failed(command))
            continue;
        // Take back what this step already did, newest first.
        for (int m = n - 1; m >= 0; --m) {
            // If an undo of three children fails at n = 1, m = 0 maps to child 2, which is redone;
            // the failed child itself is not called again.
            QUndoCommand *done = childAt(this, forward ? m : count - 1 - m);
            forward ? done->undo() : done->redo();
        }
        return false;
    }
    return true;
}

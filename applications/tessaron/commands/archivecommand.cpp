/*
 * Runs a command's redo and undo through one executor, which wraps the step in a transaction,
 * turns exceptions into a failed flag and calls the subclass and shell hooks around it. The state
 * is updated after the executor returns, so the step and its hooks still see what the command did
 * before.
 */
#include "commands/archivecommand.h"

#include "archive/archive_exception.h"
#include "archive/edittransaction.h"
#include "commands/clearundostackevent.h"
#include "commands/undocontroller.h"

#include <QCoreApplication>

#include <optional>

std::function<void(ArchiveCommand *)> ArchiveCommand::afterCommandHook;
std::function<void(ArchiveCommand *, const Archive::archive_exception &)> ArchiveCommand::archiveExceptionHook;
std::function<void(ArchiveCommand *)> ArchiveCommand::otherExceptionHook;

ArchiveCommand::ArchiveCommand(QUndoCommand *parent) : QUndoCommand(parent), m_isChild(parent != nullptr) {}

ArchiveCommand::ArchiveCommand(const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), m_isChild(parent != nullptr)
{
}

ArchiveCommand::~ArchiveCommand() = default;

void ArchiveCommand::undo()
{
    m_failed = !execute(&ArchiveCommand::doUndo);
    m_state = Undone;
    // A child does not touch the stack's record itself; its parent can read lastExecutionFailed.
    if (m_failed && !m_isChild)
        UndoController::keepFailureOffRecord(this, false);
}

void ArchiveCommand::redo()
{
    const bool first = m_state == NeverExecuted;
    m_failed = !execute(&ArchiveCommand::doRedo);
    m_state = Redone;
    // first was taken before m_state changed, because a failed first redo is handled differently
    // from a later failure.
    if (m_failed && !m_isChild)
        UndoController::keepFailureOffRecord(this, first);
}

// Takes ownership of event in both cases: Qt's queue deletes a posted one, and the other is
// deleted here.
void ArchiveCommand::postOnFirstExecution(QEvent *event) const
{
    if (m_state == NeverExecuted)
        QCoreApplication::postEvent(QCoreApplication::instance(), event);
    else
        delete event;
}

int ArchiveCommand::drawMergeId()
{
    // Starts at 0 and counts up, so it does not hand out -1, Qt's id for commands that never
    // merge. The counter is unguarded and relies on the GUI thread rule.
    static int next = 0;
    return next++;
}

bool ArchiveCommand::canExecute() const
{
    return true;
}

bool ArchiveCommand::isSkippable() const
{
    return false;
}

void ArchiveCommand::beforeExecute() {}

void ArchiveCommand::afterSuccess() {}

void ArchiveCommand::onFailure() {}

void ArchiveCommand::afterExecute() {}

bool ArchiveCommand::execute(void (ArchiveCommand::*step)())
{
    beforeExecute();
    m_failureReason.clear();
    bool failed = false;
    std::optional<Archive::archive_exception> archiveError;
    try {
        {
            // Leaving this scope without a commit aborts the thread's edit context.
            Archive::EditTransaction transaction(0);
            (this->*step)();
            transaction.commit();
        }
        afterSuccess();
        if (afterCommandHook)
            afterCommandHook(this);
    } catch (const Archive::archive_exception &e) {
        failed = true;
        // Copied out of the handler, so that onFailure and the report run after the transaction
        // has been unwound.
        archiveError = e;
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // The command puts things right before the user is told, and can say in its reason how
        // it left them; the box's event loop then meets a settled location.
        onFailure();
        // An archive error without an installed hook stays unreported rather than going to the
        // other hook, which has no exception to show.
        if (archiveError && archiveExceptionHook)
            archiveExceptionHook(this, *archiveError);
        else if (!archiveError && otherExceptionHook)
            otherExceptionHook(this);
    }
    afterExecute();
    return !failed;
}

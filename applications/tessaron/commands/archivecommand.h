#pragma once

#include <QString>
#include <QUndoCommand>

#include <functional>

class QEvent;

namespace Archive {
class archive_exception;
}

// Base of every undoable edit of the open location. Each redo and undo is one edit transaction
// on the default database: the subclass writes doRedo and doUndo, which find, edit, add and
// remove objects in the calling thread's edit context, and the executor here commits the whole
// change or rolls it back. A failure is reported once through the shell's hooks and never
// escapes into the undo stack. Callers ask canExecute once, push the command when it says true
// and delete it otherwise. A failed step stays off the record: a command whose first redo
// failed marks itself obsolete so that the stack drops it, and a later failed step empties the
// main stack once the step has returned (its neighbours no longer match the location). A child
// of a compound command leaves that to its parent. GUI thread only.
class ArchiveCommand : public QUndoCommand
{
public:
    // What the command last did.
    enum State : qint32 { NeverExecuted = 0, Redone = 1, Undone = 2 };

    explicit ArchiveCommand(QUndoCommand *parent = nullptr);
    ArchiveCommand(const QString &text, QUndoCommand *parent = nullptr);
    ~ArchiveCommand() override;

    void undo() override;
    void redo() override;

    // Capacity and validity tests; may show a message box, so it is asked once per command.
    virtual bool canExecute() const;
    // Whether a compound command may take this child although canExecute is false.
    virtual bool isSkippable() const;

    qint32 state() const { return m_state; }
    // Whether the last redo or undo failed.
    bool lastExecutionFailed() const { return m_failed; }
    // What the user is told of the last failed execution, beyond the command's name; empty when
    // the command knows nothing more than the exception it threw.
    QString failureReason() const { return m_failureReason; }

    // The next number of the process-wide merge counter (0, 1, 2, ...); a merging class draws
    // one on the first call of its id() and keeps it for the run.
    static int drawMergeId();

    // Installed by the application shell at start-up and cleared when it goes; unset is skipped.
    static std::function<void(ArchiveCommand *)> afterCommandHook;
    static std::function<void(ArchiveCommand *, const Archive::archive_exception &)> archiveExceptionHook;
    static std::function<void(ArchiveCommand *)> otherExceptionHook;

protected:
    virtual void doRedo() = 0;
    virtual void doUndo() = 0;
    // Outside the transaction: an exception from it leaves the executor unreported.
    virtual void beforeExecute();
    // After a successful commit.
    virtual void afterSuccess();
    // After a failed execution, outside any transaction, before it is reported (so a change of
    // failureReason() here is what the user reads).
    virtual void onFailure();
    // Last, after success and after failure.
    virtual void afterExecute();

    // Posts event to the application on the first execution only (afterSuccess with state 0),
    // and drops it otherwise.
    void postOnFirstExecution(QEvent *event) const;
    // Set by doRedo or doUndo before they throw; cleared when the next execution starts.
    void setFailureReason(const QString &reason) { m_failureReason = reason; }

private:
    bool execute(void (ArchiveCommand::*step)());

    qint32 m_state = NeverExecuted;
    bool m_failed = false;
    bool m_isChild;
    QString m_failureReason;
};

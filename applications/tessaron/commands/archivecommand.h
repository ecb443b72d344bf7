#pragma once

#include <QUndoCommand>

#include <functional>

namespace Archive {
class archive_exception;
}

// Base of every undoable edit of the open location. Each redo and undo is one edit transaction
// on the default database: the subclass writes doRedo and doUndo, which find, edit, add and
// remove objects in the calling thread's edit context, and the executor here commits the whole
// change or rolls it back. A failure is reported once through the shell's hooks and never
// escapes into the undo stack. Callers ask canExecute once, push the command when it says true
// and delete it otherwise. GUI thread only.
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
    // After a failed execution has been reported.
    virtual void onFailure();
    // Last, after success and after failure.
    virtual void afterExecute();

private:
    void execute(void (ArchiveCommand::*step)());

    qint32 m_state = NeverExecuted;
};

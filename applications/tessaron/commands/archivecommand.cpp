#include "archivecommand.h"

#include "archive/archive_exception.h"
#include "archive/edittransaction.h"

std::function<void(ArchiveCommand *)> ArchiveCommand::afterCommandHook;
std::function<void(ArchiveCommand *, const Archive::archive_exception &)> ArchiveCommand::archiveExceptionHook;
std::function<void(ArchiveCommand *)> ArchiveCommand::otherExceptionHook;

ArchiveCommand::ArchiveCommand(QUndoCommand *parent) : QUndoCommand(parent) {}

ArchiveCommand::ArchiveCommand(const QString &text, QUndoCommand *parent) : QUndoCommand(text, parent) {}

ArchiveCommand::~ArchiveCommand() = default;

void ArchiveCommand::undo()
{
    execute(&ArchiveCommand::doUndo);
    m_state = Undone;
}

void ArchiveCommand::redo()
{
    execute(&ArchiveCommand::doRedo);
    m_state = Redone;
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

void ArchiveCommand::execute(void (ArchiveCommand::*step)())
{
    beforeExecute();
    bool failed = false;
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
        if (archiveExceptionHook)
            archiveExceptionHook(this, e);
    } catch (...) {
        failed = true;
        if (otherExceptionHook)
            otherExceptionHook(this);
    }
    if (failed)
        onFailure();
    afterExecute();
}

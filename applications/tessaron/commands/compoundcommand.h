#pragma once

#include <QUndoCommand>

// Groups the commands made with it as parent into one entry of the undo stack. Each child runs
// its own store transaction, but the group is all or nothing: when a child fails, the children
// already run in that step are taken back in reverse order and the group counts as failed
// (and stays off the record as an ArchiveCommand does).
class CompoundCommand : public QUndoCommand
{
public:
    explicit CompoundCommand(const QString &text, QUndoCommand *parent = nullptr);
    ~CompoundCommand() override;

    void undo() override;
    void redo() override;

    // Every ArchiveCommand child can execute or may be skipped; stops at the first that fails.
    bool canExecute() const;

    qint32 state() const { return m_state; }
    bool lastExecutionFailed() const { return m_failed; }

protected:
    virtual void beforeExecute();
    virtual void afterExecute();

private:
    bool runChildren(bool forward);

    qint32 m_state = 0;
    bool m_failed = false;
    bool m_isChild;
};

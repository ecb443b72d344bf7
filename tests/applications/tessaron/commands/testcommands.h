#pragma once

// A command for the executor and stack tests: it adds a schedule on redo and removes it on
// undo, logs every step and hook, and fails where it is told to.

#include "commands/archivecommand.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"

#include "archive/archive.h"

#include <QStringList>

#include <functional>
#include <stdexcept>
#include <thread>

class ScheduleTestCommand : public ArchiveCommand
{
public:
    enum class Fault { None, StoreError, OtherError, CommitRefused, AfterSuccess };

    ScheduleTestCommand(QStringList &log, const QString &name, QUndoCommand *parent = nullptr)
        : ArchiveCommand(name, parent), m_log(log)
    {
    }

    bool canExecute() const override
    {
        m_log << QStringLiteral("can ") + text();
        return executable;
    }
    bool isSkippable() const override { return skippable; }

    Fault redoFault = Fault::None;
    Fault undoFault = Fault::None;
    bool executable = true;
    bool skippable = false;
    // Runs after a successful commit, before the after-command hook.
    std::function<void()> onSuccess;
    // The schedule a refused commit fights over.
    Archive::ObjectId contested = Archive::NoObject;
    Archive::ObjectId id = Archive::NoObject;

protected:
    void doRedo() override
    {
        m_log << QStringLiteral("redo %1 %2").arg(text()).arg(state());
        id = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::Schedule, id, Archive::ObjectPtr<>(new Vesk::Schedule), 0);
        fail(redoFault);
    }
    void doUndo() override
    {
        m_log << QStringLiteral("undo %1 %2").arg(text()).arg(state());
        const Archive::ObjectPtr<> stored = Archive::findObjectInContext(Vesk::ShowArray::Schedule, id, 0);
        if (!stored)
            throw Archive::archive_exception(12, qint32(id), qint32(Vesk::ShowArray::Schedule), 0);
        Archive::removeObject(Vesk::ShowArray::Schedule, stored, 0);
        fail(undoFault);
    }
    void afterSuccess() override
    {
        m_log << QStringLiteral("success %1 %2").arg(text()).arg(state());
        if (onSuccess)
            onSuccess();
        if (redoFault == Fault::AfterSuccess)
            throw std::runtime_error("after the commit");
    }
    void onFailure() override { m_log << QStringLiteral("failure ") + text(); }
    void afterExecute() override { m_log << QStringLiteral("after ") + text(); }

private:
    void fail(Fault fault)
    {
        switch (fault) {
        case Fault::StoreError:
            Archive::editObject(Archive::ArrayId(99), 0, 0); // no such array: store error 8
            break;
        case Fault::OtherError:
            throw std::runtime_error("broken");
        case Fault::CommitRefused: {
            // Another thread commits the contested schedule first, so this context's copy of
            // it is stale when it commits.
            Archive::ObjectPtr<Vesk::Schedule> mine = Archive::editObject(Vesk::ShowArray::Schedule, contested, 0);
            mine->setPlaylistId(9);
            std::thread other([this] {
                Archive::EditTransaction transaction(0);
                Archive::ObjectPtr<Vesk::Schedule> theirs = Archive::editObject(Vesk::ShowArray::Schedule, contested, 0);
                theirs->setPlaylistId(7);
                transaction.commit();
            });
            other.join();
            break;
        }
        case Fault::None:
        case Fault::AfterSuccess:
            break;
        }
    }

    QStringList &m_log;
};

Q_DECLARE_METATYPE(ScheduleTestCommand::Fault)

#include "commands/archivecommand.h"
#include "commands/undocontroller.h"
#include "model/capacitychecks.h"
#include "model/schedule.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "testcommands.h"

#include "recordingprompt.h"

#include "archive/archive.h"

#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace Vesk;

namespace {

enum class Setting { Plain, InsideNotification, NoHooks };

// Fails with a reason for the user while fail is set, and changes nothing.
class ReasonedCommand : public ArchiveCommand
{
public:
    ReasonedCommand() : ArchiveCommand(QStringLiteral("Reasoned")) {}
    bool fail = true;

protected:
    void doRedo() override
    {
        if (fail) {
            setFailureReason(QStringLiteral("the file is damaged"));
            throw std::runtime_error("failed");
        }
    }
    void doUndo() override {}
};

} // namespace

Q_DECLARE_METATYPE(Setting)

class tst_ArchiveCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void redoAndUndoCommitEachStep();
    void failures_data();
    void failures();
    void failedFirstRedoStaysOffTheStack();
    void laterFailedStepEmptiesTheStackAfterwards();
    void failedRedoAfterUndoIsNotAFirstExecution();
    void refusedCommandIsNotPushed();
    void failureReasonLastsOneExecution();

private:
    void installHooks();
    QStringList m_log;
    QStringList m_hooks;
};

void tst_ArchiveCommand::init()
{
    QCOMPARE(ShowDatabase::create(0), 0);
    ShowDatabase::ensureFixedObjects(0);
    m_log.clear();
    m_hooks.clear();
    installHooks();
}

void tst_ArchiveCommand::installHooks()
{
    ArchiveCommand::afterCommandHook = [this](ArchiveCommand *c) { m_hooks << QStringLiteral("done ") + c->text(); };
    ArchiveCommand::archiveExceptionHook = [this](ArchiveCommand *c, const Archive::archive_exception &e) {
        m_hooks << QStringLiteral("store %1 ").arg(e.code()) + c->text();
    };
    ArchiveCommand::otherExceptionHook = [this](ArchiveCommand *c) { m_hooks << QStringLiteral("other ") + c->text(); };
}

void tst_ArchiveCommand::cleanup()
{
    UndoController::instance()->clear();
    ArchiveCommand::afterCommandHook = nullptr;
    ArchiveCommand::archiveExceptionHook = nullptr;
    ArchiveCommand::otherExceptionHook = nullptr;
    if (Archive::databaseExists(0))
        Archive::deleteDatabase(0);
}

// Each step is one committed transaction; the first redo's hooks see state 0, later ones 2.
void tst_ArchiveCommand::redoAndUndoCommitEachStep()
{
    QUndoStack *stack = UndoController::instance()->stack();
    auto *command = new ScheduleTestCommand(m_log, QStringLiteral("Add"));
    stack->push(command);
    QCOMPARE(command->state(), qint32(ArchiveCommand::Redone));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
    stack->undo();
    QCOMPARE(command->state(), qint32(ArchiveCommand::Undone));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 0);
    stack->redo();
    stack->undo();
    stack->redo();
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
    QCOMPARE(m_log, (QStringList{"redo Add 0", "success Add 0", "after Add", "undo Add 1", "success Add 1", "after Add",
                                 "redo Add 2", "success Add 2", "after Add", "undo Add 1", "success Add 1", "after Add",
                                 "redo Add 2", "success Add 2", "after Add"}));
    QCOMPARE(m_hooks.size(), 5);
    QVERIFY(!command->lastExecutionFailed());
}

void tst_ArchiveCommand::failures_data()
{
    using Fault = ScheduleTestCommand::Fault;
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<int>("schedules");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("hooks");
    const QStringList failed{"redo Add 0", "failure Add", "after Add"};
    QTest::newRow("edit step throws the store's exception")
        << Fault::StoreError << Setting::Plain << 0 << failed << QStringList{"store 8 Add"};
    QTest::newRow("edit step throws something else")
        << Fault::OtherError << Setting::Plain << 0 << failed << QStringList{"other Add"};
    QTest::newRow("commit refused") << Fault::CommitRefused << Setting::Plain << 1 << failed
                                    << QStringList{"store 1 Add"};
    QTest::newRow("run inside a change notification")
        << Fault::None << Setting::InsideNotification << 1 << QStringList{"failure Add", "after Add"}
        << QStringList{"store 15 Add"};
    QTest::newRow("afterSuccess throws: the edit stays")
        << Fault::AfterSuccess << Setting::Plain << 1 << QStringList{"redo Add 0", "success Add 0", "failure Add", "after Add"}
        << QStringList{"other Add"};
    QTest::newRow("no hooks set") << Fault::StoreError << Setting::NoHooks << 0 << failed << QStringList();
}

// A failed step is reported once, through the hook of its exception, then onFailure and
// afterExecute run; the store keeps only what a commit made.
void tst_ArchiveCommand::failures()
{
    QFETCH(ScheduleTestCommand::Fault, fault);
    QFETCH(Setting, setting);
    QFETCH(int, schedules);
    QFETCH(QStringList, log);
    QFETCH(QStringList, hooks);
    if (setting == Setting::NoHooks) {
        ArchiveCommand::afterCommandHook = nullptr;
        ArchiveCommand::archiveExceptionHook = nullptr;
        ArchiveCommand::otherExceptionHook = nullptr;
    }
    ScheduleTestCommand command(m_log, QStringLiteral("Add"));
    command.redoFault = fault;
    if (fault == ScheduleTestCommand::Fault::CommitRefused) {
        {
            Archive::EditTransaction transaction(0);
            Archive::addObject(ShowArray::Schedule, command.contested, Archive::ObjectPtr<>(new Schedule), 0);
            transaction.commit();
        }
    }
    if (setting == Setting::InsideNotification) {
        Archive::ArrayTransponder transponder(ShowArray::Schedule, 0);
        connect(&transponder, &Archive::ArrayTransponder::arrayChanged, this, [&] { command.redo(); });
        Archive::EditTransaction transaction(0);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(ShowArray::Schedule, id, Archive::ObjectPtr<>(new Schedule), 0);
        transaction.commit();
    } else {
        command.redo();
    }
    QCOMPARE(command.state(), qint32(ArchiveCommand::Redone));
    QVERIFY(command.lastExecutionFailed());
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), schedules);
    if (fault == ScheduleTestCommand::Fault::CommitRefused) {
        const Archive::ObjectPtr<Schedule> contested = Archive::findObject(ShowArray::Schedule, command.contested, 0);
        QCOMPARE(contested->playlistId(), Archive::ObjectId(7));
    }
    QCOMPARE(m_log, log);
    QCOMPARE(m_hooks, hooks);
}

// The stack drops a command whose first redo failed, so the failure leaves no step to undo.
void tst_ArchiveCommand::failedFirstRedoStaysOffTheStack()
{
    QUndoStack *stack = UndoController::instance()->stack();
    stack->push(new ScheduleTestCommand(m_log, QStringLiteral("Good")));
    auto *bad = new ScheduleTestCommand(m_log, QStringLiteral("Bad"));
    bad->redoFault = ScheduleTestCommand::Fault::OtherError;
    stack->push(bad);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->undoText(), QStringLiteral("Good"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack->count(), 1);
}

// A failed undo leaves the location out of step with the commands around it: once the step
// has returned, the main stack is emptied.
void tst_ArchiveCommand::laterFailedStepEmptiesTheStackAfterwards()
{
    QUndoStack *stack = UndoController::instance()->stack();
    stack->push(new ScheduleTestCommand(m_log, QStringLiteral("First")));
    auto *second = new ScheduleTestCommand(m_log, QStringLiteral("Second"));
    second->undoFault = ScheduleTestCommand::Fault::StoreError;
    int countDuringStep = -1;
    second->onSuccess = [&] { countDuringStep = stack->count(); };
    stack->push(second);
    QCOMPARE(countDuringStep, 1); // not on the stack yet while its first redo runs
    stack->undo();
    QCOMPARE(m_hooks.last(), QStringLiteral("store 8 Second"));
    QCOMPARE(stack->count(), 2);
    QCoreApplication::sendPostedEvents(UndoController::instance());
    QCOMPARE(stack->count(), 0);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 2);
}

// A redo that fails after an undo is a later step, not a first execution: the command stays
// where it is (the stack is not told to drop it) and the whole history goes once the step has
// returned, since the commands above it may depend on what it no longer did.
void tst_ArchiveCommand::failedRedoAfterUndoIsNotAFirstExecution()
{
    QUndoStack *stack = UndoController::instance()->stack();
    stack->push(new ScheduleTestCommand(m_log, QStringLiteral("First")));
    auto *second = new ScheduleTestCommand(m_log, QStringLiteral("Second"));
    stack->push(second);
    stack->undo();
    QCOMPARE(stack->index(), 1);
    second->redoFault = ScheduleTestCommand::Fault::StoreError;
    stack->redo();
    QCOMPARE(m_hooks.last(), QStringLiteral("store 8 Second"));
    // Checked first: a command taken for a first execution is dropped, and deleted, by the stack.
    QCOMPARE(stack->count(), 2);
    QVERIFY(!second->isObsolete());
    QCoreApplication::sendPostedEvents(UndoController::instance());
    QCOMPARE(stack->count(), 0);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
}

// The pushing rule with a capacity check: a full schedule array shows the box and the command
// is deleted unpushed, leaving the location as it was.
void tst_ArchiveCommand::refusedCommandIsNotPushed()
{
    {
        Archive::EditTransaction transaction(0);
        for (int i = 0; i < 200; ++i) {
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(ShowArray::Schedule, id, Archive::ObjectPtr<>(new Schedule), 0);
        }
        transaction.commit();
    }
    RecordingPrompt prompt;
    QUndoStack *stack = UndoController::instance()->stack();
    if (VeskOperations::checkScheduleCapacity(nullptr))
        stack->push(new ScheduleTestCommand(m_log, QStringLiteral("Add")));
    QCOMPARE(stack->count(), 0);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("Schedule limit reached. This schedule will not be created."));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 200);
    QVERIFY(m_log.isEmpty());
}

// The hook of a failed execution sees the reason the command gave; the next execution starts
// without it.
void tst_ArchiveCommand::failureReasonLastsOneExecution()
{
    QStringList reasons;
    ArchiveCommand::otherExceptionHook = [&](ArchiveCommand *c) { reasons << c->failureReason(); };
    ReasonedCommand command;
    command.redo();
    QVERIFY(command.lastExecutionFailed());
    QCOMPARE(reasons, QStringList{QStringLiteral("the file is damaged")});
    QCOMPARE(command.failureReason(), QStringLiteral("the file is damaged"));
    command.fail = false;
    command.redo();
    QVERIFY(!command.lastExecutionFailed());
    QCOMPARE(command.failureReason(), QString());
}

QTEST_MAIN(tst_ArchiveCommand)
#include "tst_archivecommand.moc"

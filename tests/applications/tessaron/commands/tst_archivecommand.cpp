#include "archivecommand.h"
#include "capacitychecks.h"
#include "schedule.h"
#include "showdatabase.h"
#include "showdatabaselayout.h"
#include "undocontroller.h"

#include "../model/recordingprompt.h"

#include "archive/archive.h"

#include <QUndoStack>
#include <QtTest>

#include <stdexcept>

using namespace Vesk;

namespace {

// Adds a schedule on redo and removes it on undo; it fails where it is told to.
class AddScheduleTestCommand : public ArchiveCommand
{
public:
    enum class Fault { None, StoreError, OtherError, AfterCommit };

    explicit AddScheduleTestCommand(QStringList &log, Fault fault = Fault::None)
        : ArchiveCommand(QStringLiteral("Add Schedule")), m_log(log), m_fault(fault)
    {
    }

    bool canExecute() const override { return VeskOperations::checkScheduleCapacity(nullptr); }

    Archive::ObjectId id = Archive::NoObject;

protected:
    void doRedo() override
    {
        m_log << QStringLiteral("redo %1").arg(state());
        id = Archive::NoObject;
        Archive::addObject(ShowArray::Schedule, id, Archive::ObjectPtr<>(new Schedule), 0);
        if (m_fault == Fault::StoreError)
            Archive::editObject(Archive::ArrayId(99), 0, 0); // no such array
        if (m_fault == Fault::OtherError)
            throw std::runtime_error("broken");
    }
    void doUndo() override
    {
        m_log << QStringLiteral("undo %1").arg(state());
        Archive::removeObject(ShowArray::Schedule, Archive::findObjectInContext(ShowArray::Schedule, id, 0), 0);
    }
    void afterSuccess() override
    {
        m_log << QStringLiteral("success");
        if (m_fault == Fault::AfterCommit)
            throw std::runtime_error("after");
    }
    void onFailure() override { m_log << QStringLiteral("failure"); }
    void afterExecute() override { m_log << QStringLiteral("after"); }

private:
    QStringList &m_log;
    Fault m_fault;
};

} // namespace

Q_DECLARE_METATYPE(AddScheduleTestCommand::Fault)

class tst_ArchiveCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void redoAndUndoCommitEachStep();
    void failures_data();
    void failures();
    void refusedCommandIsNotPushed();
    void stackKeepsTwentyCommands();

private:
    QStringList m_log;
    QStringList m_hooks;
};

void tst_ArchiveCommand::init()
{
    QCOMPARE(ShowDatabase::create(0), 0);
    ShowDatabase::ensureFixedObjects(0);
    m_log.clear();
    m_hooks.clear();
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

void tst_ArchiveCommand::redoAndUndoCommitEachStep()
{
    QUndoStack *stack = UndoController::instance()->stack();
    auto *command = new AddScheduleTestCommand(m_log);
    QVERIFY(command->canExecute());
    stack->push(command);
    QCOMPARE(command->state(), qint32(ArchiveCommand::Redone));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
    stack->undo();
    QCOMPARE(command->state(), qint32(ArchiveCommand::Undone));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 0);
    stack->redo();
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
    QCOMPARE(m_log, (QStringList{"redo 0", "success", "after", "undo 1", "success", "after", "redo 2", "success", "after"}));
    QCOMPARE(m_hooks, (QStringList{"done Add Schedule", "done Add Schedule", "done Add Schedule"}));
}

void tst_ArchiveCommand::failures_data()
{
    QTest::addColumn<AddScheduleTestCommand::Fault>("fault");
    QTest::addColumn<int>("schedules");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("hooks");
    QTest::newRow("store error rolls back") << AddScheduleTestCommand::Fault::StoreError << 0
                                            << QStringList{"redo 0", "failure", "after"}
                                            << QStringList{"store 8 Add Schedule"};
    QTest::newRow("other error rolls back") << AddScheduleTestCommand::Fault::OtherError << 0
                                            << QStringList{"redo 0", "failure", "after"}
                                            << QStringList{"other Add Schedule"};
    QTest::newRow("error after the commit keeps the edit")
        << AddScheduleTestCommand::Fault::AfterCommit << 1 << QStringList{"redo 0", "success", "failure", "after"}
        << QStringList{"other Add Schedule"};
}

// A failed step is reported once, leaves the store as the commit left it, and still counts
// as executed.
void tst_ArchiveCommand::failures()
{
    QFETCH(AddScheduleTestCommand::Fault, fault);
    QFETCH(int, schedules);
    QFETCH(QStringList, log);
    QFETCH(QStringList, hooks);
    AddScheduleTestCommand command(m_log, fault);
    command.redo();
    QCOMPARE(command.state(), qint32(ArchiveCommand::Redone));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), schedules);
    QCOMPARE(m_log, log);
    QCOMPARE(m_hooks, hooks);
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
    auto command = std::make_unique<AddScheduleTestCommand>(m_log);
    if (command->canExecute())
        stack->push(command.release());
    QVERIFY(command);
    QCOMPARE(stack->count(), 0);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("Schedule limit reached. This schedule will not be created."));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 200);
    QVERIFY(m_log.isEmpty());
}

void tst_ArchiveCommand::stackKeepsTwentyCommands()
{
    QCOMPARE(UndoController::instance(), UndoController::instance());
    QUndoStack *stack = UndoController::instance()->stack();
    for (int i = 0; i < 21; ++i)
        stack->push(new AddScheduleTestCommand(m_log));
    QCOMPARE(stack->count(), 20);
    for (int i = 0; i < 20; ++i)
        stack->undo();
    QVERIFY(!stack->canUndo());
    // The first command fell off the stack, so its schedule stays.
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
}

QTEST_MAIN(tst_ArchiveCommand)
#include "tst_archivecommand.moc"

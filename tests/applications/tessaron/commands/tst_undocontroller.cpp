/*
 * Tests the shared undo stack of UndoController and the all-or-nothing behaviour of
 * CompoundCommand on database 0. The probe is ScheduleTestCommand: doing it adds a schedule,
 * undoing it removes one, and its steps are written to m_log, so effects are checked by counting
 * schedules and call order by reading the log. Posted events take effect when a test or cleanup()
 * delivers them, which lets a test look at the stack before and after.
 */
#include "commands/clearundostackevent.h"
#include "commands/compoundcommand.h"
#include "commands/undocontroller.h"
#include "model/showdatabase.h"
#include "testcommands.h"

#include <QAction>
#include <QUndoStack>
#include <QtTest>

using namespace Vesk;

class tst_UndoController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keepsTwentyCommands();
    void actions();
    void clearEventFromARunningCommand();
    void compoundTestsChildrenInOrder_data();
    void compoundTestsChildrenInOrder();
    void compoundRunsForwardAndUndoesBackward();
    void compoundTakesBackAFailedRedo();
    void compoundTakesBackAFailedUndo();

private:
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    // Shared by the commands of a test, which append to it as they run. A test clears it to look
    // at one later step alone.
    QStringList m_log;
};

void tst_UndoController::init()
{
    QCOMPARE(ShowDatabase::create(0), 0);
    ShowDatabase::ensureFixedObjects(0);
    m_log.clear();
}

void tst_UndoController::cleanup()
{
    // The order matters: commands go first, then events still waiting are delivered, and the
    // database is deleted last, so that neither reaches the next test.
    UndoController::instance()->clear();
    QCoreApplication::sendPostedEvents();
    if (Archive::databaseExists(0))
        Archive::deleteDatabase(0);
}

void tst_UndoController::keepsTwentyCommands()
{
    QCOMPARE(UndoController::instance(), UndoController::instance());
    // 21 pushes on a stack that keeps 20: "Add 0" is dropped when "Add 20" arrives.
    for (int i = 0; i < 21; ++i)
        stack()->push(new ScheduleTestCommand(m_log, QStringLiteral("Add %1").arg(i)));
    QCOMPARE(stack()->count(), 20);
    for (int i = 0; i < 20; ++i)
        stack()->undo();
    QVERIFY(!stack()->canUndo());
    // The first command fell off the stack, so its schedule stays.
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 1);
}

void tst_UndoController::actions()
{
    QAction *undo = UndoController::instance()->undoAction();
    QAction *redo = UndoController::instance()->redoAction();
    // Asking again returns the same action, so menus and toolbars can share it.
    QCOMPARE(UndoController::instance()->undoAction(), undo);
    QCOMPARE(UndoController::instance()->redoAction(), redo);
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Z));
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_Y),
                                                     QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)}));
    stack()->push(new ScheduleTestCommand(m_log, QStringLiteral("Add Schedule")));
    stack()->undo();
    QVERIFY(redo->isEnabled());
    // Triggering the action has to move the stack itself, here from index 0 back to 1.
    redo->trigger();
    QCOMPARE(stack()->index(), 1);
}

// The command that asks for the clearing finishes its step first; the stack empties when the
// event arrives.
void tst_UndoController::clearEventFromARunningCommand()
{
    stack()->push(new ScheduleTestCommand(m_log, QStringLiteral("Before")));
    auto *command = new ScheduleTestCommand(m_log, QStringLiteral("Import"));
    // postEvent queues the event and takes ownership of it, so it must be allocated on the heap.
    // Sending it directly would empty the stack while this command is still running.
    command->onSuccess = [] { QCoreApplication::postEvent(UndoController::instance(), new ClearUndoStackEvent); };
    stack()->push(command);
    QCOMPARE(m_log.last(), QStringLiteral("after Import"));
    QCOMPARE(stack()->count(), 2);
    QCoreApplication::sendPostedEvents(UndoController::instance());
    QCOMPARE(stack()->count(), 0);
    // Clearing drops the history without undoing it: both schedules stay.
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 2);
    QCOMPARE(ClearUndoStackEvent().type(), ClearUndoStackEvent::eventType());
}

void tst_UndoController::compoundTestsChildrenInOrder_data()
{
    QTest::addColumn<bool>("secondSkippable");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("second refuses: third never asked") << false << false << QStringList{"can A", "can B"};
    QTest::newRow("second refuses but may be skipped") << true << true << QStringList{"can A", "can B", "can C"};
}

void tst_UndoController::compoundTestsChildrenInOrder()
{
    QFETCH(bool, secondSkippable);
    QFETCH(bool, expected);
    QFETCH(QStringList, asked);
    // The group owns its children. It is released to the stack when it can run; otherwise it is
    // deleted here together with them.
    auto compound = std::make_unique<CompoundCommand>(QStringLiteral("Group"));
    new ScheduleTestCommand(m_log, QStringLiteral("A"), compound.get());
    auto *second = new ScheduleTestCommand(m_log, QStringLiteral("B"), compound.get());
    second->executable = false;
    second->skippable = secondSkippable;
    // A plain Qt command between the test commands: it leaves no entry in the log, and the group
    // has to cope with it.
    new QUndoCommand(QStringLiteral("plain"), compound.get());
    new ScheduleTestCommand(m_log, QStringLiteral("C"), compound.get());
    const bool can = compound->canExecute();
    QCOMPARE(can, expected);
    if (can)
        stack()->push(compound.release());
    QCOMPARE(stack()->count(), expected ? 1 : 0);
    // A successful push adds redo lines behind the questions, so just the beginning of the log is
    // compared.
    QCOMPARE(m_log.mid(0, asked.size()), asked);
}

void tst_UndoController::compoundRunsForwardAndUndoesBackward()
{
    auto *compound = new CompoundCommand(QStringLiteral("Group"));
    for (const char *name : {"A", "B", "C"})
        new ScheduleTestCommand(m_log, QString::fromLatin1(name), compound);
    stack()->push(compound);
    // State 1 means done and 2 undone. The number ending a log line is the state in which the
    // child was called: "redo A 0" is a first run, "undo A 1" takes it back, "redo A 2" would
    // repeat it.
    QCOMPARE(compound->state(), 1);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 3);
    m_log.clear();
    stack()->undo();
    QCOMPARE(compound->state(), 2);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 0);
    QStringList undone;
    // The log also has success and after lines between the undo lines; they are left out to show
    // the order C, B, A.
    for (const QString &line : qAsConst(m_log))
        if (line.startsWith(QLatin1String("undo")))
            undone << line;
    QCOMPARE(undone, (QStringList{"undo C 1", "undo B 1", "undo A 1"}));
}

// All or nothing: the first child is taken back, the third never runs, and the group stays off
// the stack.
void tst_UndoController::compoundTakesBackAFailedRedo()
{
    const auto before = Archive::objectCount(ShowArray::Schedule, 0);
    auto *compound = new CompoundCommand(QStringLiteral("Group"));
    new ScheduleTestCommand(m_log, QStringLiteral("A"), compound);
    auto *second = new ScheduleTestCommand(m_log, QStringLiteral("B"), compound);
    // A runs, B fails, and A is undone from state 1. The log therefore ends with A's lines and has
    // none for C.
    second->redoFault = ScheduleTestCommand::Fault::StoreError;
    new ScheduleTestCommand(m_log, QStringLiteral("C"), compound);
    stack()->push(compound);
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), before);
    QCOMPARE(m_log, (QStringList{"redo A 0", "success A 0", "after A", "redo B 0", "failure B", "after B", "undo A 1",
                                 "success A 1", "after A"}));
    QCoreApplication::sendPostedEvents(UndoController::instance());
}

void tst_UndoController::compoundTakesBackAFailedUndo()
{
    stack()->push(new ScheduleTestCommand(m_log, QStringLiteral("Before")));
    auto *compound = new CompoundCommand(QStringLiteral("Group"));
    auto *first = new ScheduleTestCommand(m_log, QStringLiteral("A"), compound);
    // Undo starts at the back: B is undone, A fails, and B is redone from state 2. With "Before"
    // this leaves three schedules, as if the undo had not been tried.
    first->undoFault = ScheduleTestCommand::Fault::OtherError;
    new ScheduleTestCommand(m_log, QStringLiteral("B"), compound);
    stack()->push(compound);
    m_log.clear();
    stack()->undo();
    QVERIFY(compound->lastExecutionFailed());
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 3);
    QCOMPARE(m_log, (QStringList{"undo B 1", "success B 1", "after B", "undo A 1", "failure A", "after A", "redo B 2",
                                 "success B 2", "after B"}));
    // The group and "Before" are still on the stack, until the event posted by the failed undo is
    // delivered and empties it.
    QCOMPARE(stack()->count(), 2);
    QCoreApplication::sendPostedEvents(UndoController::instance());
    QCOMPARE(stack()->count(), 0);
}

QTEST_MAIN(tst_UndoController)
#include "tst_undocontroller.moc"

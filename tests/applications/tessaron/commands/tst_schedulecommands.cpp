#include "commands/addschedulecommand.h"
#include "commands/changescheduleendtypeop.h"
#include "commands/changescheduleexceptionop.h"
#include "commands/changeschedulerecurrenceop.h"
#include "commands/changeschedulestartdateop.h"
#include "commands/changeschedulestarttimeop.h"
#include "commands/changeschedulestarttypeop.h"
#include "commands/createschedulecommand.h"
#include "commands/deleteschedulecommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/movescheduleop.h"
#include "commands/objectcreatedevent.h"
#include "commands/operationcommand.h"
#include "commands/setscheduleplaylistcommand.h"
#include "commands/undocontroller.h"
#include "showfixture.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"

#include "archive/editing.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using Push = std::function<bool(const ShowFixture &)>;
using Prepare = std::function<void(Schedule &)>;
using MakeOp = std::function<AbstractOperation<Schedule> *()>;
using Spoil = std::function<void(const ShowFixture &)>;
using Make = std::function<ArchiveCommand *(const ShowFixture &)>;

// The fixture's schedule starts on this day at 9:00 and lasts 60 s.
const QDate Day(2026, 3, 1);

QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), Qt::UTC);
}

Archive::ObjectPtr<Schedule> schedule(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Schedule, id, 0);
}

void editSchedule(Archive::ObjectId id, const Prepare &f)
{
    ShowTest::edit([&] { f(*Archive::ObjectPtr<Schedule>(Archive::editObject(ShowArray::Schedule, id, 0))); });
}

bool usesPlaylist(Archive::ObjectId playlist, Archive::ObjectId scheduleId)
{
    const bitvector set = VeskOperations::schedulesUsingPlaylist(qint32(playlist));
    return scheduleId < set.size() && set.test(scheduleId);
}

bool placeOn(const ShowFixture &show, AbstractOperation<Schedule> *operation)
{
    return placeOperation<Schedule>(nullptr, qint32(show.schedule), operation);
}

void fillSchedules()
{
    const qint64 free = Archive::arrayCapacity(ShowArray::Schedule, 0) - Archive::objectCount(ShowArray::Schedule, 0);
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free; ++i)
            ShowTest::add(ShowArray::Schedule, new Schedule);
    });
}

void removeSchedule(Archive::ObjectId id)
{
    ShowTest::edit([&] { Archive::removeObject(ShowArray::Schedule, schedule(id), 0); });
}

Archive::ObjectPtr<Schedule> copyAt(Archive::ObjectId id, const QDate &date)
{
    Archive::ObjectPtr<Schedule> copy(schedule(id)->clone());
    copy->setStartDate(date);
    return copy;
}

void repeatWeekly(Schedule &s)
{
    s.setRecurrence(ScheduleRecurrence::weekly(0x7f));
    s.setUntilDate(Day.addDays(30));
    s.setExceptionDates({Day.addDays(7)});
}

} // namespace

Q_DECLARE_METATYPE(Push)
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(MakeOp)
Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Vesk::ScheduleRecurrence)

class tst_ScheduleCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void texts_data();
    void texts();
    void createdScheduleIsAnnouncedOnce();
    void playlistDropMovesTheUsageBit();
    void fullScheduleArray_data();
    void fullScheduleArray();
    void failedFirstExecution_data();
    void failedFirstExecution();
    void missingTargetCannotExecute_data();
    void missingTargetCannotExecute();
    void startPastFixedEnd_data();
    void startPastFixedEnd();
    void endTypes_data();
    void endTypes();
    void exceptions_data();
    void exceptions();
    void defaultUntil_data();
    void defaultUntil();
    void sameRecurrenceIsNotPushed();
    void moves_data();
    void moves();
    void mergeAnswers();
    void editsStayApart();
    void editorDialogStack();

private:
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

    ShowFixture m_show;
    QList<Archive::ObjectId> m_created;
};

bool tst_ScheduleCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == ObjectCreatedEvent::eventType()) {
        const auto *created = static_cast<ObjectCreatedEvent *>(event);
        if (created->arrayId() == int(ShowArray::Schedule))
            for (auto bit = created->objectIds().find_first(); bit != bitvector::npos;
                 bit = created->objectIds().find_next(bit))
                m_created << Archive::ObjectId(bit);
    }
    return QObject::eventFilter(watched, event);
}

void tst_ScheduleCommands::init()
{
    m_show.open();
    m_created.clear();
    QCoreApplication::instance()->installEventFilter(this);
}

void tst_ScheduleCommands::cleanup()
{
    QCoreApplication::instance()->removeEventFilter(this);
    ShowFixture::close();
}

void tst_ScheduleCommands::roundTrip_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Push>("push");
    const Prepare asBuilt = [](Schedule &) {};
    const auto op = [](const MakeOp &make) {
        return Push([make](const ShowFixture &show) { return placeOn(show, make()); });
    };
    QTest::newRow("add schedule") << asBuilt << Push([](const ShowFixture &show) {
        return ShowTest::pushIfExecutable(new AddScheduleCommand(copyAt(show.schedule, Day.addDays(2))));
    });
    QTest::newRow("create schedule") << asBuilt << Push([](const ShowFixture &show) {
        return ShowTest::pushIfExecutable(new CreateScheduleCommand(at(Day, 10), 600, qint32(show.playlistB)));
    });
    QTest::newRow("delete schedule") << asBuilt << Push([](const ShowFixture &show) {
        return ShowTest::pushIfExecutable(new DeleteScheduleCommand(qint32(show.schedule)));
    });
    QTest::newRow("set schedule playlist") << asBuilt << Push([](const ShowFixture &show) {
        return ShowTest::pushIfExecutable(new SetSchedulePlaylistCommand(qint32(show.schedule), qint32(show.playlistB)));
    });
    QTest::newRow("start date") << asBuilt << op([] { return new ChangeScheduleStartDateOp(Day.addDays(4)); });
    QTest::newRow("start time") << asBuilt << op([] { return new ChangeScheduleStartTimeOp(QTime(11, 0)); });
    QTest::newRow("start to astronomical")
        << asBuilt << op([] { return new ChangeScheduleStartTypeOp(Schedule::AstroTime{Schedule::Sunset, 15}); });
    QTest::newRow("end to automatic") << asBuilt << op([] { return new ChangeScheduleEndTypeOp(); });
    QTest::newRow("exception") << Prepare(repeatWeekly)
                               << op([] { return new ChangeScheduleExceptionOp(Day.addDays(14), true); });
    QTest::newRow("recurrence")
        << asBuilt << op([] { return new ChangeScheduleRecurrenceOp(ScheduleRecurrence::weekly(0x01), true); });
    QTest::newRow("move") << asBuilt << op([] { return new MoveScheduleOp(at(Day.addDays(2), 12), true); });
}

void tst_ScheduleCommands::roundTrip()
{
    QFETCH(Prepare, prepare);
    QFETCH(Push, push);
    editSchedule(m_show.schedule, prepare);
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(m_show)); });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(stack()->count(), 1);
}

void tst_ScheduleCommands::texts_data()
{
    QTest::addColumn<MakeOp>("make");
    QTest::addColumn<QString>("text");
    QTest::newRow("start date") << MakeOp([] { return new ChangeScheduleStartDateOp(Day); })
                                << "Change schedule start date";
    QTest::newRow("start time") << MakeOp([] { return new ChangeScheduleStartTimeOp(QTime(8, 0)); })
                                << "Change schedule start";
    QTest::newRow("start type to time") << MakeOp([] { return new ChangeScheduleStartTypeOp(QTime(8, 0)); })
                                        << "Switch schedule start to time";
    QTest::newRow("start type to astro")
        << MakeOp([] { return new ChangeScheduleStartTypeOp(Schedule::AstroTime{Schedule::Sunrise, 0}); })
        << "Switch schedule start to astro";
    QTest::newRow("end to astro")
        << MakeOp([] { return new ChangeScheduleEndTypeOp(Schedule::AstroTime{Schedule::Sunset, 0}); })
        << "Switch schedule end to astro";
    QTest::newRow("end to time") << MakeOp([] { return new ChangeScheduleEndTypeOp(at(Day, 10)); })
                                 << "Switch schedule end to time";
    QTest::newRow("end to duration") << MakeOp([] { return new ChangeScheduleEndTypeOp(600u); })
                                     << "Switch schedule end to duration";
    QTest::newRow("end to auto") << MakeOp([] { return new ChangeScheduleEndTypeOp(); })
                                 << "Switch schedule end to auto";
    QTest::newRow("add exception") << MakeOp([] { return new ChangeScheduleExceptionOp(Day, true); })
                                   << "Add a schedule exception";
    QTest::newRow("remove exception") << MakeOp([] { return new ChangeScheduleExceptionOp(Day, false); })
                                      << "Remove a schedule exception";
    QTest::newRow("recurrence")
        << MakeOp([] { return new ChangeScheduleRecurrenceOp(ScheduleRecurrence::yearly(), true); })
        << "Change schedule recurrence";
    QTest::newRow("move") << MakeOp([] { return new MoveScheduleOp(at(Day, 10), true); }) << "Move Schedule";
}

void tst_ScheduleCommands::texts()
{
    QFETCH(MakeOp, make);
    QFETCH(QString, text);
    std::unique_ptr<AbstractOperation<Schedule>> operation(make());
    QCOMPARE(operation->text(), text);
}

// Redo brings back the same schedule without announcing it again; undo clears its usage bit.
void tst_ScheduleCommands::createdScheduleIsAnnouncedOnce()
{
    auto *command = new CreateScheduleCommand(at(Day, 10), 600, qint32(m_show.playlistB));
    QVERIFY(ShowTest::pushIfExecutable(command));
    const Archive::ObjectId id = Archive::ObjectId(command->scheduleId());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_created, QList<Archive::ObjectId>{id});
    QVERIFY(usesPlaylist(m_show.playlistB, id));
    stack()->undo();
    QVERIFY(!schedule(id));
    QVERIFY(!usesPlaylist(m_show.playlistB, id));
    stack()->redo();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_created.count(), 1);
    QVERIFY(usesPlaylist(m_show.playlistB, id));
    QCOMPARE(schedule(id)->startDateTime(), at(Day, 10));
    QCOMPARE(schedule(id)->durationSeconds(), 600u);
    QCOMPARE(schedule(id)->endMode(), quint8(Schedule::Duration));
}

void tst_ScheduleCommands::playlistDropMovesTheUsageBit()
{
    QVERIFY(ShowTest::pushIfExecutable(new SetSchedulePlaylistCommand(qint32(m_show.schedule), qint32(m_show.playlistB))));
    QCOMPARE(schedule(m_show.schedule)->playlistId(), m_show.playlistB);
    QVERIFY(!usesPlaylist(m_show.playlistA, m_show.schedule));
    QVERIFY(usesPlaylist(m_show.playlistB, m_show.schedule));
    stack()->undo();
    QCOMPARE(schedule(m_show.schedule)->playlistId(), m_show.playlistA);
    QVERIFY(usesPlaylist(m_show.playlistA, m_show.schedule));
    QVERIFY(!usesPlaylist(m_show.playlistB, m_show.schedule));
}

void tst_ScheduleCommands::fullScheduleArray_data()
{
    QTest::addColumn<Push>("push");
    QTest::newRow("create") << Push([](const ShowFixture &show) {
        return ShowTest::pushIfExecutable(new CreateScheduleCommand(at(Day, 10), 600, qint32(show.playlistA)));
    });
    QTest::newRow("duplicate") << Push([](const ShowFixture &show) {
        return ShowTest::pushIfExecutable(new AddScheduleCommand(copyAt(show.schedule, Day.addDays(1))));
    });
}

void tst_ScheduleCommands::fullScheduleArray()
{
    QFETCH(Push, push);
    RecordingPrompt prompt;
    fillSchedules();
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(!push(m_show));
    QCOMPARE(prompt.shown.count(), 1);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("Schedule limit reached. This schedule will not be created."));
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

// Each row: a command that could execute when asked, and a change of the location before its
// first redo that makes that redo fail. The failure leaves the location as it was and the
// stack without the command.
void tst_ScheduleCommands::failedFirstExecution_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<Spoil>("spoil");
    const Spoil fill = [](const ShowFixture &) { fillSchedules(); };
    const Spoil remove = [](const ShowFixture &show) { removeSchedule(show.schedule); };
    QTest::newRow("add into a full array") << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new AddScheduleCommand(copyAt(show.schedule, Day.addDays(1)));
    }) << fill;
    QTest::newRow("create into a full array") << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new CreateScheduleCommand(at(Day, 10), 600, qint32(show.playlistB));
    }) << fill;
    QTest::newRow("delete a deleted schedule") << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new DeleteScheduleCommand(qint32(show.schedule));
    }) << remove;
    QTest::newRow("operation on a deleted schedule") << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new ArchiveOperationCommand<Schedule>(qint32(show.schedule), new MoveScheduleOp(at(Day.addDays(2), 12), true));
    }) << remove;
}

void tst_ScheduleCommands::failedFirstExecution()
{
    QFETCH(Make, make);
    QFETCH(Spoil, spoil);
    std::unique_ptr<ArchiveCommand> command(make(m_show));
    QVERIFY(command->canExecute());
    spoil(m_show);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    stack()->push(command.release());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QVERIFY(m_created.isEmpty());
}

// A command built for a schedule or playlist that is not in the location says so before it is
// pushed, so nothing goes on the stack and no error is shown.
void tst_ScheduleCommands::missingTargetCannotExecute_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<Make>("make");
    const Spoil nothing = [](const ShowFixture &) {};
    const Spoil remove = [](const ShowFixture &show) { removeSchedule(show.schedule); };
    QTest::newRow("delete a deleted schedule") << remove << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new DeleteScheduleCommand(qint32(show.schedule));
    });
    QTest::newRow("delete a schedule never made") << nothing << Make([](const ShowFixture &) -> ArchiveCommand * {
        return new DeleteScheduleCommand(150);
    });
    QTest::newRow("playlist for a deleted schedule") << remove << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new SetSchedulePlaylistCommand(qint32(show.schedule), qint32(show.playlistB));
    });
    QTest::newRow("a new schedule for a missing playlist") << nothing << Make([](const ShowFixture &) -> ArchiveCommand * {
        return new CreateScheduleCommand(at(Day, 10), 600, 77);
    });
    QTest::newRow("a missing playlist for a schedule") << nothing << Make([](const ShowFixture &show) -> ArchiveCommand * {
        return new SetSchedulePlaylistCommand(qint32(show.schedule), 77);
    });
}

void tst_ScheduleCommands::missingTargetCannotExecute()
{
    QFETCH(Spoil, spoil);
    QFETCH(Make, make);
    spoil(m_show);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    std::unique_ptr<ArchiveCommand> command(make(m_show));
    QVERIFY(!command->canExecute());
    QVERIFY(!ShowTest::pushIfExecutable(command.release()));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_ScheduleCommands::startPastFixedEnd_data()
{
    QTest::addColumn<MakeOp>("make");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("time past a same-day end") << MakeOp([] { return new ChangeScheduleStartTimeOp(QTime(11, 0)); })
                                              << at(Day.addDays(1), 10);
    QTest::newRow("time before the end") << MakeOp([] { return new ChangeScheduleStartTimeOp(QTime(8, 0)); })
                                         << at(Day, 10);
    QTest::newRow("date past the end") << MakeOp([] { return new ChangeScheduleStartDateOp(Day.addDays(3)); })
                                       << at(Day.addDays(3), 10);
    // Sunset on the location's day is after 10:00.
    QTest::newRow("astronomical start type")
        << MakeOp([] { return new ChangeScheduleStartTypeOp(Schedule::AstroTime{Schedule::Sunset, 0}); })
        << at(Day.addDays(1), 10);
}

void tst_ScheduleCommands::startPastFixedEnd()
{
    QFETCH(MakeOp, make);
    QFETCH(QDateTime, end);
    editSchedule(m_show.schedule, [](Schedule &s) {
        s.setEndMode(Schedule::FixedEnd);
        s.setFixedEnd(at(Day, 10));
    });
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(placeOn(m_show, make()));
    QCOMPARE(schedule(m_show.schedule)->fixedEnd(), end);
    stack()->undo();
    QCOMPARE(schedule(m_show.schedule)->fixedEnd(), at(Day, 10));
    QCOMPARE(schedule(m_show.schedule)->startDateTime(), at(Day, 9));
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_ScheduleCommands::endTypes_data()
{
    QTest::addColumn<MakeOp>("make");
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<QDateTime>("fixedEnd");
    QTest::newRow("automatic") << MakeOp([] { return new ChangeScheduleEndTypeOp(); }) << 3 << 1800u << QDateTime();
    QTest::newRow("duration 0 is automatic") << MakeOp([] { return new ChangeScheduleEndTypeOp(0u); }) << 3 << 1800u
                                             << QDateTime();
    QTest::newRow("duration") << MakeOp([] { return new ChangeScheduleEndTypeOp(900u); }) << 0 << 900u << QDateTime();
    QTest::newRow("fixed") << MakeOp([] { return new ChangeScheduleEndTypeOp(at(Day, 11)); }) << 1 << 60u
                           << at(Day, 11);
    QTest::newRow("astronomical")
        << MakeOp([] { return new ChangeScheduleEndTypeOp(Schedule::AstroTime{Schedule::Sunset, -10}); }) << 2 << 60u
        << QDateTime();
}

// The fixture's schedule ends after 60 s; every switch comes back to exactly that.
void tst_ScheduleCommands::endTypes()
{
    QFETCH(MakeOp, make);
    QFETCH(int, mode);
    QFETCH(quint32, seconds);
    QFETCH(QDateTime, fixedEnd);
    QVERIFY(placeOn(m_show, make()));
    Archive::ObjectPtr<Schedule> s = schedule(m_show.schedule);
    QCOMPARE(int(s->endMode()), mode);
    QCOMPARE(s->durationSeconds(), seconds);
    QCOMPARE(s->fixedEnd(), fixedEnd);
    stack()->undo();
    s = schedule(m_show.schedule);
    QCOMPARE(int(s->endMode()), int(Schedule::Duration));
    QCOMPARE(s->durationSeconds(), 60u);
    QVERIFY(s->fixedEnd().isNull());
    stack()->redo();
    QCOMPARE(int(schedule(m_show.schedule)->endMode()), mode);
}

// The schedule repeats with the exception date Day + 7; each refused row breaks one rule.
void tst_ScheduleCommands::exceptions_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("add a new date") << Day.addDays(14) << true << true;
    QTest::newRow("remove a date there") << Day.addDays(7) << false << true;
    QTest::newRow("add a date already there") << Day.addDays(7) << true << false;
    QTest::newRow("remove an absent date") << Day.addDays(14) << false << false;
    QTest::newRow("add an invalid date") << QDate() << true << false;
}

void tst_ScheduleCommands::exceptions()
{
    QFETCH(QDate, date);
    QFETCH(bool, add);
    QFETCH(bool, accepted);
    editSchedule(m_show.schedule, repeatWeekly);
    const std::set<QDate> before = schedule(m_show.schedule)->exceptionDates();
    QCOMPARE(placeOn(m_show, new ChangeScheduleExceptionOp(date, add)), accepted);
    QCOMPARE(stack()->count(), accepted ? 1 : 0);
    if (!accepted) {
        QVERIFY(schedule(m_show.schedule)->exceptionDates() == before);
        return;
    }
    QCOMPARE(schedule(m_show.schedule)->exceptionDates().count(date) != 0, add);
    stack()->undo();
    QVERIFY(schedule(m_show.schedule)->exceptionDates() == before);
}

void tst_ScheduleCommands::defaultUntil_data()
{
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::addColumn<bool>("defaultUntil");
    QTest::addColumn<QDate>("until");
    QTest::newRow("every n days") << ScheduleRecurrence::everyNDays(2) << true << Day.addDays(7);
    QTest::newRow("weekly") << ScheduleRecurrence::weekly(0x01) << true << Day.addMonths(1);
    QTest::newRow("monthly by weekday") << ScheduleRecurrence::monthlyByWeekday(0x01, 0x01) << true
                                        << Day.addMonths(6);
    QTest::newRow("monthly on a day") << ScheduleRecurrence::monthlyOnDay(1) << true << Day.addMonths(6);
    QTest::newRow("yearly") << ScheduleRecurrence::yearly() << true << Day.addYears(5);
    QTest::newRow("weekly without default") << ScheduleRecurrence::weekly(0x01) << false << Day.addDays(1);
}

void tst_ScheduleCommands::defaultUntil()
{
    QFETCH(ScheduleRecurrence, recurrence);
    QFETCH(bool, defaultUntil);
    QFETCH(QDate, until);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(placeOn(m_show, new ChangeScheduleRecurrenceOp(recurrence, defaultUntil)));
    QCOMPARE(schedule(m_show.schedule)->untilDate(), until);
    QVERIFY(schedule(m_show.schedule)->recurrence() == recurrence);
    stack()->undo();
    QCOMPARE(schedule(m_show.schedule)->recurrence().kind, quint8(ScheduleRecurrence::None));
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    stack()->redo();
    QCOMPARE(schedule(m_show.schedule)->untilDate(), until);
}

void tst_ScheduleCommands::sameRecurrenceIsNotPushed()
{
    editSchedule(m_show.schedule, repeatWeekly);
    QVERIFY(!placeOn(m_show, new ChangeScheduleRecurrenceOp(ScheduleRecurrence::weekly(0x7f), true)));
    QCOMPARE(stack()->count(), 0);
}

void tst_ScheduleCommands::moves_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<bool>("moveEnd");
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<QDateTime>("fixedEnd");
    QTest::newRow("whole event with a fixed end") << Prepare([](Schedule &s) {
        s.setEndMode(Schedule::FixedEnd);
        s.setFixedEnd(at(Day, 10, 30));
    }) << at(Day.addDays(2), 12) << true << 0 << 5400u << QDateTime();
    QTest::newRow("start edge with a duration end")
        << Prepare([](Schedule &) {}) << at(Day, 8) << false << 1 << 60u << at(Day, 9, 1);
    // The end moves a day on after the start, and undo must bring it back.
    QTest::newRow("start edge past a fixed end") << Prepare([](Schedule &s) {
        s.setEndMode(Schedule::FixedEnd);
        s.setFixedEnd(at(Day, 10));
    }) << at(Day, 11) << false << 1 << 60u << at(Day.addDays(1), 10);
    QTest::newRow("start edge past a duration end")
        << Prepare([](Schedule &) {}) << at(Day, 11) << false << 1 << 60u << at(Day.addDays(1), 9, 1);
    QTest::newRow("whole event with a duration end")
        << Prepare([](Schedule &) {}) << at(Day.addDays(2), 12) << true << 0 << 60u << QDateTime();
    QTest::newRow("astronomical start") << Prepare([](Schedule &s) {
        s.setStart({Schedule::Sunset, 0});
        s.setStartTime(QTime());
    }) << at(Day.addDays(2), 12) << true << 0 << 60u << QDateTime();
}

void tst_ScheduleCommands::moves()
{
    QFETCH(Prepare, prepare);
    QFETCH(QDateTime, to);
    QFETCH(bool, moveEnd);
    QFETCH(int, mode);
    QFETCH(quint32, seconds);
    QFETCH(QDateTime, fixedEnd);
    editSchedule(m_show.schedule, prepare);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(placeOn(m_show, new MoveScheduleOp(to, moveEnd)));
    Archive::ObjectPtr<Schedule> s = schedule(m_show.schedule);
    QCOMPARE(s->startDate(), to.date());
    QCOMPARE(s->startTime(), to.time());
    QCOMPARE(s->start(), (Schedule::AstroTime{Schedule::ClockTime, 0}));
    QCOMPARE(int(s->endMode()), mode);
    QCOMPARE(s->durationSeconds(), seconds);
    QCOMPARE(s->fixedEnd(), fixedEnd);
    stack()->undo();
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    stack()->redo();
    s = schedule(m_show.schedule);
    QCOMPARE(s->startTime(), to.time());
    QCOMPARE(int(s->endMode()), mode);
    QCOMPARE(s->fixedEnd(), fixedEnd);
}

// The stacks never ask, but the answers are those of the classes: the four mergeable
// operations take another of exactly their class.
void tst_ScheduleCommands::mergeAnswers()
{
    ChangeScheduleStartTimeOp time(QTime(8, 0));
    ChangeScheduleStartTimeOp otherTime(QTime(9, 0));
    ChangeScheduleStartTypeOp type(QTime(8, 0));
    ChangeScheduleStartDateOp date(Day);
    ChangeScheduleStartDateOp otherDate(Day.addDays(1));
    ChangeScheduleEndTypeOp end;
    ChangeScheduleEndTypeOp otherEnd(60u);
    ChangeScheduleExceptionOp exception(Day, true);
    ChangeScheduleExceptionOp otherException(Day, true);
    QVERIFY(time.mergeWith(&otherTime));
    QVERIFY(!time.mergeWith(&type));
    QVERIFY(!type.mergeWith(&time));
    QVERIFY(date.mergeWith(&otherDate));
    QVERIFY(end.mergeWith(&otherEnd));
    QVERIFY(!end.mergeWith(&date));
    QVERIFY(!exception.mergeWith(&otherException));
}

// Nothing here merges: each edit is its own undo step.
void tst_ScheduleCommands::editsStayApart()
{
    QVERIFY(placeOn(m_show, new ChangeScheduleStartTimeOp(QTime(10, 0))));
    QVERIFY(placeOn(m_show, new ChangeScheduleStartTimeOp(QTime(11, 0))));
    QVERIFY(ShowTest::pushIfExecutable(new SetSchedulePlaylistCommand(qint32(m_show.schedule), qint32(m_show.playlistB))));
    QVERIFY(ShowTest::pushIfExecutable(new SetSchedulePlaylistCommand(qint32(m_show.schedule), qint32(m_show.playlistA))));
    QCOMPARE(stack()->count(), 4);
    stack()->undo();
    stack()->undo();
    stack()->undo();
    QCOMPARE(schedule(m_show.schedule)->startTime(), QTime(10, 0));
}

// The same operations edit an editor dialog's working copy and leave the location alone; the
// refusals hold there too.
void tst_ScheduleCommands::editorDialogStack()
{
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Schedule, m_show.schedule));
    const ShowSnapshot::Snapshot location = ShowSnapshot::take();
    QVERIFY(placeOperation<Schedule>(&controller, qint32(m_show.schedule), new ChangeScheduleEndTypeOp()));
    QCOMPARE(controller.editedSchedule()->endMode(), quint8(Schedule::Automatic));
    QVERIFY(!placeOperation<Schedule>(&controller, qint32(m_show.schedule), new ChangeScheduleExceptionOp(Day, false)));
    QCOMPARE(controller.stack()->count(), 1);
    controller.stack()->undo();
    QCOMPARE(controller.editedSchedule()->endMode(), quint8(Schedule::Duration));
    QCOMPARE(controller.editedSchedule()->durationSeconds(), 60u);
    QCOMPARE(ShowSnapshot::take().content(), location.content());
    QCOMPARE(stack()->count(), 0);
}

QTEST_MAIN(tst_ScheduleCommands)
#include "tst_schedulecommands.moc"

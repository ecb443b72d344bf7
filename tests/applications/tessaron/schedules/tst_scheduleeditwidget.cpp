/*
 * Tests the schedule form as a whole: which commands its fields push, and what it shows for a
 * given schedule. open() builds the form on the fixture's schedule, either on the main undo stack
 * or bound to a dialog controller with a stack of its own, and many tests run both ways. The test
 * then works the form's controls, reads the outcome through shown() and counts commands through
 * pushed(). Data rows carry functions that prepare the stored schedule, make one edit and check
 * the result. Later tests follow a whole dialog, in which the form remembers what was set on a
 * choice the user has left.
 */
#include "schedules/typeddateedit.h"
#include "schedules/typeddatetimeedit.h"
#include "gui_kit/typedtimeedit.h"
#include "schedules/astrotimeedit.h"
#include "schedules/datelistwidget.h"
#include "schedules/durationwidget.h"
#include "schedules/recurrencewidget.h"
#include "schedules/flagcheckboxes.h"
#include "schedules/scheduleeditwidget.h"

#include "../commands/showfixture.h"

#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shrinkwrappedstackedwidget.h"
#include "gui_kit/themeinstallation.h"
#include "model/delayplayaction.h"

#include "archive/editing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using Edit = std::function<void(ScheduleEditWidget &)>;
using Prepare = std::function<void(Schedule &)>;
using Check = std::function<bool(const Schedule &)>;

// The fixture's schedule starts on this day at 9:00, lasts 60 s and plays playlist A.
const QDate Day(2026, 3, 1);

// Times are built in UTC, like the fixed ends they are compared with, so the machine's time zone
// does not shift the results.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), Qt::UTC);
}

// Changes the stored schedule directly and not through the form. Call it before open(), or call
// refresh() on an open form to show the change.
void editStored(Archive::ObjectId id, const Prepare &prepare)
{
    ShowTest::edit([&] { prepare(*Archive::ObjectPtr<Schedule>(Archive::editObject(ShowArray::Schedule, id, 0))); });
}

// Field edits as the user makes them: through the editors' own controls, which signal.
void setDuration(ScheduleEditWidget &form, int seconds)
{
    // QTime wraps at midnight, so this works for lengths under a day. The days box is left alone:
    // 120 seconds simply sets 00:02:00.
    form.durationEdit()->timeEdit()->setTime(QTime(0, 0).addSecs(seconds));
}

// A click on a segment, as the user makes it.
void click(SegmentedControl *control, int segment)
{
    // The segment's rectangle depends on the control's layout, so callers show the form first. A
    // failed QCOMPARE leaves just this helper; the failure is recorded but the calling test runs
    // on.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(segment).center());
    QCOMPARE(control->currentIndex(), segment);
}

void typeInto(QAbstractSpinBox *field, const QString &text)
{
    // Selecting the whole text makes the typed keys replace it, and Return finishes the edit. The
    // text has to match the field's display format.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Event and offset are separate controls and signal separately. A control already at the wanted
// value stays silent, so with offset 0 on an untouched form this makes a single edit.
void setAstro(AstroTimeEdit *edit, quint8 event, int offset)
{
    edit->findChild<QComboBox *>()->setCurrentIndex(event);
    edit->findChild<QSpinBox *>()->setValue(offset);
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Check)

class tst_ScheduleEditWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fieldCommands_data();
    void fieldCommands();
    void nothingPushed_data();
    void nothingPushed();
    void durationEditsMergeStartDatesDoNot_data();
    void durationEditsMergeStartDatesDoNot();
    void automaticEndMatchesPlaylist_data();
    void automaticEndMatchesPlaylist();
    void descriptions_data();
    void descriptions();
    void showsSchedule();
    void endAfterMidnightKeepsStartTime();
    void endSwitchesKeepLength_data();
    void endSwitchesKeepLength();
    void chosenRecurrenceGetsDefaultEnd_data();
    void chosenRecurrenceGetsDefaultEnd();
    void dialogUndoShowsStartDate();
    void switchingTheStartBackRestoresIt();
    void switchingTheEndBackRestoresIt();
    void choosingARecurrenceAgainRestoresIt();

private:
    // The form on the fixture's schedule, bound to a dialog controller when dialog is set.
    void open(bool dialog);
    // In a dialog this is the working copy, which can differ from the stored schedule until the
    // dialog is accepted.
    const Schedule *shown() const { return m_form->schedule().get(); }
    // Commands on the stack the form pushes to.
    int pushed() const;
    // Must be called before other columns are added, because the rows stream the dialog flag
    // first.
    void addDialogColumn();

    ShowFixture m_show;
    // Declared before the form, which keeps a plain pointer to it and so has to be destroyed
    // first.
    std::unique_ptr<DialogUndoController> m_controller;
    std::unique_ptr<ScheduleEditWidget> m_form;
};

void tst_ScheduleEditWidget::initTestCase()
{
    // The typed dates rely on this locale, too: 20/03/2026 is read with the day first.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The form runs under the program's style, whose segmented controls and editors it sizes by.
    installTheme();
}

void tst_ScheduleEditWidget::init()
{
    m_show.open();
}

void tst_ScheduleEditWidget::cleanup()
{
    // The form goes before the controller it points to, and both go before the show is closed.
    m_form.reset();
    m_controller.reset();
    ShowFixture::close();
}

void tst_ScheduleEditWidget::open(bool dialog)
{
    m_form = std::make_unique<ScheduleEditWidget>();
    if (dialog) {
        // The controller is bound before the schedule is chosen, so the form already knows which
        // stack it works on when it loads.
        m_controller = std::make_unique<DialogUndoController>();
        m_form->setUndoController(m_controller.get());
    }
    m_form->setScheduleId(qint32(m_show.schedule));
}

int tst_ScheduleEditWidget::pushed() const
{
    // This is the stack's total, not the number pushed by the last edit. A new controller starts
    // at 0, but the main stack may hold earlier commands, so tests compare with a count taken
    // beforehand.
    return m_controller ? m_controller->stack()->count() : UndoController::instance()->stack()->count();
}

void tst_ScheduleEditWidget::addDialogColumn()
{
    QTest::addColumn<bool>("dialog");
}

void tst_ScheduleEditWidget::fieldCommands_data()
{
    addDialogColumn();
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("check");

    const Prepare asIs = [](Schedule &) {};
    // With an astronomical start the clock time is left invalid, as the form itself does when it
    // switches. The fixed end at 23:00 makes the end show "Time".
    const Prepare astroStartFixedEnd = [](Schedule &s) {
        s.setStart(Schedule::AstroTime{Schedule::Sunrise, 0});
        s.setStartTime(QTime());
        s.setEndMode(Schedule::FixedEnd);
        s.setFixedEnd(at(Day, 23));
    };
    // The until date and the exceptions belong to a repeating schedule; without a recurrence the
    // form hides these fields.
    const Prepare weekly = [](Schedule &s) { s.setRecurrence(ScheduleRecurrence::weekly(1)); };

    struct Row
    {
        const char *name;
        Prepare prepare;
        Edit edit;
        Check check;
    };
    // The start's segments are 0 for a clock time and 1 for an astronomical one. The end's are 0
    // for a duration, 1 for a date and time, 2 for an astronomical time and 3 for automatic.
    // Switching the end to 1 turns the fixture's 9:00 plus 60 s into a fixed end at 9:01.
    const Row rows[] = {
        {"start date", asIs, [](ScheduleEditWidget &f) { f.startDateEdit->setDate(Day.addDays(4)); },
         [](const Schedule &s) { return s.startDate() == Day.addDays(4); }},
        {"start time", asIs, [](ScheduleEditWidget &f) { f.startTimeEdit()->setTime(QTime(10, 30)); },
         [](const Schedule &s) { return s.startTime() == QTime(10, 30); }},
        {"start astronomical time", asIs, [](ScheduleEditWidget &f) { setAstro(f.startAstroEdit(), Schedule::Sunset, 0); },
         [](const Schedule &s) { return s.start() == Schedule::AstroTime{Schedule::Sunset, 0} && !s.startTime().isValid(); }},
        {"duration", asIs, [](ScheduleEditWidget &f) { setDuration(f, 120); },
         [](const Schedule &s) { return s.endMode() == Schedule::Duration && s.durationSeconds() == 120; }},
        {"end date-time", asIs, [](ScheduleEditWidget &f) { f.endDateTimeEdit()->setDateTime(at(Day, 11)); },
         [](const Schedule &s) { return s.endMode() == Schedule::FixedEnd && s.fixedEnd() == at(Day, 11); }},
        {"astronomical end", asIs, [](ScheduleEditWidget &f) { setAstro(f.endAstroEdit(), Schedule::CivilDusk, 0); },
         [](const Schedule &s) {
             return s.endMode() == Schedule::AstronomicalEnd && s.end() == Schedule::AstroTime{Schedule::CivilDusk, 0};
         }},
        {"until date", weekly, [](ScheduleEditWidget &f) { f.recurrenceEndEdit->setDate(Day.addDays(30)); },
         [](const Schedule &s) { return s.untilDate() == Day.addDays(30); }},
        {"start kind astro", asIs, [](ScheduleEditWidget &f) { f.startTypeEdit->setCurrentIndex(1); },
         [](const Schedule &s) { return s.start() == Schedule::AstroTime{Schedule::Sunrise, 0}; }},
        // The end shows "Time" on the start's day: the new clock time is still noon.
        {"start kind time", astroStartFixedEnd, [](ScheduleEditWidget &f) { f.startTypeEdit->setCurrentIndex(0); },
         [](const Schedule &s) { return s.start().event == Schedule::ClockTime && s.startTime() == QTime(12, 0); }},
        {"end kind time", asIs, [](ScheduleEditWidget &f) { f.endTypeEdit->setCurrentIndex(1); },
         [](const Schedule &s) { return s.endMode() == Schedule::FixedEnd && s.fixedEnd() == at(Day, 9, 1); }},
        {"end kind astro", asIs, [](ScheduleEditWidget &f) { f.endTypeEdit->setCurrentIndex(2); },
         [](const Schedule &s) {
             // The schedule had no astronomical end before, so the switch starts from sunset
             // without an offset.
             return s.endMode() == Schedule::AstronomicalEnd && s.end() == Schedule::AstroTime{Schedule::Sunset, 0};
         }},
        {"end kind auto", asIs, [](ScheduleEditWidget &f) { f.endTypeEdit->setCurrentIndex(3); },
         [](const Schedule &s) { return s.endMode() == Schedule::Automatic; }},
        {"recurrence", asIs,
         [](ScheduleEditWidget &f) {
             // Raises the editor's signal directly with a finished value, which tests the form's
             // handling apart from the editor's own controls.
             Q_EMIT f.recurrenceWidget->editingFinished(ScheduleRecurrence::everyNDays(3));
         },
         [](const Schedule &s) {
             // One command sets both parts: the rule and, as its default end, a date seven days
             // after the start, here 8 March.
             return s.recurrence() == ScheduleRecurrence::everyNDays(3) && s.untilDate() == Day.addDays(7);
         }},
        {"exception added", weekly, [](ScheduleEditWidget &f) { f.exceptionList()->requestChange(Day.addDays(7), true); },
         [](const Schedule &s) { return s.exceptionDates() == std::set<QDate>{Day.addDays(7)}; }},
    };
    for (const Row &row : rows) {
        // Runs the same edit once on the main stack and once in a dialog, since the two differ in
        // what is stored.
        for (const bool dialog : {false, true}) {
            QTest::newRow(qPrintable(QString("%1, %2").arg(row.name, dialog ? "dialog" : "main stack")))
                << dialog << row.prepare << row.edit << row.check;
        }
    }
}

void tst_ScheduleEditWidget::fieldCommands()
{
    QFETCH(bool, dialog);
    QFETCH(Prepare, prepare);
    QFETCH(Edit, edit);
    QFETCH(Check, check);
    // Comes before open(), so the form loads the prepared schedule and its controls start from it.
    editStored(m_show.schedule, prepare);
    open(dialog);
    // Taken after the form is open, so that the difference below covers the edit alone.
    const int mainBefore = UndoController::instance()->stack()->count();

    edit(*m_form);

    QCOMPARE(pushed(), dialog ? 1 : mainBefore + 1);
    if (dialog)
        QCOMPARE(UndoController::instance()->stack()->count(), mainBefore);
    QVERIFY(check(*shown()));
    // The stored schedule changes only outside a dialog.
    const Archive::ObjectPtr<Schedule> stored = Archive::findObject(ShowArray::Schedule, m_show.schedule, 0);
    // In a dialog the check must fail on the stored schedule. A new row therefore needs a check
    // that does not already hold before its edit.
    QCOMPARE(check(*stored), !dialog);
}

void tst_ScheduleEditWidget::nothingPushed_data()
{
    addDialogColumn();
    QTest::addColumn<qint32>("scheduleId");
    QTest::addColumn<Prepare>("unseen");
    QTest::addColumn<Edit>("edit");

    // A placeholder is needed because QTest builds the rows before init() opens the show, when the
    // real id is not yet known. It must differ from NoSchedule, which other rows use as an id.
    const qint32 fixture = -2; // stands for the fixture's schedule
    const Prepare none = [](Schedule &) {};
    struct Row
    {
        const char *name;
        qint32 id;
        Prepare unseen;
        Edit edit;
    };
    // The equal rows change the schedule behind the form's back and then type its new value.
    const Row rows[] = {
        {"equal start time", fixture, [](Schedule &s) { s.setStartTime(QTime(10, 30)); },
         [](ScheduleEditWidget &f) { f.startTimeEdit()->setTime(QTime(10, 30)); }},
        {"equal duration", fixture, [](Schedule &s) { s.setDurationSeconds(120); },
         [](ScheduleEditWidget &f) { setDuration(f, 120); }},
        {"equal until date", fixture, [](Schedule &s) { s.setUntilDate(Day.addDays(30)); },
         [](ScheduleEditWidget &f) { f.recurrenceEndEdit->setDate(Day.addDays(30)); }},
        {"typing a start time without a schedule", ScheduleEditWidget::NoSchedule, none,
         [](ScheduleEditWidget &f) { f.startTimeEdit()->setTime(QTime(10, 30)); }},
        {"switching the end without a schedule", ScheduleEditWidget::NoSchedule, none,
         [](ScheduleEditWidget &f) { f.endTypeEdit->setCurrentIndex(3); }},
        {"a refresh after every field changed", fixture,
         [](Schedule &s) {
             // Touches the start, end, recurrence, until date and exceptions together. refresh()
             // then sets many controls at once, and none of their change signals may end up as a
             // command.
             s.setStartDate(Day.addDays(1));
             s.setStart(Schedule::AstroTime{Schedule::Sunset, 5});
             s.setStartTime(QTime());
             s.setEndMode(Schedule::FixedEnd);
             s.setFixedEnd(at(Day.addDays(2), 3));
             s.setRecurrence(ScheduleRecurrence::monthlyOnDay(15));
             s.setUntilDate(Day.addDays(90));
             s.setExceptionDates({Day.addDays(45)});
         },
         [](ScheduleEditWidget &f) { f.refresh(); }},
    };
    for (const Row &row : rows) {
        for (const bool dialog : {false, true})
            QTest::newRow(qPrintable(QString("%1, %2").arg(row.name, dialog ? "dialog" : "main stack")))
                << dialog << row.id << row.unseen << row.edit;
    }
}

void tst_ScheduleEditWidget::nothingPushed()
{
    QFETCH(bool, dialog);
    QFETCH(qint32, scheduleId);
    QFETCH(Prepare, unseen);
    QFETCH(Edit, edit);
    open(dialog);
    // open() has already chosen the fixture's schedule, so just the rows with another id switch
    // here.
    if (scheduleId != -2)
        m_form->setScheduleId(scheduleId);
    // Without a schedule the controller has no working copy, and there is nothing to change. The
    // change comes after open() so that the form still shows the old value.
    if (dialog && m_controller->editedSchedule())
        unseen(*m_controller->editedSchedule());
    else if (!dialog)
        editStored(m_show.schedule, unseen);
    const int before = pushed();
    const int mainBefore = UndoController::instance()->stack()->count();

    // In the start time row the field shows 9:00 and is set to 10:30, so it does signal. The
    // schedule already holds 10:30, and the form must see that nothing is left to push.
    edit(*m_form);

    QCOMPARE(pushed(), before);
    QCOMPARE(UndoController::instance()->stack()->count(), mainBefore);
}

// Consecutive duration edits merge into one undo step, whereas start date edits stay separate.
void tst_ScheduleEditWidget::durationEditsMergeStartDatesDoNot_data()
{
    addDialogColumn();
    QTest::addColumn<bool>("duration");
    QTest::addColumn<int>("steps");
    for (const bool dialog : {false, true}) {
        const char *stack = dialog ? "dialog" : "main stack";
        QTest::newRow(qPrintable(QString("two durations, %1").arg(stack))) << dialog << true << 1;
        QTest::newRow(qPrintable(QString("two start dates, %1").arg(stack))) << dialog << false << 2;
    }
}

void tst_ScheduleEditWidget::durationEditsMergeStartDatesDoNot()
{
    QFETCH(bool, dialog);
    QFETCH(bool, duration);
    QFETCH(int, steps);
    open(dialog);
    QUndoStack *stack = dialog ? m_controller->stack() : UndoController::instance()->stack();
    const int before = stack->count();

    if (duration) {
        setDuration(*m_form, 120);
        // The second edit joins the first one's command, so the stack grows by one while the
        // schedule already holds 180 seconds.
        setDuration(*m_form, 180);
        QCOMPARE(shown()->durationSeconds(), 180u);
    } else {
        m_form->startDateEdit->setDate(Day.addDays(1));
        m_form->startDateEdit->setDate(Day.addDays(2));
        QCOMPARE(shown()->startDate(), Day.addDays(2));
    }
    QCOMPARE(stack->count() - before, steps);
    if (duration)
        QCOMPARE(stack->undoText(), QString("Set schedule duration"));

    // One undo goes from 180 straight back to the fixture's 60 seconds, past the merged 120. For
    // the dates it takes back just the second edit.
    stack->undo();
    if (duration)
        QCOMPARE(shown()->durationSeconds(), 60u);
    else
        QCOMPARE(shown()->startDate(), Day.addDays(1));
}

// Leaving the automatic end turns the playlist's length into a duration of at least a minute. 20 s
// and 45 s become 60, while 90 s stays 90 and is not rounded to whole minutes.
void tst_ScheduleEditWidget::automaticEndMatchesPlaylist_data()
{
    QTest::addColumn<qint32>("playlistMs");
    QTest::addColumn<quint32>("duration");
    QTest::newRow("20 s playlist") << 20000 << 60u;
    QTest::newRow("45 s playlist") << 45000 << 60u;
    QTest::newRow("90 s playlist") << 90000 << 90u;
}

void tst_ScheduleEditWidget::automaticEndMatchesPlaylist()
{
    QFETCH(qint32, playlistMs);
    QFETCH(quint32, duration);
    editStored(m_show.schedule, [](Schedule &s) { s.setEndMode(Schedule::Automatic); });
    Archive::ObjectId playlist = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p(new Playlist);
        // Without a fade the delay alone makes up the playlist's length, so 90000 ms gives 90
        // seconds.
        p->setFade(0);
        DelayPlayAction delay;
        delay.setDelay(playlistMs);
        p->insertAction(delay, Playlist::Main, quint32(-1));
        playlist = VeskOperations::addPlaylist(p).first;
    });
    open(true);
    // Tells the controller that this playlist is being edited, which is how the form comes to use
    // its length for the schedule.
    m_controller->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, playlist));
    QCOMPARE(m_form->endWidgets->currentIndex(), 3);

    // Segment 0 asks for a duration, which the form has to derive because the schedule was stored
    // with an automatic end.
    m_form->endTypeEdit->setCurrentIndex(0);

    QCOMPARE(shown()->endMode(), quint8(Schedule::Duration));
    QCOMPARE(shown()->durationSeconds(), duration);
}

void tst_ScheduleEditWidget::descriptions_data()
{
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<quint8>("first");
    QTest::addColumn<quint8>("second");
    QTest::addColumn<QString>("text");
    QTest::newRow("every day") << quint8(0) << quint8(1) << quint8(0) << "Every day";
    QTest::newRow("every 3 days") << quint8(0) << quint8(3) << quint8(0) << "Every 3 days";
    // The day count is split over two bytes: 300 is 44 in the first and 1 in the second, as 44 + 1
    // * 256.
    QTest::newRow("every 300 days") << quint8(0) << quint8(300 & 0xff) << quint8(300 >> 8) << "Every 300 days";
    QTest::newRow("Monday and Friday") << quint8(1) << quint8(0x11) << quint8(0) << "Every Monday and Friday";
    // The first mask holds weekdays and the second weeks of the month: 0x40 is Sunday, and 0x11 is
    // the first and the last week.
    QTest::newRow("first and last Sunday") << quint8(2) << quint8(0x40) << quint8(0x11)
                                           << "On the first and last Sunday of every month";
    QTest::newRow("three weekdays") << quint8(1) << quint8(0x15) << quint8(0)
                                    << "Every Monday, Wednesday and Friday";
    QTest::newRow("first and third Saturday") << quint8(2) << quint8(0x20) << quint8(0x05)
                                              << "On the first and third Saturday of every month";
    QTest::newRow("day 15") << quint8(3) << quint8(15) << quint8(0) << "On day 15 of every month";
    QTest::newRow("yearly") << quint8(4) << quint8(0) << quint8(0) << "Every year";
    QTest::newRow("none") << quint8(5) << quint8(0) << quint8(0) << "No repeat";
    // A rule that would not repeat on a definite day gets its own text instead of "Every 0 days"
    // or a sentence with an empty list.
    QTest::newRow("every 0 days") << quint8(0) << quint8(0) << quint8(0) << "Invalid recurrence";
    QTest::newRow("weekly on no day") << quint8(1) << quint8(0) << quint8(0) << "Invalid recurrence";
}

void tst_ScheduleEditWidget::descriptions()
{
    QFETCH(quint8, kind);
    QFETCH(quint8, first);
    QFETCH(quint8, second);
    QFETCH(QString, text);
    // The fields are filled in by hand and not through the factory functions, so the table can
    // also pass invalid combinations.
    ScheduleRecurrence recurrence;
    recurrence.kind = kind;
    recurrence.first = first;
    recurrence.second = second;
    QCOMPARE(ScheduleEditWidget::describeRecurrence(recurrence), text);
}

void tst_ScheduleEditWidget::showsSchedule()
{
    editStored(m_show.schedule, [](Schedule &s) {
        s.setRecurrence(ScheduleRecurrence::monthlyOnDay(15));
        s.setUntilDate(Day.addDays(90));
        s.setExceptionDates({Day.addDays(14)});
        s.setEndMode(Schedule::FixedEnd);
        s.setFixedEnd(at(Day, 17, 30));
    });
    open(false);
    m_form->resize(m_form->sizeHint());
    m_form->show();
    // The isVisible() checks below need a form that is really on screen, as a child of a hidden
    // window counts as invisible.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

    QCOMPARE(m_form->startTypeEdit->count(), 2);
    QCOMPARE(m_form->endTypeEdit->count(), 4);
    QCOMPARE(m_form->startTypeEdit->currentIndex(), 0);
    QCOMPARE(m_form->endTypeEdit->currentIndex(), 1);
    QCOMPARE(m_form->endWidgets->currentIndex(), 1);
    QCOMPARE(m_form->startTimeEdit()->time(), QTime(9, 0));
    // Start and end on the same day limit each other with a minute between them: an end at 17:30
    // allows a start up to 17:29, and a start at 9:00 allows an end from 9:01.
    QCOMPARE(m_form->startTimeEdit()->maximumTime(), QTime(17, 29));
    QCOMPARE(m_form->endDateTimeEdit()->minimumDateTime(), at(Day, 9, 1));
    // Looks the parts up by object name, so renaming one of them fails here with the name in the
    // message.
    for (const char *name : {"startTypeEdit", "startWidgets", "endTypeEdit", "endWidgets", "recurrenceDescription",
                             "recurrenceEndLabel", "recurrenceEndEdit", "recurrenceWidget"})
        QVERIFY2(m_form->findChild<QWidget *>(name), name);
    QCOMPARE(m_form->endDateTimeEdit()->dateTime(), at(Day, 17, 30));
    QCOMPARE(m_form->recurrenceEndEdit->date(), Day.addDays(90));
    QCOMPARE(m_form->exceptionList()->dates(), std::set<QDate>{Day.addDays(14)});
    QCOMPARE(m_form->recurrenceDescription->text(), QString("On day 15 of every month"));
    QVERIFY(m_form->exceptionList()->isVisible());
    QVERIFY(m_form->recurrenceEndEdit->isVisible());

    // Optional: with the variable unset the text is empty and no picture is written.
    const QString screenshot = qEnvironmentVariable("STRELL_SCHEDULE_FORM_SCREENSHOT");
    if (!screenshot.isEmpty())
        QVERIFY(m_form->grab().save(screenshot));

    editStored(m_show.schedule, [](Schedule &s) { s.setRecurrence(ScheduleRecurrence()); });
    // The stored schedule was changed outside the form, so the form has to be told to read it
    // again.
    m_form->refresh();
    QVERIFY(!m_form->exceptionList()->isVisible());
    QVERIFY(!m_form->recurrenceEndEdit->isVisible());
    QVERIFY(!m_form->recurrenceDescription->isVisible());
    // The stretch item behind the hidden parts takes the free space.
    QVBoxLayout *layout = m_form->verticalLayout;
    // spacerItem() is null for a widget or a nested layout, so this also checks that the stretch
    // comes last.
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
    QCOMPARE(layout->stretch(layout->count() - 1), 1);
}

void tst_ScheduleEditWidget::endAfterMidnightKeepsStartTime()
{
    editStored(m_show.schedule, [](Schedule &s) {
        s.setStartTime(QTime(20, 0));
        s.setEndMode(Schedule::FixedEnd);
        s.setFixedEnd(at(Day.addDays(1), 3));
    });
    open(false);

    QCOMPARE(m_form->startTimeEdit()->time(), QTime(20, 0));
    // The end lies on the next day, so its clock time of 3:00 must not limit the start. A maximum
    // of 2:59 would push the start of 20:00 back to that time.
    QCOMPARE(m_form->startTimeEdit()->maximumTime(), QTime(23, 59, 59));
    // The user can still move the start later that evening.
    m_form->startTimeEdit()->setTime(QTime(21, 0));
    QCOMPARE(shown()->startTime(), QTime(21, 0));
}

void tst_ScheduleEditWidget::endSwitchesKeepLength_data()
{
    addDialogColumn();
    QTest::newRow("main stack") << false;
    QTest::newRow("dialog") << true;
}

// Switches from a duration to a fixed end and back. 9:00 plus 5400 seconds gives 10:30, and the
// way back must give 5400 again and not the one minute minimum.
void tst_ScheduleEditWidget::endSwitchesKeepLength()
{
    QFETCH(bool, dialog);
    editStored(m_show.schedule, [](Schedule &s) { s.setDurationSeconds(5400); });
    open(dialog);
    QCOMPARE(m_form->durationEdit()->timeEdit()->time(), QTime(1, 30));

    m_form->endTypeEdit->setCurrentIndex(1);
    // On the main stack the test refreshes the form itself before reading its controls. In a
    // dialog the controls have to follow without that.
    if (!dialog)
        m_form->refresh();
    QCOMPARE(m_form->endDateTimeEdit()->dateTime(), at(Day, 10, 30));

    m_form->endTypeEdit->setCurrentIndex(0);
    if (!dialog)
        m_form->refresh();
    QCOMPARE(shown()->durationSeconds(), 5400u);
    QCOMPARE(m_form->durationEdit()->durationSecs(), 5400u);
}

void tst_ScheduleEditWidget::chosenRecurrenceGetsDefaultEnd_data()
{
    addDialogColumn();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::addColumn<QDate>("until");
    // Differs from the fixture's start day, which shows that the default end is counted from the
    // schedule's own start: 10 April for weekly and 17 March for daily.
    const QDate tenthOfMarch(2026, 3, 10);
    for (const bool dialog : {false, true}) {
        const char *stack = dialog ? "dialog" : "main stack";
        QTest::newRow(qPrintable(QString("weekly, %1").arg(stack)))
            << dialog << "Weekly" << ScheduleRecurrence::weekly(0x01) << tenthOfMarch.addMonths(1);
        QTest::newRow(qPrintable(QString("daily, %1").arg(stack)))
            << dialog << "Daily" << ScheduleRecurrence::everyNDays(1) << tenthOfMarch.addDays(7);
    }
}

// The kind chosen in the editor's combo box is one step, with its default parameters and end.
void tst_ScheduleEditWidget::chosenRecurrenceGetsDefaultEnd()
{
    QFETCH(bool, dialog);
    QFETCH(QString, kind);
    QFETCH(ScheduleRecurrence, recurrence);
    QFETCH(QDate, until);
    editStored(m_show.schedule, [](Schedule &s) { s.setStartDate(QDate(2026, 3, 10)); });
    open(dialog);
    const int before = pushed();

    // setCurrentText() picks the entry with exactly this text, so the row's kind has to match the
    // label in the combo box.
    m_form->recurrenceWidget->findChild<QComboBox *>("recurrenceTypeEdit")->setCurrentText(kind);

    // Rule and until date arrive as one command, so a single undo takes both back.
    QCOMPARE(pushed(), before + 1);
    QCOMPARE(shown()->recurrence(), recurrence);
    QCOMPARE(shown()->untilDate(), until);
    QCOMPARE(m_form->recurrenceEndEdit->date(), until);
    // The form is not shown in this test, so isVisible() would be false in either case.
    // isVisibleTo() tells whether the field would appear along with the form.
    QVERIFY(m_form->recurrenceEndEdit->isVisibleTo(m_form.get()));
}

void tst_ScheduleEditWidget::dialogUndoShowsStartDate()
{
    open(true);
    m_form->startDateEdit->setDate(Day.addDays(3));
    QCOMPARE(shown()->startDate(), Day.addDays(3));

    // Undoing on the dialog's own stack must bring the field back to the old date without a
    // refresh() from the test.
    m_controller->stack()->undo();

    QCOMPARE(m_form->startDateEdit->date(), Day);
}

// Within one dialog, each side of the start's choice keeps what the user set on it.
void tst_ScheduleEditWidget::switchingTheStartBackRestoresIt()
{
    open(true);
    // The segments and fields are worked with real mouse and key events here, so the form has to
    // be on screen.
    m_form->show();
    typeInto(m_form->startTimeEdit(), QStringLiteral("17:00"));
    QCOMPARE(shown()->startTime(), QTime(17, 0));
    click(m_form->startTypeEdit, 1);
    // The first visit to Astro starts at sunrise.
    QCOMPARE(shown()->start().event, quint8(Schedule::Sunrise));
    // Changes both the event and the offset, so that coming back to this side can be told from a
    // first visit, which would give sunrise again.
    setAstro(m_form->startAstroEdit(), Schedule::CivilDusk, 10);
    click(m_form->startTypeEdit, 0);
    QCOMPARE(shown()->start().event, quint8(Schedule::ClockTime));
    QCOMPARE(shown()->startTime(), QTime(17, 0));
    // The control is checked as well as the schedule: restoring the value in one of them alone
    // would leave them out of step.
    QCOMPARE(m_form->startTimeEdit()->time(), QTime(17, 0));
    click(m_form->startTypeEdit, 1);
    QCOMPARE(shown()->start().event, quint8(Schedule::CivilDusk));
    QCOMPARE(shown()->start().offsetMinutes, 10);
    QCOMPARE(m_form->startAstroEdit()->time().event, quint8(Schedule::CivilDusk));
}

void tst_ScheduleEditWidget::switchingTheEndBackRestoresIt()
{
    open(true);
    m_form->show();
    setDuration(*m_form, 5400);
    click(m_form->endTypeEdit, 1);
    // On the first visit the fixed end is worked out from the length, 9:00 plus 5400 seconds.
    QCOMPARE(shown()->fixedEnd(), at(Day, 10, 30));
    // The field's format shows the time, two spaces and the date; the typed text has to follow it.
    typeInto(m_form->endDateTimeEdit(), QStringLiteral("22:00:00  01/03/2026"));
    QCOMPARE(shown()->fixedEnd(), at(Day, 22, 0));
    click(m_form->endTypeEdit, 3);
    QCOMPARE(shown()->endMode(), quint8(Schedule::Automatic));
    click(m_form->endTypeEdit, 1);
    QCOMPARE(shown()->fixedEnd(), at(Day, 22, 0));
    click(m_form->endTypeEdit, 0);
    // The remembered duration comes back. Working it out from the end at 22:00 would give 13
    // hours, or 46800 seconds.
    QCOMPARE(shown()->durationSeconds(), 5400u);
    click(m_form->endTypeEdit, 2);
    QCOMPARE(shown()->end().event, quint8(Schedule::Sunset));
    setAstro(m_form->endAstroEdit(), Schedule::CivilDusk, 5);
    click(m_form->endTypeEdit, 0);
    QCOMPARE(shown()->endMode(), quint8(Schedule::Duration));
    QCOMPARE(shown()->durationSeconds(), 5400u);
    click(m_form->endTypeEdit, 2);
    // The second visit finds the dusk set before and not the sunset a first visit starts with.
    QCOMPARE(shown()->end().event, quint8(Schedule::CivilDusk));
    QCOMPARE(shown()->end().offsetMinutes, 5);
    // Another dialog starts afresh.
    m_form->setScheduleId(qint32(m_show.schedule));
    // Choosing the schedule again, even with the same id, drops the remembered values, so the
    // astronomical end starts from its default once more.
    click(m_form->endTypeEdit, 2);
    QCOMPARE(shown()->end().event, quint8(Schedule::Sunset));
}

void tst_ScheduleEditWidget::choosingARecurrenceAgainRestoresIt()
{
    open(true);
    m_form->show();
    auto *kind = m_form->recurrenceWidget->findChild<QComboBox *>("recurrenceTypeEdit");
    kind->setCurrentText("Daily");
    // Changes the default of one day to three, so a restored rule can be told from a newly chosen
    // one.
    m_form->recurrenceWidget->findChild<QSpinBox *>("daysEdit")->setValue(3);
    typeInto(m_form->recurrenceEndEdit, QStringLiteral("20/03/2026"));
    QCOMPARE(shown()->recurrence(), ScheduleRecurrence::everyNDays(3));
    kind->setCurrentText("Weekly");
    QCOMPARE(shown()->recurrence(), ScheduleRecurrence::weekly(0x01));
    // The mask goes from 0x01 to 0x05, Monday and Wednesday. A single box changes, so the editor
    // reports one edit.
    m_form->recurrenceWidget->findChild<FlagCheckboxes *>("weeklyPicker")->setFlags(0x05);
    QCOMPARE(shown()->recurrence(), ScheduleRecurrence::weekly(0x05));
    kind->setCurrentText("Daily");
    QCOMPARE(shown()->recurrence(), ScheduleRecurrence::everyNDays(3));
    kind->setCurrentText("Weekly");
    QCOMPARE(shown()->recurrence(), ScheduleRecurrence::weekly(0x05));
    // Choosing "None" in between must not wipe what was remembered for the other kinds.
    kind->setCurrentText("None");
    QCOMPARE(shown()->recurrence().kind, quint8(ScheduleRecurrence::None));
    kind->setCurrentText("Daily");
    QCOMPARE(shown()->recurrence(), ScheduleRecurrence::everyNDays(3));
    // The typed until date returns together with the rule. The default for a daily rule would be
    // seven days after the start, 8 March.
    QCOMPARE(shown()->untilDate(), QDate(2026, 3, 20));
    QCOMPARE(m_form->recurrenceEndEdit->date(), QDate(2026, 3, 20));
}

QTEST_MAIN(tst_ScheduleEditWidget)
#include "tst_scheduleeditwidget.moc"

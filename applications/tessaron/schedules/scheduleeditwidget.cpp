/*
 * Turns edits in the schedule form into undoable commands and fills the form from the schedule
 * they change. A field's change signal leads to commit, which compares the field with the schedule
 * and places an operation or a property command; the type selectors and the recurrence editor have
 * handlers of their own, which also bring back earlier values from m_remembered. The way back is
 * refresh, which reads schedule() and sets the fields with m_updating raised so that their signals
 * are not taken for edits. The selectors do not switch the pages themselves: showSchedule does,
 * from the changed schedule.
 */
#include "schedules/scheduleeditwidget.h"

#include "schedules/astrotimeedit.h"
#include "schedules/datelistwidget.h"
#include "schedules/durationwidget.h"
#include "schedules/recurrencewidget.h"
#include "schedules/typeddateedit.h"
#include "schedules/typeddatetimeedit.h"
#include "gui_kit/typedtimeedit.h"

#include "commands/changescheduleendtypeop.h"
#include "commands/changescheduleexceptionop.h"
#include "commands/changeschedulerecurrenceop.h"
#include "commands/changeschedulestartdateop.h"
#include "commands/changeschedulestarttimeop.h"
#include "commands/changeschedulestarttypeop.h"
#include "commands/dialogundocontroller.h"
#include "commands/operationcommand.h"
#include "commands/propertyaccess.h"
#include "commands/setpropertycommand.h"
#include "commands/setpropertydialogcommand.h"
#include "commands/undocontroller.h"

#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/scheduleoperations.h"
#include "model/showdatabaselayout.h"

#include "gui_kit/orvikstyle.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shrinkwrappedstackedwidget.h"
#include "gui_kit/taborder.h"

#include "archive/objectaccess.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimeEdit>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using Vesk::Schedule;
using Vesk::ScheduleRecurrence;

namespace {

// These values are both segment indexes and page indexes, so the constructor must add segments and
// pages in this order. showSchedule also uses the schedule's end mode directly as an EndPage
// index.
enum StartPage { StartTimePage = 0, StartAstroPage = 1 };
enum EndPage { DurationPage = 0, EndTimePage = 1, EndAstroPage = 2, AutomaticPage = 3 };

// One hour, shown while there is no schedule to read a duration from.
constexpr int DefaultDurationSecs = 3600;
// An automatic end never lasts less than a minute, also for an empty or missing playlist.
constexpr qint32 MinimumAutomaticSecs = 60;

// A page holding editor with a stretch behind it, laid out without margins.
QWidget *stretchedPage(QWidget *editor)
{
    // Adding the editor to the layout makes it a child of the page, so it lives and dies with the
    // page.
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    layout->addStretch();
    page->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return page;
}

void setFixedWidthPolicy(QWidget *widget)
{
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// The working playlist of the dialog, or the schedule's stored one; null for none.
Archive::ConstObjectPtr<Vesk::Playlist> playlistOf(const DialogUndoController *controller, const Schedule &schedule)
{
    if (controller && controller->playlist())
        return controller->playlist();
    if (schedule.playlistId() == Archive::NoObject)
        return Archive::ConstObjectPtr<Vesk::Playlist>();
    return Archive::findObject(Vesk::ShowArray::Playlist, schedule.playlistId(), 0);
}

// The date a new exception starts from: the series' first date on or after today, else its
// first or its last.
QDate firstOccurrenceFromToday(const Schedule &schedule)
{
    const QDate today = QDate::currentDate();
    if (schedule.startDate() >= today)
        return schedule.startDate();
    // A series that ended before today has no coming date, so the whole of it is listed and its
    // last date taken. The range runs one day past until so that until itself is covered.
    const QDate until = schedule.untilDate();
    if (until.isValid() && until < today) {
        const QList<QDate> last = VeskOperations::scheduleOccurrences(schedule, schedule.startDate(), until.addDays(1));
        return last.isEmpty() ? until : last.last();
    }
    // Every recurrence repeats within a year.
    const QDate to = until.isValid() ? until.addDays(1) : today.addDays(367);
    // An open series is searched up to 367 days ahead, which keeps the list finite. When nothing
    // falls in the range, today is the answer.
    const QList<QDate> next = VeskOperations::scheduleOccurrences(schedule, today, to);
    return next.isEmpty() ? today : next.first();
}

} // namespace

// The editors for the stacks are created without a parent and get one when they are put on their
// pages. The order below matters: segments and pages first, then retranslate, which addresses them
// by index, then the connections, and refresh last.
ScheduleEditWidget::ScheduleEditWidget(QWidget *parent)
    : TranslatableWidget(parent), m_startTimeEdit(new TypedTimeEdit(TypedTimeEdit::Mode::Clock)), m_startAstroEdit(new AstroTimeEdit),
      m_endDateTimeEdit(new TypedDateTimeEdit), m_durationEdit(new DurationWidget), m_endAstroEdit(new AstroTimeEdit),
      m_exceptionList(new DateListWidget(this))
{
    m_endDateTimeEdit->setDisplayFormat("hh:mm:ss  dd/MM/yyyy");
    for (QWidget *editor : {static_cast<QWidget *>(m_startTimeEdit), static_cast<QWidget *>(m_endDateTimeEdit),
                            static_cast<QWidget *>(m_durationEdit)})
        setFixedWidthPolicy(editor);

    // Pages go in by StartPage order: the clock time is 0, the astronomical one 1.
    startWidgets->setUniformOrientations(ShrinkWrappedStackedWidget::Horizontal);
    startWidgets->addWidget(stretchedPage(m_startTimeEdit));
    startWidgets->addWidget(m_startAstroEdit);

    // Pages go in by EndPage order: duration 0, end time 1, astronomical end 2, automatic 3.
    endWidgets->setUniformOrientations(ShrinkWrappedStackedWidget::Horizontal);
    auto *durationPage = new QWidget;
    auto *durationLayout = new QHBoxLayout(durationPage);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    durationLayout->addWidget(m_durationEdit, 0, Qt::AlignRight);
    endWidgets->addWidget(durationPage);
    endWidgets->addWidget(stretchedPage(m_endDateTimeEdit));
    endWidgets->addWidget(m_endAstroEdit);
    // The automatic end has nothing to edit, so its page is a plain label; retranslate gives it
    // its text.
    auto *automaticLabel = new QLabel;
    automaticLabel->setObjectName("automaticEndLabel");
    automaticLabel->setPalette(OrvikStyle::dimTextPalette);
    endWidgets->addWidget(automaticLabel);

    // The segments start without text because retranslate names them, now and after each language
    // change. They must exist before it runs.
    for (int segment = 0; segment < 2; ++segment)
        startTypeEdit->addSegment(QString());
    for (int segment = 0; segment < 4; ++segment)
        endTypeEdit->addSegment(QString());
    recurrenceWidget->layout()->setContentsMargins(0, 0, 0, 0);
    m_exceptionList->setMinimumHeight(int(dpiScaled(150)));
    // With stretch 1 the exception list takes the spare height whenever it is visible.
    verticalLayout->addWidget(m_exceptionList, 1);
    // Takes the free space while the repeating parts are hidden.
    verticalLayout->addStretch(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    // Called from a constructor, this runs the version of this class, even for an object of a
    // derived class.
    retranslate();

    connect(startTypeEdit, &SegmentedControl::currentIndexChanged, this, &ScheduleEditWidget::startKindChanged);
    connect(endTypeEdit, &SegmentedControl::currentIndexChanged, this, &ScheduleEditWidget::endKindChanged);
    // The date, time and duration signals pass only the name of their field; commit reads the
    // value from the editor itself, so the argument of the signal is not needed.
    connect(startDateEdit, &QDateEdit::dateChanged, this, [this] { commit(Field::StartDate); });
    connect(m_startTimeEdit, &QTimeEdit::timeChanged, this, [this] { commit(Field::StartTime); });
    connect(m_startAstroEdit, &AstroTimeEdit::timeChanged, this, [this] { commit(Field::StartAstro); });
    connect(m_durationEdit, &DurationWidget::valueChanged, this, [this] { commit(Field::Duration); });
    connect(m_endDateTimeEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { commit(Field::EndDateTime); });
    connect(m_endAstroEdit, &AstroTimeEdit::timeChanged, this, [this] { commit(Field::AstroEnd); });
    connect(recurrenceEndEdit, &QDateEdit::dateChanged, this, [this] { commit(Field::UntilDate); });
    connect(recurrenceWidget, &RecurrenceWidget::editingFinished, this, &ScheduleEditWidget::recurrenceChanged);
    connect(m_exceptionList, &DateListWidget::editingFinished, this, &ScheduleEditWidget::exceptionChanged);
    for (TypedDateEdit *date : {startDateEdit, recurrenceEndEdit})
        connect(date, &TypedDateEdit::typingStarted, this, &ScheduleEditWidget::typingStarted);
    connect(m_startTimeEdit, &TypedTimeEdit::typingStarted, this, &ScheduleEditWidget::typingStarted);
    connect(m_endDateTimeEdit, &TypedDateTimeEdit::typingStarted, this, &ScheduleEditWidget::typingStarted);
    connect(m_durationEdit, &DurationWidget::typingStarted, this, &ScheduleEditWidget::typingStarted);
    for (AstroTimeEdit *astro : {m_startAstroEdit, m_endAstroEdit})
        connect(astro, &AstroTimeEdit::typingStarted, this, &ScheduleEditWidget::typingStarted);
    // The stacks' editors were made after the form: Tab goes down the form as it shows.
    setTabOrderOf(this, {startDateEdit, startTypeEdit, startWidgets, endTypeEdit, endWidgets, recurrenceWidget,
                   recurrenceEndEdit, m_exceptionList});
    // No id or controller is set yet, so this shows the defaults. The signals are connected by
    // now, and m_updating keeps them from acting.
    refresh();
}

ScheduleEditWidget::~ScheduleEditWidget() = default;

// Goes through all seven typed fields even after a refusal: each call stands to the left of &&, so
// it runs whatever taken holds. If the start date is refused, a text typed in the until date is
// still taken, and the result is false.
bool ScheduleEditWidget::takeTypedText()
{
    bool taken = startDateEdit->takeTypedText();
    taken = m_startTimeEdit->takeTypedText() && taken;
    taken = m_startAstroEdit->takeTypedText() && taken;
    taken = m_durationEdit->takeTypedText() && taken;
    taken = m_endDateTimeEdit->takeTypedText() && taken;
    taken = m_endAstroEdit->takeTypedText() && taken;
    taken = recurrenceEndEdit->takeTypedText() && taken;
    return taken;
}

// The remembered values belong to the schedule edited before and are dropped, or switching a type
// would bring them into this one. The controller is told the new id here and not in
// setUndoController, so a controller has to be set before the id it is to work on.
void ScheduleEditWidget::setScheduleId(qint32 id)
{
    m_scheduleId = id;
    m_remembered = Remembered();
    if (m_controller)
        m_controller->setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Schedule, Archive::ObjectId(id)));
    refresh();
}

// Neither refreshes the form nor passes on the current id; setScheduleId does both. Disconnecting
// first also means that setting the same controller twice leaves one connection, not two.
void ScheduleEditWidget::setUndoController(DialogUndoController *controller)
{
    if (m_controller)
        disconnect(m_controller, &DialogUndoController::scheduleChanged, this, &ScheduleEditWidget::refresh);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &DialogUndoController::scheduleChanged, this, &ScheduleEditWidget::refresh);
}

// Disables the editors and selectors but leaves the labels as they are. refresh still fills
// disabled fields, so a read-only form keeps following its schedule.
void ScheduleEditWidget::setReadOnly(bool readOnly)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             startTypeEdit, endTypeEdit, startDateEdit, m_startTimeEdit, m_startAstroEdit, m_endDateTimeEdit,
             m_durationEdit, m_endAstroEdit, recurrenceEndEdit, recurrenceWidget, m_exceptionList})
        widget->setEnabled(!readOnly);
}

// A controller takes precedence over the id, even when its schedule is null. Without one, a
// negative id, such as NoSchedule or NewSchedule, names no stored object and gives null.
Archive::ConstObjectPtr<Schedule> ScheduleEditWidget::schedule() const
{
    if (m_controller)
        return m_controller->currentSchedule();
    if (m_scheduleId < 0)
        return Archive::ConstObjectPtr<Schedule>();
    return Archive::findObject(Vesk::ShowArray::Schedule, Archive::ObjectId(m_scheduleId), 0);
}

// The validity test comes first, so the cases below can read first and second as their kind
// defines them.
QString ScheduleEditWidget::describeRecurrence(const ScheduleRecurrence &recurrence)
{
    if (!recurrence.isValid())
        return tr("Invalid recurrence");
    switch (recurrence.kind) {
    case ScheduleRecurrence::EveryNDays:
        return recurrence.days() == 1 ? tr("Every day") : tr("Every %1 days").arg(recurrence.days());
    case ScheduleRecurrence::Weekly:
        return tr("Every %1").arg(RecurrenceWidget::weekdayListText(recurrence.first));
    // Here first holds the weekdays and second the weeks of the month. Both texts go into one arg
    // call, which fills the two places in a single pass.
    case ScheduleRecurrence::MonthlyByWeekday:
        return tr("On the %1 %2 of every month")
            .arg(RecurrenceWidget::weekOfMonthListText(recurrence.second),
                 RecurrenceWidget::weekdayListText(recurrence.first));
    // For this kind first is the day number itself: 15 gives \"On day 15 of every month\".
    case ScheduleRecurrence::MonthlyOnDay:
        return tr("On day %1 of every month").arg(recurrence.first);
    case ScheduleRecurrence::Yearly:
        return tr("Every year");
    default:
        return tr("No repeat");
    }
}

// The rollback restores the value m_updating had before, rather than plain false. A refresh that
// runs inside another one therefore does not switch the edit signals back on too early.
void ScheduleEditWidget::refresh()
{
    const QScopedValueRollback<bool> updating(m_updating, true);
    if (const Archive::ConstObjectPtr<Schedule> shown = schedule())
        showSchedule(*shown);
    else
        showDefaults();
}

// Selector and stack are set one by one, because nothing connects them: the selector's signal
// leads to startKindChanged or endKindChanged, which return at once during a refresh.
void ScheduleEditWidget::showDefaults()
{
    startDateEdit->setDate(QDate::currentDate());
    startTypeEdit->setCurrentIndex(0);
    startWidgets->setCurrentIndex(StartTimePage);
    m_startTimeEdit->setTime(QTime::currentTime());
    endTypeEdit->setCurrentIndex(0);
    endWidgets->setCurrentIndex(DurationPage);
    m_durationEdit->setDurationSecs(DefaultDurationSecs);
}

// Called from refresh with m_updating set; without that flag, setting these fields would place
// commands for values that are merely being shown.
void ScheduleEditWidget::showSchedule(const Schedule &schedule)
{
    startDateEdit->setDate(schedule.startDate());
    const bool clockStart = schedule.start().event == Schedule::ClockTime;
    startTypeEdit->setCurrentIndex(clockStart ? 0 : 1);
    startWidgets->setCurrentIndex(clockStart ? StartTimePage : StartAstroPage);
    if (clockStart)
        m_startTimeEdit->setTime(schedule.startTime());
    else
        m_startAstroEdit->setTime(schedule.start());

    // An end mode above Automatic has no page, so it is shown as a duration.
    const quint8 mode = schedule.endMode() <= Schedule::Automatic ? schedule.endMode() : quint8(Schedule::Duration);
    endTypeEdit->setCurrentIndex(mode);
    endWidgets->setCurrentIndex(mode);
    m_startTimeEdit->setMaximumTime(QTime(23, 59, 59));
    if (mode == Schedule::Duration) {
        m_durationEdit->setDurationSecs(schedule.durationSeconds());
    } else if (mode == Schedule::FixedEnd) {
        // The start is bounded to one minute before an end on the same day: an end at 18:00 allows
        // a start up to 17:59.
        m_endDateTimeEdit->setDateTime(schedule.fixedEnd());
        // An end on a later day does not bound the start's time of day; bounding it would show
        // an evening start ending after midnight clamped to the small hours.
        if (schedule.fixedEnd().date() == schedule.startDate())
            m_startTimeEdit->setMaximumTime(schedule.fixedEnd().time().addSecs(-60));
    } else if (mode == Schedule::AstronomicalEnd) {
        m_endAstroEdit->setTime(schedule.end());
    }

    // The series cannot end before its start date. The earliest end is set to a minute after the
    // start: a start at 20:00 allows an end from 20:01 on that day, while any time on a later day
    // stays possible.
    recurrenceEndEdit->setMinimumDate(schedule.startDate());
    m_endDateTimeEdit->setMinimumDate(schedule.startDate());
    m_endDateTimeEdit->setMinimumTime(schedule.startDateTime().time().addSecs(60));
    const bool repeating = schedule.recurrence().kind != ScheduleRecurrence::None;
    // For a schedule without repetition these fields are hidden below, so they are not filled and
    // the occurrence search is spared.
    if (repeating) {
        recurrenceEndEdit->setDate(schedule.untilDate());
        m_exceptionList->setDates(schedule.exceptionDates());
        m_exceptionList->setSeries(schedule.startDate(), schedule.untilDate(), firstOccurrenceFromToday(schedule));
    }
    recurrenceWidget->setRecurrence(schedule.recurrence());
    recurrenceDescription->setText(describeRecurrence(schedule.recurrence()));
    setRepeatingPartsVisible(repeating);
}

// The last item of the column is the stretch added at the end of the constructor. It gets 0 while
// the exception list is there to take the spare height and 1 when the list is hidden, which keeps
// the fields at the top. A widget appended to verticalLayout later would break the count() - 1
// lookup.
void ScheduleEditWidget::setRepeatingPartsVisible(bool visible)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{recurrenceDescription, recurrenceEndLabel, recurrenceEndEdit,
                                                            m_exceptionList})
        widget->setVisible(visible);
    verticalLayout->setStretch(verticalLayout->count() - 1, visible ? 0 : 1);
}

// Needs the segments and the automatic page to exist, as all are reached by index.
void ScheduleEditWidget::retranslate()
{
    startTypeEdit->setSegmentText(0, tr("Time"));
    startTypeEdit->setSegmentText(1, tr("Astro"));
    endTypeEdit->setSegmentText(0, tr("Duration"));
    endTypeEdit->setSegmentText(1, tr("Time"));
    endTypeEdit->setSegmentText(2, tr("Astro"));
    endTypeEdit->setSegmentText(3, tr("Auto"));
    // widget() gives a plain QWidget pointer, so the label's text is set through its Qt property
    // instead of a cast.
    endWidgets->widget(AutomaticPage)->setProperty("text", tr("Match playlist length"));
    startDateEdit->setAccessibleName(tr("Start date"));
    // The selectors borrow the visible label texts, so the labels must already be translated when
    // this runs.
    startTypeEdit->setAccessibleName(startLabel->text());
    endTypeEdit->setAccessibleName(endLabel->text());
    m_startTimeEdit->setAccessibleName(tr("Start time"));
    m_endDateTimeEdit->setAccessibleName(tr("End time"));
    recurrenceEndEdit->setAccessibleName(tr("Until date"));
    m_endDateTimeEdit->setAccessibleName(tr("End time"));
    // Puts the real description back over the placeholder that retranslateUi writes.
    if (const Archive::ConstObjectPtr<Schedule> shown = schedule())
        recurrenceDescription->setText(describeRecurrence(shown->recurrence()));
}

// The present start is remembered before the operation replaces it. A start at 08:30 switched to
// astronomical and back returns as 08:30; only a schedule that had no clock time remembered gets
// 12:00, and one without an astronomical start gets sunrise. NewSchedule passes the test, since
// the dialog's new schedule can be edited too.
void ScheduleEditWidget::startKindChanged(int index)
{
    if (m_updating || m_scheduleId == NoSchedule)
        return;
    if (const Archive::ConstObjectPtr<Schedule> shown = schedule())
        rememberStart(*shown);
    if (index == 1)
        place(new ChangeScheduleStartTypeOp(m_remembered.startAstro.value_or(Schedule::AstroTime{Schedule::Sunrise, 0})));
    else
        place(new ChangeScheduleStartTypeOp(m_remembered.startTime.isValid() ? m_remembered.startTime : QTime(12, 0, 0)));
}

// Writes just the side in use, so what is remembered for the other side stays.
void ScheduleEditWidget::rememberStart(const Schedule &schedule)
{
    if (schedule.start().event == Schedule::ClockTime)
        m_remembered.startTime = schedule.startTime();
    else
        m_remembered.startAstro = schedule.start();
}

// Like rememberStart, updates one side only. An automatic end has no value of its own and leaves
// everything as it was.
void ScheduleEditWidget::rememberEnd(const Schedule &schedule)
{
    switch (schedule.endMode()) {
    case Schedule::Duration:
        m_remembered.duration = schedule.durationSeconds();
        break;
    case Schedule::FixedEnd:
        m_remembered.fixedEnd = schedule.fixedEnd();
        break;
    case Schedule::AstronomicalEnd:
        m_remembered.endAstro = schedule.end();
        break;
    default:
        break;
    }
}

// endWidgets still shows the old page here, since only showSchedule changes it.
// currentDurationSecs therefore measures the end being left, and a type chosen for the first time
// can keep that length.
void ScheduleEditWidget::endKindChanged(int index)
{
    if (m_updating || m_scheduleId == NoSchedule)
        return;
    if (const Archive::ConstObjectPtr<Schedule> shown = schedule())
        rememberEnd(*shown);
    switch (index) {
    // An end before the start measures as negative. max makes it 0, as the conversion to quint32
    // would turn -60 into 4294967236.
    case 0:
        place(new ChangeScheduleEndTypeOp(m_remembered.duration.value_or(quint32(std::max(0, currentDurationSecs())))));
        break;
    case 1: {
        // An end set before that still follows the start comes back.
        const QDateTime start = shownStart();
        // With 21:00 remembered and the start since moved to 21:30, the difference is -1800 and
        // the remembered end is not used. A schedule of 5400 seconds then gets 23:00 as its end.
        const QDateTime end = m_remembered.fixedEnd.isValid() && start.secsTo(m_remembered.fixedEnd) >= 60
                                  ? m_remembered.fixedEnd
                                  : start.addSecs(currentDurationSecs());
        place(new ChangeScheduleEndTypeOp(end));
        break;
    }
    case 2:
        place(new ChangeScheduleEndTypeOp(m_remembered.endAstro.value_or(Schedule::AstroTime{Schedule::Sunset, 0})));
        break;
    // Carries no value: the length comes from the playlist.
    case 3:
        place(new ChangeScheduleEndTypeOp());
        break;
    default:
        break;
    }
}

// Tells a change of settings within one kind from a change of kind. In the first case the new
// value is placed as it comes; in the second, an earlier value of the chosen kind takes its place.
void ScheduleEditWidget::recurrenceChanged(const ScheduleRecurrence &recurrence)
{
    if (m_updating)
        return;
    const Archive::ConstObjectPtr<Schedule> shown = schedule();
    const quint8 oldKind = shown ? shown->recurrence().kind : quint8(ScheduleRecurrence::None);
    if (!shown || recurrence.kind == oldKind) {
        place(new ChangeScheduleRecurrenceOp(recurrence, true));
    } else {
        // A kind chosen again brings back what it was set to, and so does its until date.
        m_remembered.recurrences[oldKind] = shown->recurrence();
        // The until date is remembered only on leaving a repeating kind, so that passing through
        // no repetition does not overwrite it.
        if (oldKind != ScheduleRecurrence::None)
            m_remembered.until = shown->untilDate();
        const auto earlier = m_remembered.recurrences.find(recurrence.kind);
        // Weekly on Monday and Wednesday, changed to daily and back, returns with Monday and
        // Wednesday, whatever the editor passed in.
        const ScheduleRecurrence chosen = earlier != m_remembered.recurrences.end() ? earlier->second : recurrence;
        // The remembered until date goes along only when repetition is switched on again, and only
        // if it is not before the start date, which may have moved meanwhile.
        if (oldKind == ScheduleRecurrence::None && chosen.kind != ScheduleRecurrence::None
            && m_remembered.until.isValid() && m_remembered.until >= shown->startDate())
            place(new ChangeScheduleRecurrenceOp(chosen, m_remembered.until));
        else
            place(new ChangeScheduleRecurrenceOp(chosen, true));
    }
    // The editor reads its next value from the controls, so they must show the stored one at
    // once, also on the main stack, where no controller announces the change.
    refresh();
}

// Does not refresh, unlike recurrenceChanged: on the main stack the list is filled again when the
// editor around the form calls refresh.
void ScheduleEditWidget::exceptionChanged(const QDate &date, bool added)
{
    place(new ChangeScheduleExceptionOp(date, added));
}

// Hands over the controller, which is null for a stored schedule, together with the id. The
// template can be defined here because its callers are all in this file.
template <typename Operation>
void ScheduleEditWidget::place(Operation *operation)
{
    placeOperation<Schedule>(m_controller, m_scheduleId, operation);
}

// Each case compares the field with the schedule first, so a signal that brings no new value
// leaves no empty step on the undo stack.
void ScheduleEditWidget::commit(Field field)
{
    if (m_updating)
        return;
    const Archive::ConstObjectPtr<Schedule> shown = schedule();
    if (!shown)
        return;
    // A reference into the object that shown holds, despite its name; shown has to stay in scope
    // as long as it is read.
    const Schedule &copy = *shown;
    using namespace PropertyAccess;
    switch (field) {
    case Field::StartDate:
        if (startDateEdit->date() != copy.startDate())
            place(new ChangeScheduleStartDateOp(startDateEdit->date()));
        break;
    case Field::StartTime:
        if (m_startTimeEdit->time() != copy.startTime())
            place(new ChangeScheduleStartTimeOp(m_startTimeEdit->time()));
        break;
    case Field::StartAstro:
        if (m_startAstroEdit->time() != copy.start())
            place(new ChangeScheduleStartTimeOp(m_startAstroEdit->time()));
        break;
    case Field::EndDateTime:
        if (m_endDateTimeEdit->dateTime() != copy.fixedEnd())
            pushProperty(m_endDateTimeEdit->dateTime(), &scheduleEndTime, &setScheduleEndTime, "Set schedule end time");
        break;
    // The getter wraps its result, so the plain number is taken from value for the comparison.
    case Field::Duration: {
        const unsigned int seconds = m_durationEdit->durationSecs();
        if (seconds != scheduleDuration(&copy).value)
            pushProperty(seconds, &scheduleDuration, &setScheduleDuration, "Set schedule duration");
        break;
    }
    case Field::AstroEnd:
        if (m_endAstroEdit->time() != scheduleAstronomicalEnd(&copy).value)
            pushProperty(m_endAstroEdit->time(), &scheduleAstronomicalEnd, &setScheduleAstronomicalEnd,
                         "Set schedule astronomical end");
        break;
    case Field::UntilDate:
        if (recurrenceEndEdit->date() != copy.untilDate())
            pushProperty(recurrenceEndEdit->date(), &scheduleUntilDate, &setScheduleUntilDate, "Set recurrence end date");
        break;
    }
}

// Value is the type the editor delivers, while V and Arg are what the getter returns and the
// setter takes; they may differ, so each is deduced on its own.
template <typename V, typename Arg, typename Value>
void ScheduleEditWidget::pushProperty(const Value &value, V (*getter)(const Schedule *), void (*setter)(Schedule *, Arg),
                                      const char *text)
{
    if (m_controller) {
        m_controller->push(makeSetPropertyDialogCommand(m_controller.data(), value, getter, setter, text, true));
        return;
    }
    // The unique_ptr deletes a command that cannot be executed. Otherwise release passes it to the
    // undo stack, which owns it from then on and runs it at once as part of push.
    std::unique_ptr<ArchiveCommand> command(
        makeSetPropertyCommand(Archive::ObjectId(m_scheduleId), value, getter, setter, text, true, -1));
    if (command->canExecute())
        UndoController::instance()->stack()->push(command.release());
}

// Goes by the page on view, not by the schedule's end mode. The result can be negative on the end
// time page, which the caller has to handle.
qint32 ScheduleEditWidget::currentDurationSecs() const
{
    switch (endWidgets->currentIndex()) {
    case DurationPage:
        return qint32(m_durationEdit->durationSecs());
    case EndTimePage:
        return qint32(shownStart().secsTo(m_endDateTimeEdit->dateTime()));
    // The end is worked out from the shown start's date and time. If that gives no valid moment,
    // the length counts as 0.
    case EndAstroPage: {
        const QDateTime start = shownStart();
        const QDateTime end = Schedule::astroDateTime(m_endAstroEdit->time(), start.date(), start.time(), 0);
        return end.isValid() ? qint32(start.secsTo(end)) : 0;
    }
    case AutomaticPage: {
        const Archive::ConstObjectPtr<Schedule> shown = schedule();
        if (!shown)
            return 0;
        const Archive::ConstObjectPtr<Vesk::Playlist> playlist = playlistOf(m_controller, *shown);
        if (!playlist)
            return MinimumAutomaticSecs;
        // A playlist of 45 seconds gives 60, one of 2700 stays 2700.
        return std::max(MinimumAutomaticSecs, VeskOperations::playlistLength(*playlist));
    }
    default:
        return 0;
    }
}

// Without a schedule this is midnight of the date in the field. UTC has no clock changes, so
// adding seconds or measuring a distance is not shifted by an hour.
QDateTime ScheduleEditWidget::shownStart() const
{
    if (const Archive::ConstObjectPtr<Schedule> shown = schedule())
        return shown->startDateTime();
    return QDateTime(startDateEdit->date(), QTime(0, 0), Qt::UTC);
}

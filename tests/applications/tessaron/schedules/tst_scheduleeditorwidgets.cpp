/*
 * Tests the small editors of the schedule form one by one, outside the form. The rows of
 * controls_data() carry a function that works a fresh set of editors through their child controls
 * and sums up values, shown texts and signal counts in one string, which controls() compares with
 * the expected one. The other tests pass recurrences through the recurrence editor and back, check
 * how bit masks are put into words, and measure the event list's width. A recurring theme is that
 * showing a value stays silent while a user's edit signals.
 */
#include "schedules/typeddateedit.h"
#include "gui_kit/typedtimeedit.h"
#include "schedules/astrotimeedit.h"
#include "schedules/datelistwidget.h"
#include "schedules/durationwidget.h"
#include "schedules/flagcheckboxes.h"
#include "schedules/recurrencewidget.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>

using Vesk::Schedule;
using Vesk::ScheduleRecurrence;

namespace {

// The five editors, each with a spy on the signal its owner acts on.
struct Controls
{
    // The items stand for bits 1, 2 and 4, so flags 0x6 means "b" and "c". The spies are already
    // connected when this body runs, and the setFlags row relies on setItems() adding nothing to
    // their count.
    Controls() { flags.setItems({{"a", 1}, {"b", 2}, {"c", 4}}, true); }

    // The editors are declared before the spies because members are built in this order and
    // destroyed in reverse: a spy needs a living editor to connect to.
    AstroTimeEdit astro;
    DurationWidget duration;
    RecurrenceWidget recurrence;
    DateListWidget dates;
    FlagCheckboxes flags;
    QSignalSpy astroChanged{&astro, &AstroTimeEdit::timeChanged};
    QSignalSpy astroFinished{&astro, &AstroTimeEdit::editingFinished};
    QSignalSpy durationChanged{&duration, &DurationWidget::valueChanged};
    QSignalSpy durationFinished{&duration, &DurationWidget::editingFinished};
    QSignalSpy recurrenceFinished{&recurrence, &RecurrenceWidget::editingFinished};
    QSignalSpy datesFinished{&dates, &DateListWidget::editingFinished};
    QSignalSpy flagsChanged{&flags, &FlagCheckboxes::changeMade};

    // The search goes by type alone, which is unambiguous as long as the editor holds a single
    // combo box and a single spin box.
    QComboBox *eventBox() const { return astro.findChild<QComboBox *>(); }
    QSpinBox *offsetBox() const { return astro.findChild<QSpinBox *>(); }
    QComboBox *kindBox() const { return recurrence.findChild<QComboBox *>("recurrenceTypeEdit"); }
    // The recurrence editor has several pickers, so they are told apart by object name. A name
    // that matches nothing gives null, and the row using it would crash.
    FlagCheckboxes *picker(const char *name) const { return recurrence.findChild<FlagCheckboxes *>(name); }
};

// Shows the raw fields, whose meaning depends on the kind. For a monthly weekday rule "first 33"
// is the weekday mask 1 + 32, Monday and Saturday.
QString describe(const ScheduleRecurrence &r)
{
    return QString("kind %1 first %2 second %3").arg(r.kind).arg(r.first).arg(r.second);
}

// What the recurrence editor emitted, in order.
QString emitted(const QSignalSpy &spy)
{
    // The values are joined, so a surplus signal appears as a second part after "; " and fails the
    // row.
    QStringList values;
    for (const QList<QVariant> &arguments : spy)
        values << describe(arguments.at(0).value<ScheduleRecurrence>());
    return values.join("; ");
}

// Puts the two controls next to the total the widget reports, so a row fails if they disagree.
QString durationShown(const DurationWidget &widget)
{
    return QString("%1d %2 = %3")
        .arg(widget.daysEdit()->value())
        .arg(widget.timeEdit()->time().toString("hh:mm:ss"))
        .arg(widget.durationSecs());
}

// Each row acts on the controls as the user or the owner does and describes what it sees.
using Observe = std::function<QString(Controls &)>;

} // namespace

// QTest columns hold values in QVariant, which needs this declaration for a std::function. It has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Observe)

class tst_ScheduleEditorWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controls_data();
    void controls();
    void recurrenceRoundTrip_data();
    void recurrenceRoundTrip();
    void listTexts_data();
    void listTexts();
    void eventListShowsWholeNames();
};

void tst_ScheduleEditorWidgets::initTestCase()
{
    // Fixes how dates read in the lists: 11 May 2026 is expected as 11/05/2026 whatever the
    // machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The icons are found where the program finds them.
    QDir::setSearchPaths(QStringLiteral("vlmr"), {QStringLiteral(":/")});
}

void tst_ScheduleEditorWidgets::controls_data()
{
    QTest::addColumn<Observe>("observe");
    QTest::addColumn<QString>("seen");
    const QDate day(2026, 5, 4);

    // The offset of 30 passed in is not shown: a clock time clears the event choice and leaves the
    // offset box blank.
    QTest::newRow("clock time shows no event") << Observe([](Controls &c) {
        c.astro.setTime(Schedule::AstroTime{Schedule::ClockTime, 30});
        return QString("index %1, offset '%2', event %3, %4 signals")
            .arg(c.eventBox()->currentIndex())
            .arg(c.offsetBox()->cleanText())
            .arg(c.astro.time().event)
            .arg(c.astroChanged.count() + c.astroFinished.count());
    }) << "index -1, offset '', event 0, 0 signals";
    QTest::newRow("astronomical time shown silently") << Observe([](Controls &c) {
        c.astro.setTime(Schedule::AstroTime{Schedule::CivilDusk, -15});
        return QString("%1 %2, %3 signals, icon %4")
            .arg(c.eventBox()->currentText())
            .arg(c.astro.time().offsetMinutes)
            .arg(c.astroChanged.count() + c.astroFinished.count())
            .arg(c.eventBox()->itemIcon(Schedule::CivilDusk).isNull() ? "none" : "shown");
    }) << "Civil dusk -15, 0 signals, icon shown";
    // The spin box clamps 300 to 240 and -300 to -240. cleanText() leaves out the box's own
    // suffix, so the "min" in the result comes from the format string.
    QTest::newRow("offsets stop at 240 minutes") << Observe([](Controls &c) {
        c.offsetBox()->setValue(300);
        const int late = c.astro.time().offsetMinutes;
        c.offsetBox()->setValue(-300);
        return QString("%1 %2 min").arg(late).arg(c.offsetBox()->cleanText());
    }) << "240 -240 min";
    // Event numbers serve directly as rows of the combo box. Reading the spy with value(0) yields
    // an empty default when nothing was signalled, so a failure shows as a differing text and not
    // as a crash.
    QTest::newRow("a chosen event finishes an edit") << Observe([](Controls &c) {
        c.eventBox()->setCurrentIndex(Schedule::Sunset);
        const auto time = c.astroFinished.value(0).value(0).value<Schedule::AstroTime>();
        return QString("%1 finished, event %2").arg(c.astroFinished.count()).arg(time.event);
    }) << "1 finished, event 3";

    QTest::newRow("one day is kept whole") << Observe([](Controls &c) {
        c.duration.setDurationSecs(86400);
        return durationShown(c.duration);
    }) << "1d 00:00:00 = 86400";
    QTest::newRow("under a minute shows one minute") << Observe([](Controls &c) {
        c.duration.setDurationSecs(20);
        return durationShown(c.duration);
    }) << "0d 00:01:00 = 60";
    // 40 days exceed the range, so both parts stop at their maximum: 31 * 86400 + 86399 = 2764799
    // seconds.
    QTest::newRow("longest length") << Observe([](Controls &c) {
        c.duration.setDurationSecs(40 * 86400);
        return durationShown(c.duration);
    }) << "31d 23:59:59 = 2764799";
    // Going from one day to none would leave a length of zero, so the time is raised to one
    // minute. Two controls change, yet the owner must hear of it once. The spy is cleared first to
    // leave out signals from the setup.
    QTest::newRow("no days left raises the time once") << Observe([](Controls &c) {
        c.duration.setDurationSecs(86400);
        c.durationChanged.clear();
        c.duration.daysEdit()->setValue(0);
        return QString("%1, signalled %2").arg(durationShown(c.duration)).arg(c.durationChanged.count());
    }) << "0d 00:01:00 = 60, signalled 1";
    QTest::newRow("finished duration carries the seconds") << Observe([](Controls &c) {
        c.duration.setDurationSecs(5400);
        // The signal is raised by hand because the widget is not shown and no key press or loss of
        // focus ends the edit.
        Q_EMIT c.duration.timeEdit()->editingFinished();
        return QString("%1 finished with %2")
            .arg(c.durationFinished.count())
            .arg(c.durationFinished.value(0).value(0).toUInt());
    }) << "1 finished with 5400";

    QTest::newRow("Monthly: Day starts on Monday of the first week") << Observe([](Controls &c) {
        c.kindBox()->setCurrentText("Monthly: Day");
        return describe(c.recurrenceFinished.value(0).value(0).value<ScheduleRecurrence>());
    }) << "kind 2 first 1 second 1";
    // Clearing the only weekday is not prevented. The editor passes on a weekly rule with an empty
    // mask, and dealing with it is left to the receiver.
    QTest::newRow("clearing the last weekday") << Observe([](Controls &c) {
        c.recurrence.setRecurrence(ScheduleRecurrence::weekly(0x01));
        c.picker("weeklyPicker")->box(0)->click();
        return emitted(c.recurrenceFinished);
    }) << "kind 1 first 0 second 0";
    // Box 5 adds bit 32 to the mask 1, giving 33, while the week mask 4 stays as it was.
    QTest::newRow("a weekday added") << Observe([](Controls &c) {
        c.recurrence.setRecurrence(ScheduleRecurrence::monthlyByWeekday(0x01, 0x04));
        c.picker("monthlyDayPicker")->box(5)->click();
        return emitted(c.recurrenceFinished);
    }) << "kind 2 first 33 second 4";
    QTest::newRow("showing a recurrence is silent") << Observe([](Controls &c) {
        c.recurrence.setRecurrence(ScheduleRecurrence::everyNDays(12));
        return QString("%1 days, %2 signals")
            .arg(c.recurrence.findChild<QSpinBox *>("daysEdit")->value())
            .arg(c.recurrenceFinished.count());
    }) << "12 days, 0 signals";

    // The confirm button sends a request with the date and true for "added". The list keeps its
    // one row until the owner calls setDates() again.
    QTest::newRow("an added exception waits for the owner") << Observe([day](Controls &c) {
        c.dates.setDates({day});
        c.dates.dateEdit()->setDate(day.addDays(1));
        c.dates.confirmButton()->click();
        const QList<QVariant> request = c.datesFinished.value(0);
        return QString("%1 %2, rows %3")
            .arg(request.value(0).toDate().toString(Qt::ISODate))
            .arg(request.value(1).toBool() ? "added" : "removed")
            .arg(c.dates.list()->count());
    }) << "2026-05-05 added, rows 1";
    // The remove button is disabled until a row is selected. The text of row 1 is read after the
    // click, so the row must still be there: removal too waits for the owner.
    QTest::newRow("the selected exception removed") << Observe([day](Controls &c) {
        c.dates.setDates({day, day.addDays(7)});
        const bool enabledBefore = c.dates.removeButton()->isEnabled();
        c.dates.list()->item(1)->setSelected(true);
        c.dates.removeButton()->click();
        const QList<QVariant> request = c.datesFinished.value(0);
        return QString("%1 %2 %3, %4")
            .arg(enabledBefore ? "enabled" : "disabled")
            .arg(c.dates.list()->item(1)->text())
            .arg(request.value(0).toDate().toString(Qt::ISODate))
            .arg(request.value(1).toBool() ? "added" : "removed");
    }) << "disabled 11/05/2026 2026-05-11, removed";

    // From 0 to 0x3 "a" and "b" change. From 0x3 to 0x6 "a" goes off and "c" goes on while "b"
    // stays, which makes two signals again.
    QTest::newRow("setFlags signals per changed box") << Observe([](Controls &c) {
        c.flags.setFlags(0x3);
        const int first = c.flagsChanged.count();
        c.flags.setFlags(0x6);
        return QString("%1 then %2, flags %3").arg(first).arg(c.flagsChanged.count() - first).arg(c.flags.flags());
    }) << "2 then 2, flags 6";
}

void tst_ScheduleEditorWidgets::controls()
{
    QFETCH(Observe, observe);
    QFETCH(QString, seen);
    // Built anew for the row, so signal counts start at zero.
    Controls controls;
    QCOMPARE(observe(controls), seen);
}

void tst_ScheduleEditorWidgets::recurrenceRoundTrip_data()
{
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::newRow("none") << ScheduleRecurrence();
    // 300 does not fit into one byte, so this row covers a day count spread over both fields of
    // the recurrence.
    QTest::newRow("every 300 days") << ScheduleRecurrence::everyNDays(300);
    QTest::newRow("weekly") << ScheduleRecurrence::weekly(0x41);
    QTest::newRow("monthly by weekday") << ScheduleRecurrence::monthlyByWeekday(0x02, 0x18);
    QTest::newRow("monthly on day 31") << ScheduleRecurrence::monthlyOnDay(31);
    QTest::newRow("yearly") << ScheduleRecurrence::yearly();
}

void tst_ScheduleEditorWidgets::recurrenceRoundTrip()
{
    QFETCH(ScheduleRecurrence, recurrence);
    RecurrenceWidget widget;
    widget.setRecurrence(recurrence);
    QCOMPARE(widget.recurrence(), recurrence);
}

void tst_ScheduleEditorWidgets::listTexts_data()
{
    QTest::addColumn<bool>("weekdays");
    QTest::addColumn<quint8>("mask");
    QTest::addColumn<QString>("text");
    // Bit 0 is Monday and bit 6 is Sunday, so 0x61 = 1 + 32 + 64 reads Monday, Saturday and
    // Sunday. For the weeks bit 0 is the first and bit 4 the last.
    QTest::newRow("Monday") << true << quint8(0x01) << "Monday";
    QTest::newRow("Monday and Friday") << true << quint8(0x11) << "Monday and Friday";
    QTest::newRow("three days") << true << quint8(0x61) << "Monday, Saturday and Sunday";
    QTest::newRow("first") << false << quint8(0x01) << "first";
    QTest::newRow("second and last") << false << quint8(0x12) << "second and last";
    QTest::newRow("all weeks") << false << quint8(0x1f) << "first, second, third, fourth and last";
    // 0xe4 has bits 2, 5, 6 and 7 set. The upper three name no week and are ignored, which leaves
    // "third".
    QTest::newRow("bits above the last week") << false << quint8(0xe4) << "third";
}

void tst_ScheduleEditorWidgets::listTexts()
{
    QFETCH(bool, weekdays);
    QFETCH(quint8, mask);
    QFETCH(QString, text);
    QCOMPARE(weekdays ? RecurrenceWidget::weekdayListText(mask) : RecurrenceWidget::weekOfMonthListText(mask), text);
}

// The event list's current row holds a check mark the closed box has no room for: the list is
// wide enough for each name, its icon and that mark, so "Nautical dawn" is never cut short.
void tst_ScheduleEditorWidgets::eventListShowsWholeNames()
{
    AstroTimeEdit astro;
    auto *box = astro.findChild<QComboBox *>();
    QVERIFY(box);
    // The width is measured in the list's own font, which may differ from that of the closed box.
    // The editor is not shown here, so the minimum width has to be set without a show event.
    const QFontMetrics metrics(box->view()->font());
    for (int row = 0; row < box->count(); ++row)
        QVERIFY2(box->view()->minimumWidth()
                     >= metrics.horizontalAdvance(box->itemText(row)) + box->iconSize().width() + 2 * metrics.height(),
                 qPrintable(box->itemText(row)));
}

QTEST_MAIN(tst_ScheduleEditorWidgets)
#include "tst_scheduleeditorwidgets.moc"

#include "schedules/astrotimeedit.h"
#include "schedules/datelistwidget.h"
#include "schedules/durationwidget.h"
#include "schedules/recurrencewidget.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using Vesk::Schedule;
using Vesk::ScheduleRecurrence;

Q_DECLARE_METATYPE(ScheduleRecurrence)

class tst_ScheduleEditorWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void setValuesDoNotSignal();
    void userEditsSignalOnce();
    void recurrenceRoundTrip_data();
    void recurrenceRoundTrip();
    void listTexts_data();
    void listTexts();
    void dateListAsksAndShows();
};

void tst_ScheduleEditorWidgets::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

namespace {

// The three value editors, each with a spy on its change signal.
struct Editors
{
    AstroTimeEdit astro;
    DurationWidget duration;
    RecurrenceWidget recurrence;
    QSignalSpy astroSpy{&astro, &AstroTimeEdit::timeChanged};
    QSignalSpy durationSpy{&duration, &DurationWidget::valueChanged};
    QSignalSpy recurrenceSpy{&recurrence, &RecurrenceWidget::editingFinished};
};

} // namespace

void tst_ScheduleEditorWidgets::setValuesDoNotSignal()
{
    Editors editors;
    auto &[astro, duration, recurrence, astroSpy, durationSpy, recurrenceSpy] = editors;

    astro.setTime(Schedule::AstroTime{Schedule::CivilDusk, -15});
    duration.setDurationSecs(90);
    recurrence.setRecurrence(ScheduleRecurrence::monthlyByWeekday(0x03, 0x10));

    QCOMPARE(astro.time(), (Schedule::AstroTime{Schedule::CivilDusk, -15}));
    QCOMPARE(duration.durationSecs(), 90);
    QCOMPARE(astroSpy.count(), 0);
    QCOMPARE(durationSpy.count(), 0);
    QCOMPARE(recurrenceSpy.count(), 0);
}

void tst_ScheduleEditorWidgets::userEditsSignalOnce()
{
    Editors editors;
    auto &[astro, duration, recurrence, astroSpy, durationSpy, recurrenceSpy] = editors;

    astro.findChild<QSpinBox *>()->setValue(20);
    duration.findChild<QSpinBox *>()->setValue(300);
    recurrence.setRecurrence(ScheduleRecurrence::weekly(0x01));
    recurrence.findChildren<QToolButton *>().at(4)->click();

    QCOMPARE(astroSpy.count(), 1);
    QCOMPARE(astro.time().offsetMinutes, 20);
    QCOMPARE(durationSpy.count(), 1);
    QCOMPARE(durationSpy.at(0).at(0).toInt(), 300);
    QCOMPARE(recurrenceSpy.count(), 1);
    QCOMPARE(recurrence.recurrence(), ScheduleRecurrence::weekly(0x11));
}

void tst_ScheduleEditorWidgets::recurrenceRoundTrip_data()
{
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::newRow("none") << ScheduleRecurrence();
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
    QTest::newRow("Monday") << true << quint8(0x01) << "Monday";
    QTest::newRow("Monday and Friday") << true << quint8(0x11) << "Monday and Friday";
    QTest::newRow("three days") << true << quint8(0x61) << "Monday, Saturday and Sunday";
    QTest::newRow("first") << false << quint8(0x01) << "first";
    QTest::newRow("second and last") << false << quint8(0x12) << "second and last";
    QTest::newRow("all weeks") << false << quint8(0x1f) << "first, second, third, fourth and last";
    QTest::newRow("bits above the last week") << false << quint8(0xe4) << "third";
}

void tst_ScheduleEditorWidgets::listTexts()
{
    QFETCH(bool, weekdays);
    QFETCH(quint8, mask);
    QFETCH(QString, text);
    QCOMPARE(weekdays ? RecurrenceWidget::weekdayListText(mask) : RecurrenceWidget::weekOfMonthListText(mask), text);
}

void tst_ScheduleEditorWidgets::dateListAsksAndShows()
{
    DateListWidget list;
    QSignalSpy spy(&list, &DateListWidget::editingFinished);
    const QDate day(2026, 5, 4);
    list.setDates({day});
    QCOMPARE(list.dates(), std::set<QDate>{day});

    list.requestChange(day.addDays(1), true);
    list.requestChange(QDate(), true);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), day.addDays(1));
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    // The list waits for the schedule to change.
    QCOMPARE(list.dates(), std::set<QDate>{day});
}

QTEST_MAIN(tst_ScheduleEditorWidgets)
#include "tst_scheduleeditorwidgets.moc"

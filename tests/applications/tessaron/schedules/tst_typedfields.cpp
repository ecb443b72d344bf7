// The schedule form's date and time fields take a text as it is typed, key by key, and read it
// when typing ends: each row types one text into the real field and checks the value the
// schedule gets, or that the text is refused with a message and the old value stays.
#include "schedules/astrotimeedit.h"
#include "schedules/datelistwidget.h"
#include "schedules/durationwidget.h"
#include "schedules/offsetspinbox.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/typeddateedit.h"
#include "schedules/typeddatetimeedit.h"
#include "gui_kit/typedtimeedit.h"

#include "../commands/showfixture.h"

#include "commands/dialogundocontroller.h"
#include "gui_kit/themeinstallation.h"

#include "archive/editing.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Vesk;

namespace {

// Berlin's clock, so that a field that turned typed times into local ones would move the
// hours that daylight saving skips or repeats.
const bool InBerlin = [] {
    // A static initialiser runs this before main, so the zone is set before the application object
    // exists and before any test converts a time.
    qputenv("TZ", "Europe/Berlin");
    return true;
}();

// The fixture's schedule, made daily from 1 March to 30 June 2026, starting at 9:00.
const QDate Start(2026, 3, 1);
// The range rows depend on both dates: 28/02/2026 lies one day before Start and 1 Jul 2026 one day
// after Until. Moving either date means changing those rows too.
const QDate Until(2026, 6, 30);

// Travels as a test data column. It picks the widget a row types into and, in typedTimes, also the
// unit of the expected value.
enum class Field { StartDate, UntilDate, Exception, ClockTime, Duration, Offset };

// Key by key, as a keyboard sends them; characters beyond ASCII (上午) come as text only, as
// an input method gives them.
void keyClicksAnyText(QWidget *widget, const QString &text)
{
    // Sends one key event for each UTF-16 unit, so the field goes through every partial text on
    // the way, as it does with a real keyboard.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types text into field as a user does: the field's text selected, then key by key.
void type(QAbstractSpinBox *field, const QString &text, bool pressReturn = true)
{
    // With everything selected, the first key replaces the old text. Without this the new text
    // would mix with what the field already shows. With pressReturn false the text is left in the
    // field, still being typed, for the caller to end by a button, a focus change or
    // takeTypedText().
    field->selectAll();
    keyClicksAnyText(field, text);
    if (pressReturn)
        QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Lets QVariant hold a Field, which addColumn<Field> and QFETCH need. It has to stand outside the
// namespace and ahead of the first use.
Q_DECLARE_METATYPE(Field)

class tst_TypedFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls init and cleanup around every data row, not once per function, so each row
    // starts from a fresh fixture and no row sees another's edits.
    void init();
    void cleanup();
    void typedDates_data();
    void typedDates();
    void typedDateRange_data();
    void typedDateRange();
    void typedTimes_data();
    void typedTimes();
    void typedTextIsTakenWithoutReturn_data();
    void typedTextIsTakenWithoutReturn();
    void exceptionPopupOpensOnTheNextOccurrence();
    void typedEndTimes_data();
    void typedEndTimes();
    void typedEndTakenByTheForm_data();
    void typedEndTakenByTheForm();
    void endTimeTypedOverOneSection_data();
    void endTimeTypedOverOneSection();

private:
    // Sets up the fixture's schedule and shows a form on it. With astronomical true the schedule
    // starts relative to sunset instead of at 9:00, which is what the offset rows need.
    void open(bool astronomical);
    // The schedule as the end field's reproductions have it: 26 Dec 2026 17:00 to 20:00.
    void openFixedEnd();
    // Asks the form again on each call, so the tests see the value after an edit. A test that
    // needs the old value copies it before typing. The form must already have a schedule.
    const Schedule &shown() const { return *m_form->schedule(); }

    ShowFixture m_show;
    // Declared before the form, so that it is destroyed after it: the form is given a plain
    // pointer to this controller.
    std::unique_ptr<DialogUndoController> m_controller;
    std::unique_ptr<ScheduleEditWidget> m_form;
};

void tst_TypedFields::initTestCase()
{
    // Fields built later start out with this locale, so openFixedEnd can expect day-first text
    // whatever the machine's settings are. Rows that need another locale set it on the field
    // itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    installTheme();
}

void tst_TypedFields::init()
{
    m_show.open();
}

void tst_TypedFields::cleanup()
{
    // Tears down in the reverse order of open(): first the form that uses the controller, then the
    // controller, and last the show that holds the schedule.
    m_form.reset();
    m_controller.reset();
    ShowFixture::close();
}

void tst_TypedFields::open(bool astronomical)
{
    // Done before the form exists, so the form loads a schedule that is already complete.
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = Archive::editObject(ShowArray::Schedule, m_show.schedule, 0);
        s->setStartDate(Start);
        s->setStartTime(QTime(9, 0));
        // One hour is the old value that refused duration rows must leave in place, and the 3600
        // that typedTextIsTakenWithoutReturn expects before its text is taken.
        s->setDurationSeconds(3600);
        s->setRecurrence(ScheduleRecurrence::everyNDays(1));
        s->setUntilDate(Until);
        if (astronomical) {
            // Ten minutes after sunset is the old value for the offset rows. No accepted row
            // expects 10, so a text that was simply ignored cannot pass as accepted.
            s->setStart(Schedule::AstroTime{Schedule::Sunset, 10});
            s->setStartTime(QTime());
        }
    });
    m_form = std::make_unique<ScheduleEditWidget>();
    m_controller = std::make_unique<DialogUndoController>();
    m_form->setUndoController(m_controller.get());
    m_form->setScheduleId(qint32(m_show.schedule));
    m_form->show();
    // Later checks need a window that is really on screen, such as isVisible() on a field or the
    // wait for keyboard focus.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_TypedFields::typedDates_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // Invalid: refused.
    QTest::addColumn<QDate>("date");
    // A day above 12 cannot be taken for a month. If day and month were swapped, the text would be
    // refused instead of quietly giving another date, so each row shows which order was used.
    const QDate jan31(2027, 1, 31);
    const struct
    {
        const char *name;
        const char *locale;
        const char *text;
        QDate date;
    } rows[] = {
        {"month name", "en_GB", "31 Jan 2027", jan31},
        {"long month name", "en_GB", "31 January 2027", jan31},
        {"month name first", "en_US", "Jan 31, 2027", jan31},
        {"day first in a d/M/y locale", "en_GB", "31/01/2027", jan31},
        {"short numbers", "en_GB", "31/1/27", jan31},
        {"dots", "en_GB", "31.01.2027", jan31},
        {"month first in an M/d/y locale", "en_US", "1/31/2027", jan31},
        {"ISO date", "en_US", "2027-01-31", jan31},
        {"month 31 in a d/M/y locale", "en_GB", "1/31/2027", QDate()},
        {"day first in an M/d/y locale", "en_US", "31/01/2027", QDate()},
        {"no 31 February", "en_GB", "31/02/2027", QDate()},
        {"no such month", "en_GB", "31 Jam 2027", QDate()},
        {"two fields", "en_GB", "31/01", QDate()},
        {"a word", "en_GB", "tomorrow", QDate()},
        {"three-digit year", "en_GB", "31/01/202", QDate()},
        {"leap day", "en_GB", "29/02/2028", QDate(2028, 2, 29)},
        {"no leap day in 2027", "en_GB", "29/02/2027", QDate()},
        {"the night the clocks go forward", "en_GB", "28/03/2027", QDate(2027, 3, 28)},
        {"the night the clocks go back", "en_GB", "31/10/2027", QDate(2027, 10, 31)},
    };
    // Each text runs against all three fields, because they should read dates alike. Only the
    // bounds differ, and the rows after the loop cover those.
    for (const Field field : {Field::StartDate, Field::UntilDate, Field::Exception}) {
        const char *fieldName = field == Field::StartDate ? "start" : field == Field::UntilDate ? "until" : "exception";
        for (const auto &row : rows) {
            // A start after the until date is not a typing question; the until field's own rows.
            QDate date = row.date;
            // Drops the accepted dates, which all fall after 30 June 2026 and so outside the
            // series. The refused rows stay, since an invalid QDate compares as earlier than any
            // valid one: "31/02/2027" is still tried in the exception field, while "31/01/2027" is
            // not.
            if (field == Field::Exception && date > Until)
                continue;
            QTest::addRow("%s: %s", fieldName, row.name)
                << field << QString::fromLatin1(row.locale) << QString::fromLatin1(row.text) << date;
        }
    }
    // The until date may equal the start but not precede it: 28 February is refused, 1 March is
    // taken.
    QTest::newRow("until: before the start") << Field::UntilDate << "en_GB" << "28/02/2026" << QDate();
    QTest::newRow("until: the start itself") << Field::UntilDate << "en_GB" << "1 Mar 2026" << Start;
    QTest::newRow("exception: in the series") << Field::Exception << "en_GB" << "24/04/2026" << QDate(2026, 4, 24);
    QTest::newRow("exception: month name") << Field::Exception << "en_US" << "Apr 24, 2026" << QDate(2026, 4, 24);
    QTest::newRow("exception: before the start") << Field::Exception << "en_GB" << "28/02/2026" << QDate();
    QTest::newRow("exception: after the until date") << Field::Exception << "en_GB" << "1 Jul 2026" << QDate();
    QTest::newRow("exception: not a date") << Field::Exception << "en_GB" << "24/13/2026" << QDate();
}

// Start and until are committed with Return and checked against the schedule. An exception goes
// through the list's add popup instead, where the confirm button commits the text and a refusal
// shows in the list's message label, so that case has its own branch and returns early.
void tst_TypedFields::typedDates()
{
    QFETCH(Field, field);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    open(false);
    TypedDateEdit *edit = field == Field::StartDate   ? m_form->startDateEdit
                          : field == Field::UntilDate ? m_form->recurrenceEndEdit
                                                      : m_form->exceptionList()->dateEdit();
    // Set after open(), because the form's fields were built with the default British locale. The
    // locale decides both the format shown and how the typed text is read.
    edit->setLocale(QLocale(locale));
    // Every date field shows the locale's short format, with four digits for the year.
    QCOMPARE(edit->displayFormat().count(QLatin1Char('y')), 4);
    // Compares where the day and the month stand in the format: in dd/MM/yyyy the d is at 0 and
    // the M at 3, so the day comes first. If the locale had not taken effect, the month-first rows
    // would be testing the wrong order.
    const bool dayFirst = edit->displayFormat().indexOf(QLatin1Char('d')) < edit->displayFormat().indexOf(QLatin1Char('M'));
    QCOMPARE(dayFirst, locale == QLatin1String("en_GB"));
    if (field == Field::Exception) {
        DateListWidget *list = m_form->exceptionList();
        // Created before the popup opens, so a signal sent merely by opening it would also spoil
        // the count.
        QSignalSpy requested(list, &DateListWidget::editingFinished);
        list->addButton()->click();
        // Read after the click on Add, because opening the popup puts a proposed date into the
        // field. That date is what a refused text has to leave behind.
        const QDate before = edit->date();
        // Typed, then Add: the button takes the text.
        type(edit, text, false);
        list->confirmButton()->click();
        if (date.isValid()) {
            QCOMPARE(requested.count(), 1);
            QCOMPARE(requested.first().at(0).toDate(), date);
            QVERIFY(shown().exceptionDates().count(date) == 1);
        } else {
            QCOMPARE(requested.count(), 0);
            QVERIFY(list->messageLabel()->isVisibleTo(list->messageLabel()->parentWidget()));
            QVERIFY(!list->messageLabel()->text().isEmpty());
            QVERIFY(shown().exceptionDates().empty());
            // Only text that is no date at all must leave the proposed date in the field.
            // "28/02/2026" does parse and is refused for lying outside the series, so nothing is
            // required here of the date the field then shows.
            if (!TypedDateEdit::parse(text, QLocale(locale)).isValid())
                QCOMPARE(edit->date(), before);
        }
        return;
    }
    const QDate before = field == Field::StartDate ? shown().startDate() : shown().untilDate();
    // Watches the field's own refusal signal, which has to come once for a refused text: Return
    // must not report the same text twice.
    QSignalSpy refused(edit, &TypedDateEdit::typingRefused);
    type(edit, text);
    const QDate now = field == Field::StartDate ? shown().startDate() : shown().untilDate();
    if (date.isValid()) {
        QCOMPARE(now, date);
        QCOMPARE(refused.count(), 0);
        QCOMPARE(edit->date(), date);
    } else {
        QCOMPARE(now, before);
        QCOMPARE(refused.count(), 1);
        QVERIFY(!edit->refusal().isEmpty());
        QCOMPARE(edit->date(), before);
    }
}

void tst_TypedFields::typedDateRange_data()
{
    QTest::addColumn<QString>("text");
    // Invalid: refused.
    QTest::addColumn<QDate>("date");
    // Each end of the range is tried with the last date inside it and the first one outside, so an
    // end that is off by one day fails a row.
    QTest::newRow("the first day") << "01/04/2026" << QDate(2026, 4, 1);
    QTest::newRow("the day before the first") << "31/03/2026" << QDate();
    QTest::newRow("the last day") << "30/04/2026" << QDate(2026, 4, 30);
    QTest::newRow("the day after the last") << "01/05/2026" << QDate();
}

// The field's own range, both ends of it open to typing.
void tst_TypedFields::typedDateRange()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // A field on its own, without a form or schedule, so a refusal here can only come from the
    // field's own range.
    TypedDateEdit edit;
    edit.setLocale(QLocale(QStringLiteral("en_GB")));
    edit.setDateRange(QDate(2026, 4, 1), QDate(2026, 4, 30));
    // Mid-range and different from every expected date, so an accepted row has to change the field
    // and a refused row has to put this date back.
    const QDate before(2026, 4, 15);
    edit.setDate(before);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy refused(&edit, &TypedDateEdit::typingRefused);
    type(&edit, text);
    QCOMPARE(refused.count(), date.isValid() ? 0 : 1);
    QCOMPARE(edit.date(), date.isValid() ? date : before);
    QCOMPARE(edit.refusal().isEmpty(), date.isValid());
}

void tst_TypedFields::typedTimes_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    // Seconds for the clock time and the duration, minutes for the offset; -1000: refused.
    QTest::addColumn<int>("value");
    // Has to differ from every value a row can expect. Offsets may be negative, down to -90 here,
    // so -1 would be a poor choice. typedTimes compares with the same number written out, so
    // change both together.
    const int refused = -1000;
    // The same text can mean different things by field. "19:30" is a time of day for the clock and
    // 19 and a half hours for the duration, both 70200 seconds. A bare number counts as minutes
    // for the offset, where "240" is taken and "300" refused, but "300" is refused by the other
    // two as well. The sign covers the whole offset: "-1:30" is -90, not -60 plus 30.
    const struct
    {
        Field field;
        const char *text;
        int value;
    } rows[] = {
        {Field::ClockTime, "19:30", 19 * 3600 + 1800},
        {Field::ClockTime, "7:30pm", 19 * 3600 + 1800},
        {Field::ClockTime, "7:30 pm", 19 * 3600 + 1800},
        {Field::ClockTime, "12am", 0},
        {Field::ClockTime, "12pm", 12 * 3600},
        {Field::ClockTime, "7:30:15", 7 * 3600 + 1815},
        {Field::ClockTime, "1:30:00", 5400},
        {Field::ClockTime, "90m", 5400},
        {Field::ClockTime, "1h30m", 5400},
        {Field::ClockTime, "13pm", refused},
        {Field::ClockTime, "7:5pm", refused},
        {Field::ClockTime, "1:2:3:4", refused},
        {Field::ClockTime, "5x", refused},
        {Field::ClockTime, "300", refused},
        {Field::ClockTime, "24:00", refused},
        {Field::ClockTime, "7:60", refused},
        {Field::ClockTime, "abc", refused},
        {Field::Duration, "1:30:00", 5400},
        {Field::Duration, "90m", 5400},
        {Field::Duration, "1.5h", 5400},
        {Field::Duration, "19:30", 19 * 3600 + 1800},
        {Field::Duration, "2m30s", 150},
        {Field::Duration, "45s", refused},
        {Field::Duration, "7:30pm", refused},
        {Field::Duration, "1:2:3:4", refused},
        {Field::Duration, "5x", refused},
        {Field::Duration, "25:00", refused},
        {Field::Duration, "300", refused},
        {Field::Offset, "-30", -30},
        {Field::Offset, "45 min", 45},
        {Field::Offset, "1h", 60},
        {Field::Offset, "-1:30", -90},
        {Field::Offset, "90m", 90},
        {Field::Offset, "240", 240},
        {Field::Offset, "300", refused},
        {Field::Offset, "-5x", refused},
        {Field::Offset, "abc", refused},
    };
    for (const auto &row : rows) {
        const char *name = row.field == Field::ClockTime ? "clock time" : row.field == Field::Duration ? "duration" : "offset";
        QTest::addRow("%s: %s", name, row.text) << row.field << QString::fromLatin1(row.text) << row.value;
    }
}

void tst_TypedFields::typedTimes()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(int, value);
    // Only the offset rows need the start relative to sunset. The clock time rows need the fixed
    // start at 9:00.
    open(field == Field::Offset);
    // Reads the schedule afresh on every call and gives the value in the unit of the row's value
    // column, so one comparison serves all three fields.
    const auto current = [&] {
        switch (field) {
        case Field::ClockTime:
            // Seconds since midnight: 7:30:15 gives 7 * 3600 + 1815 = 27015, and 12am gives 0.
            return QTime(0, 0).secsTo(shown().startTime());
        case Field::Duration:
            // The casts give every branch the type int, which the lambda's deduced return type
            // requires.
            return int(shown().durationSeconds());
        default:
            return int(shown().start().offsetMinutes);
        }
    };
    QAbstractSpinBox *edit = nullptr;
    // Held by pointer because each branch watches a signal of a different class, and a QSignalSpy
    // can be neither copied nor assigned.
    std::unique_ptr<QSignalSpy> refusals;
    if (field == Field::Offset) {
        OffsetSpinBox *offset = m_form->startAstroEdit()->offsetEdit();
        refusals = std::make_unique<QSignalSpy>(offset, &OffsetSpinBox::typingRefused);
        edit = offset;
    } else {
        TypedTimeEdit *time = field == Field::ClockTime ? m_form->startTimeEdit() : m_form->durationEdit()->timeEdit();
        refusals = std::make_unique<QSignalSpy>(time, &TypedTimeEdit::typingRefused);
        edit = time;
    }
    // Shows that the kind of start chosen in open() really brings up this field. Keys sent to a
    // hidden field would not test what a user can do.
    QVERIFY(edit->isVisible());
    const int before = current();
    type(edit, text);
    if (value == -1000) {
        QCOMPARE(current(), before);
        QCOMPARE(refusals->count(), 1);
        // The offset keeps the refused text, so a Save is refused too, not given the old value.
        if (field == Field::Offset)
            QVERIFY(!m_form->takeTypedText());
    } else {
        QCOMPARE(current(), value);
        QCOMPARE(refusals->count(), 0);
    }
    // The field shows the schedule's value again, not the text.
    if (field == Field::ClockTime)
        QCOMPARE(m_form->startTimeEdit()->time(), shown().startTime());
}

// Typing ends when the field loses the focus, or when a Save takes the text first.
void tst_TypedFields::typedTextIsTakenWithoutReturn_data()
{
    QTest::addColumn<bool>("focusOut");
    QTest::newRow("focus moves on") << true;
    QTest::newRow("taken by the form") << false;
}

void tst_TypedFields::typedTextIsTakenWithoutReturn()
{
    QFETCH(bool, focusOut);
    open(false);
    // Focus can only move between the fields of an active window. Activation is asynchronous on
    // many platforms, hence the waiting checks on hasFocus() instead of plain ones.
    m_form->activateWindow();
    m_form->startTimeEdit()->setFocus();
    QTRY_VERIFY(m_form->startTimeEdit()->hasFocus());
    type(m_form->startTimeEdit(), QStringLiteral("7:45pm"), false);
    // Nothing is read while typing goes on.
    QCOMPARE(shown().startTime(), QTime(9, 0));
    if (focusOut) {
        // Any other field of the form would do. What matters is that the start time loses the
        // focus.
        m_form->recurrenceEndEdit->setFocus();
        QTRY_VERIFY(m_form->recurrenceEndEdit->hasFocus());
    } else {
        QVERIFY(m_form->takeTypedText());
    }
    QCOMPARE(shown().startTime(), QTime(19, 45));
    // The duration goes through the same steps in both rows: the schedule keeps 3600 while "2h" is
    // only typed, and has 7200 once the form takes it. The refused "5x" must then leave 7200
    // alone.
    type(m_form->durationEdit()->timeEdit(), QStringLiteral("2h"), false);
    QCOMPARE(shown().durationSeconds(), 3600u);
    QVERIFY(m_form->takeTypedText());
    QCOMPARE(shown().durationSeconds(), 7200u);
    // A refused text says so to the caller.
    type(m_form->durationEdit()->timeEdit(), QStringLiteral("5x"), false);
    QVERIFY(!m_form->takeTypedText());
    QCOMPARE(shown().durationSeconds(), 7200u);
}

// The add popup opens on the series' first date from today on, and refuses dates outside it.
void tst_TypedFields::exceptionPopupOpensOnTheNextOccurrence()
{
    // All the dates below are derived from this one reading, so the test does not depend on the
    // day it is run.
    const QDate today = QDate::currentDate();
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = Archive::editObject(ShowArray::Schedule, m_show.schedule, 0);
        s->setStartDate(today.addDays(-30));
        // Counted from 30 days back, the series falls on days -30, -23, -16, -9, -2 and 5 relative
        // to today, so the first one not yet past is 5 days on. The until date at 60 leaves room
        // for it.
        s->setRecurrence(ScheduleRecurrence::everyNDays(7));
        s->setUntilDate(today.addDays(60));
    });
    // Without a dialog the form edits the stored schedule.
    m_form = std::make_unique<ScheduleEditWidget>();
    m_form->setScheduleId(qint32(m_show.schedule));
    m_form->show();
    DateListWidget *list = m_form->exceptionList();
    list->addButton()->click();
    // Every seventh day from the start: the next one is 5 days on.
    QCOMPARE(list->dateEdit()->date(), today.addDays(5));
    list->confirmButton()->click();
    QCOMPARE(shown().exceptionDates().count(today.addDays(5)), std::size_t(1));

    // A series that starts later opens on its start; one before it is refused.
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = Archive::editObject(ShowArray::Schedule, m_show.schedule, 0);
        s->setStartDate(today.addDays(10));
        // Removes the exception that the first half of the test added, so the second half starts
        // with none.
        s->setExceptionDates({});
    });
    // Sets the same id again so that the form takes up the schedule as just edited.
    m_form->setScheduleId(qint32(m_show.schedule));
    list->addButton()->click();
    QCOMPARE(list->dateEdit()->date(), today.addDays(10));
    // Set directly instead of typed, so it is the list's check on confirming that is tested and
    // not the reading of text. The date is one day before the series starts.
    list->dateEdit()->setDate(today.addDays(9));
    QSignalSpy requested(list, &DateListWidget::editingFinished);
    list->confirmButton()->click();
    QCOMPARE(requested.count(), 0);
    // The message has to name the first date allowed, written in the field's own format, so that
    // the user can see what to type instead.
    QVERIFY(list->messageLabel()->text().contains(QLocale().toString(today.addDays(10), list->dateEdit()->displayFormat())));
}

void tst_TypedFields::openFixedEnd()
{
    open(false);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = Archive::editObject(ShowArray::Schedule, m_show.schedule, 0);
        s->setStartDate(QDate(2026, 12, 26));
        s->setStartTime(QTime(17, 0));
        // An empty recurrence replaces the daily one from open(), leaving a single occurrence with
        // a single end.
        s->setRecurrence(ScheduleRecurrence());
        s->setEndMode(Schedule::FixedEnd);
        // UTC serves here as a plain wall clock without daylight saving. The rows at 02:30 on 28
        // March and 31 October 2027 rely on it, since in Berlin the first of these times does not
        // exist and the second comes twice.
        s->setFixedEnd(QDateTime(QDate(2026, 12, 26), QTime(20, 0), Qt::UTC));
    });
    m_form->setScheduleId(qint32(m_show.schedule));
    // Confirms that the form has taken up the edit, and fixes the field's own format, with two
    // spaces between time and date, that several rows type back.
    QCOMPARE(m_form->endDateTimeEdit()->text(), QStringLiteral("20:00:00  26/12/2026"));
}

void tst_TypedFields::typedEndTimes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // Invalid: refused.
    QTest::addColumn<QDateTime>("end");
    // Builds the expected end in UTC like the stored one, so that typed hours are compared exactly
    // as written.
    const auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); };
    QTest::newRow("the field's own format") << "en_GB" << "23:15:00  26/12/2026" << at(2026, 12, 26, 23, 15);
    QTest::newRow("own format, one space") << "en_GB" << "22:00:00 26/12/2026" << at(2026, 12, 26, 22, 0);
    QTest::newRow("no seconds") << "en_GB" << "23:15 26/12/2026" << at(2026, 12, 26, 23, 15);
    QTest::newRow("date first") << "en_GB" << "27/12/2026 01:30" << at(2026, 12, 27, 1, 30);
    QTest::newRow("two-digit year") << "en_GB" << "23:15 26/12/26" << at(2026, 12, 26, 23, 15);
    QTest::newRow("12-hour time") << "en_GB" << "11:15pm 26/12/2026" << at(2026, 12, 26, 23, 15);
    QTest::newRow("12-hour time with a space") << "en_GB" << "11:15 pm 26 Dec 2026" << at(2026, 12, 26, 23, 15);
    QTest::newRow("month name") << "en_GB" << "23:15 26 December 2026" << at(2026, 12, 26, 23, 15);
    QTest::newRow("the locale's month-first date") << "en_US" << "12/27/2026 8:00 AM" << at(2026, 12, 27, 8, 0);
    QTest::newRow("ISO") << "en_GB" << "2026-12-27T08:00" << at(2026, 12, 27, 8, 0);
    // The missing half comes from the end already set: "23:15" keeps 26 December, and "27/12/2026"
    // in the next row keeps 20:00.
    QTest::newRow("a time alone keeps the date") << "en_GB" << "23:15" << at(2026, 12, 26, 23, 15);
    QTest::newRow("a date alone keeps the time") << "en_GB" << "27/12/2026" << at(2026, 12, 27, 20, 0);
    QTest::newRow("leap day") << "en_GB" << "12:00:00  29/02/2028" << at(2028, 2, 29, 12, 0);
    QTest::newRow("skipped hour, spring") << "en_GB" << "02:30:00  28/03/2027" << at(2027, 3, 28, 2, 30);
    QTest::newRow("repeated hour, autumn") << "en_GB" << "02:30:00  31/10/2027" << at(2027, 10, 31, 2, 30);
    QTest::newRow("the Chinese afternoon") << "zh_CN" << "2026/12/26 下午11:15" << at(2026, 12, 26, 23, 15);
    // The day's half as a word of its own before the time belongs to the time, not the date.
    QTest::newRow("the Chinese afternoon as its own word") << "zh_CN" << "2026/12/26 下午 11:15" << at(2026, 12, 26, 23, 15);
    QTest::newRow("PM before the time, date after") << "en_GB" << "PM 11:15 26/12/2026" << at(2026, 12, 26, 23, 15);
    QTest::newRow("PM before the time, date before") << "en_GB" << "26/12/2026 PM 11:15" << at(2026, 12, 26, 23, 15);
    QTest::newRow("PM after the time") << "en_GB" << "11:15 PM 26/12/2026" << at(2026, 12, 26, 23, 15);
    // Four hours before the present end and one before the 17:00 start: a valid date and time,
    // refused only for its place relative to the start.
    QTest::newRow("before the start") << "en_GB" << "16:00:00  26/12/2026" << QDateTime();
    QTest::newRow("a minute after the start at least") << "en_GB" << "17:00:30  26/12/2026" << QDateTime();
    QTest::newRow("no 29 February 2027") << "en_GB" << "12:00 29/02/2027" << QDateTime();
    QTest::newRow("no hour 25") << "en_GB" << "25:00 26/12/2026" << QDateTime();
    QTest::newRow("no 32 December") << "en_GB" << "23:15 32/12/2026" << QDateTime();
    QTest::newRow("two times") << "en_GB" << "23:15 23:30 26/12/2026" << QDateTime();
    QTest::newRow("a word") << "en_GB" << "tomorrow" << QDateTime();
    QTest::newRow("three-digit year") << "en_GB" << "23:15 26/12/202" << QDateTime();
}

void tst_TypedFields::typedEndTimes()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, end);
    openFixedEnd();
    TypedDateTimeEdit *edit = m_form->endDateTimeEdit();
    // Set after openFixedEnd(), whose check of the field's text expects the British format.
    edit->setLocale(QLocale(locale));
    QVERIFY(edit->isVisible());
    const QDateTime before = shown().fixedEnd();
    QSignalSpy refused(edit, &TypedDateTimeEdit::typingRefused);
    type(edit, text);
    if (end.isValid()) {
        QCOMPARE(refused.count(), 0);
        QCOMPARE(shown().fixedEnd(), end);
        // Typing an end must not change how the schedule ends. The cast gives both sides of
        // QCOMPARE the same type.
        QCOMPARE(shown().endMode(), quint8(Schedule::FixedEnd));
    } else {
        QCOMPARE(refused.count(), 1);
        QVERIFY(!edit->refusal().isEmpty());
        QCOMPARE(shown().fixedEnd(), before);
    }
    // The field shows what the schedule holds, never a value it does not.
    QCOMPARE(edit->dateTime(), shown().fixedEnd());
    QCOMPARE(edit->text(), QLocale(locale).toString(shown().fixedEnd(), edit->displayFormat()));
    // One edit for the whole text, or none.
    QCOMPARE(m_controller->stack()->count(), end.isValid() ? 1 : 0);
}

// The end's text still being typed is the form's to take too, refused or not.
void tst_TypedFields::typedEndTakenByTheForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("end"); // invalid: refused
    QTest::newRow("a later end") << "23:15 26/12/2026" << QDateTime(QDate(2026, 12, 26), QTime(23, 15), Qt::UTC);
    QTest::newRow("no hour 25") << "25:00 26/12/2026" << QDateTime();
}

// Taking the text ends the typing either way, so a second call succeeds even after a refusal. The
// offset field differs: it keeps its refused text, and typedTimes expects the form to go on
// refusing it.
void tst_TypedFields::typedEndTakenByTheForm()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, end);
    openFixedEnd();
    const QDateTime before = shown().fixedEnd();
    type(m_form->endDateTimeEdit(), text, false);
    // Typing alone must not reach the schedule, otherwise the take below would prove nothing.
    QCOMPARE(shown().fixedEnd(), before);
    QCOMPARE(m_form->takeTypedText(), end.isValid());
    QCOMPARE(shown().fixedEnd(), end.isValid() ? end : before);
    QCOMPARE(m_form->endDateTimeEdit()->refusal().isEmpty(), end.isValid());
    // Nothing is left to take.
    QVERIFY(m_form->takeTypedText());
}

// Digits typed over one selected section change that section and keep the rest.
void tst_TypedFields::endTimeTypedOverOneSection_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("hour") << int(QDateTimeEdit::HourSection) << "23" << QDateTime(QDate(2026, 12, 26), QTime(23, 0), Qt::UTC);
    QTest::newRow("minute") << int(QDateTimeEdit::MinuteSection) << "45" << QDateTime(QDate(2026, 12, 26), QTime(20, 45), Qt::UTC);
    QTest::newRow("year") << int(QDateTimeEdit::YearSection) << "2027" << QDateTime(QDate(2027, 12, 26), QTime(20, 0), Qt::UTC);
    // Here the first digits land in the hour section, but the text goes on as a full date and time
    // and has to be read as one, not spread over the sections.
    QTest::newRow("a whole text over the hour") << int(QDateTimeEdit::HourSection) << "23:15:00  26/12/2026"
                                                << QDateTime(QDate(2026, 12, 26), QTime(23, 15), Qt::UTC);
    // Gives 16:00 with the date kept, which is before the 17:00 start, so the end stays at 20:00.
    QTest::newRow("an hour before the start") << int(QDateTimeEdit::HourSection) << "16" << QDateTime();
}

void tst_TypedFields::endTimeTypedOverOneSection()
{
    QFETCH(int, section);
    QFETCH(QString, text);
    QFETCH(QDateTime, end);
    openFixedEnd();
    TypedDateTimeEdit *edit = m_form->endDateTimeEdit();
    // The type() helper cannot be used here, since it selects the whole text and would lose the
    // single selected section.
    edit->setSelectedSection(QDateTimeEdit::Section(section));
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(shown().fixedEnd(), end.isValid() ? end : QDateTime(QDate(2026, 12, 26), QTime(20, 0), Qt::UTC));

    QCOMPARE(edit->refusal().isEmpty(), end.isValid());
    // The field goes on taking typing afterwards.
    edit->selectAll();
    // No row ends at 21:00, so reaching it proves that this second text was read, after an
    // accepted text and after a refused one alike.
    QTest::keyClicks(edit, QStringLiteral("21:00:00  26/12/2026"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(shown().fixedEnd(), QDateTime(QDate(2026, 12, 26), QTime(21, 0), Qt::UTC));
}

// Supplies a main that creates the application object and runs the private slots. The moc file is
// included afterwards because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_TypedFields)
#include "tst_typedfields.moc"

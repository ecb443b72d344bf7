/*
 * Types durations into a NaturalTimeEditWidget with simulated keys and checks the text it shows,
 * the milliseconds it holds, the timeChanged signals it sends and the reason it gives when it
 * refuses a text. Tests that type go through prepare() first, which leaves 777 ms in the field,
 * and press Return to have the text read. Others set the value from code, click into the field or
 * call NaturalTimeValidator directly for its parsing, its canonical text and its 12-hour mode. A
 * function ending in _data fills a table, and Qt Test runs the function of the same name without
 * that ending once per row.
 */
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/naturaltimeeditwidget.h"
#include "gui_kit/naturaltimevalidator.h"

#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

// Qt Test finds the tests through the meta-object, so a new one has to be declared among the
// private slots to run. The fields and validators are locals of the tests, so no state passes from
// one test or table row to the next.
class tst_NaturalTimeEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typed_data();
    void typed();
    void refusedTexts_data();
    void refusedTexts();
    void refusedReturnPressesNoDefault();
    void largestValue_data();
    void largestValue();
    void hugeTexts_data();
    void hugeTexts();
    void display_data();
    void display();
    void fixup();
    void setTimeWhileTyping();
    void setTimeAndClearAreSilent();
    void sameValueEmitsOnce();
    void setTextDoesNothing();
    void clickSelectsAll();
    void precisions_data();
    void precisions();
    void patterns_data();
    void patterns();

private:
    // A shown, focused field holding 777 ms, its text selected so that typing replaces it; a field
    // of its own is its window.
    static void prepare(NaturalTimeEditWidget &field);
};

void tst_NaturalTimeEdit::prepare(NaturalTimeEditWidget &field)
{
    // No table row below expects 777 ms, so finding it afterwards proves that the typed text was
    // not taken.
    field.setTime(777);
    // Without a parent, window() returns the field itself, which then needs a size of its own;
    // otherwise the caller has sized the window.
    QWidget *window = field.window();
    if (window == &field)
        field.resize(160, 30);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Key events need a field with focus, and focus needs an active window. Activation may arrive
    // later through the event loop, so the focus is polled for rather than checked once.
    window->activateWindow();
    field.setFocus();
    QTRY_VERIFY(field.hasFocus());
    field.selectAll();
}

// Bare digits are read in pairs from the right as seconds, minutes and hours: 130 is 1 min 30 s,
// or 90000 ms, and 13000 is 1 h 30 min 0 s, or 5400000 ms. A pair may exceed 59, so 90 is 90 s and
// is shown as 1:30.00.
void tst_NaturalTimeEdit::typed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("shown");
    QTest::newRow("packed seconds below 100") << "90" << 90000 << "1:30.00";
    QTest::newRow("packed minutes") << "130" << 90000 << "1:30.00";
    QTest::newRow("packed hours") << "13000" << 5400000 << "1:30:00.00";
    QTest::newRow("clock form") << "1:30" << 90000 << "1:30.00";
    // A part left out after a colon counts as zero, so this is 1 min 0 s.
    QTest::newRow("trailing colon") << "1:" << 60000 << "1:00.00";
    QTest::newRow("two colons") << "1:2:3" << 3723000 << "1:02:03.00";
    QTest::newRow("two colons, no seconds") << "1:2:" << 3720000 << "1:02:00.00";
    QTest::newRow("one decimal") << ".5" << 500 << "0.50";
    QTest::newRow("two decimals") << ".05" << 50 << "0.05";
    // The digit is cut off, not rounded: rounding up would give 2350 ms.
    QTest::newRow("third decimal ignored") << "2.345" << 2340 << "2.34";
    QTest::newRow("decimal hours") << "1.5h" << 5400000 << "1:30:00.00";
    QTest::newRow("minutes") << "2m" << 120000 << "2:00.00";
    // A number without a unit after the hours means seconds, not minutes: 3600 s + 30 s = 3630 s.
    // The next row needs its m to mean half an hour.
    QTest::newRow("hours and bare seconds") << "1h30" << 3630000 << "1:00:30.00";
    QTest::newRow("hours and minutes") << "1h30m" << 5400000 << "1:30:00.00";
    QTest::newRow("seconds unit") << "0.5s" << 500 << "0.50";
    // An emptied field counts as zero on Return. That differs from clear(), which leaves the field
    // at noTime.
    QTest::newRow("empty") << "" << 0 << "0.00";
}

void tst_NaturalTimeEdit::typed()
{
    QFETCH(QString, typed);
    QFETCH(int, ms);
    QFETCH(QString, shown);
    NaturalTimeEditWidget field;
    prepare(field);
    QSignalSpy changed(&field, &NaturalTimeEditWidget::timeChanged);
    // Typing an empty string would send no key and leave the selected text in place, so the empty
    // row deletes the selection instead.
    if (typed.isEmpty())
        QTest::keyClick(&field, Qt::Key_Backspace);
    else
        QTest::keyClicks(&field, typed);
    // Read once typing ends, never half-way.
    QCOMPARE(field.text(), typed);
    QCOMPARE(field.time(), 777);
    QCOMPARE(changed.count(), 0);
    // Return reads the text, rewrites it in canonical form and reports the new value once.
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.time(), ms);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), ms);
    QCOMPARE(field.refusal(), QString());
}

// The reasons come in two kinds. A text that cannot be parsed is quoted and called no length of
// time; one that parses to a value outside the range is named without quotes, together with the
// limit it passes.
void tst_NaturalTimeEdit::refusedTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("upper-case unit") << "1H" << "\"1H\" is not a length of time.";
    QTest::newRow("blank") << "1 h" << "\"1 h\" is not a length of time.";
    QTest::newRow("third colon") << "1:2:3:" << "\"1:2:3:\" is not a length of time.";
    // Only a plain number may have surplus decimals: 2.345 is taken as 2.34, but the same digits
    // after a colon are refused.
    QTest::newRow("third decimal after a colon") << "1:2.345" << "\"1:2.345\" is not a length of time.";
    QTest::newRow("letter") << "1x" << "\"1x\" is not a length of time.";
    QTest::newRow("minus alone") << "-" << "\"-\" is not a length of time.";
    QTest::newRow("negative seconds") << "-1" << "-1 is shorter than 0.00.";
    // U+2212, the typographic minus, makes a value negative just as the hyphen does, and the
    // reason repeats the character that was typed.
    QTest::newRow("negative, the minus sign") << QString(QChar(0x2212)) + "1:30" << QString(QChar(0x2212)) + "1:30 is shorter than 0.00.";
    // 596 h 31 min 23.65 s is 2147483650 ms, just above 2147483647, the largest 32-bit int. The
    // limit in the message, 2147483640 ms, is the last value with two decimals that still fits.
    QTest::newRow("no time") << "596:31:23.65" << "596:31:23.65 is longer than 596:31:23.64.";
    // Split into pairs this is 999 h 99 min 99 s, or 3602439000 ms.
    QTest::newRow("packed hours overflow") << "9999999" << "9999999 is longer than 596:31:23.64.";
    // 600 h and the 36000 min of the next row are both 2160000000 ms, past the limit by different
    // units.
    QTest::newRow("hour unit overflow") << "600h" << "600h is longer than 596:31:23.64.";
    QTest::newRow("minute unit overflow") << "36000m" << "36000m is longer than 596:31:23.64.";
}

// A text of no duration the field can hold stays as typed, through Return and leaving the field,
// is not taken and says why on the field, for the eye and a screen reader, until the user types
// there again.
void tst_NaturalTimeEdit::refusedTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QWidget window;
    auto *field = new NaturalTimeEditWidget(&window);
    // A second field is needed to take the focus away. The window on the stack owns both children
    // and deletes them.
    auto *other = new QLineEdit(&window);
    other->move(0, 60);
    window.resize(400, 120);
    prepare(*field);
    QSignalSpy changed(field, &NaturalTimeEditWidget::timeChanged);
    // Characters beyond ASCII (the minus sign) come as text only, as an input method gives them.
    for (const QChar c : typed) {
        if (c.unicode() < 128)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(field->text(), typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), typed);
    QCOMPARE(field->refusal(), reason);
    // The reason can be read from the widget, from FieldRefusal and from the accessible
    // description, and the three have to agree.
    QCOMPARE(FieldRefusal::reason(field), reason);
    QCOMPARE(field->accessibleDescription(), reason);
    // Losing the focus is a second occasion on which the field could take the text or fall back to
    // showing 777 ms; it must do neither.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(field->text(), typed);
    QCOMPARE(field->time(), 777);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(FieldRefusal::reason(field), reason);
    // A refill with the time the field holds leaves the refused text standing.
    field->setTime(777);
    QCOMPARE(field->text(), typed);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // End drops a selection that the returning focus may have made, so that Backspace removes just
    // the last character. The edit itself clears the reason, without a Return and even if the rest
    // is no duration either: -1 becomes -, which a Return would refuse again.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(FieldRefusal::reason(field), QString());
    QCOMPARE(field->accessibleDescription(), QString());
    QCOMPARE(field->refusal(), QString());
}

// Return on a refused text goes no further: a dialog's default button does not take the old
// value. Return on a duration it takes goes on as usual.
void tst_NaturalTimeEdit::refusedReturnPressesNoDefault()
{
    QDialog dialog;
    auto *field = new NaturalTimeEditWidget(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->move(0, 60);
    // A dialog clicks its default button when a Return reaches it unhandled, so the click count
    // shows whether the field let the key through.
    ok->setDefault(true);
    QSignalSpy pressed(ok, &QPushButton::clicked);
    prepare(*field);
    QTest::keyClicks(field, QStringLiteral("5x"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(field->text(), QStringLiteral("5x"));
    // Cutting 5x down to 5 makes it a duration. The next Return then does two things: the field
    // takes 5000 ms and the button is clicked.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(field->time(), 5000);
}

// These are accepted counterparts to the refused overflows. 999999 is 99 h 99 min 99 s, or 362439
// s, and 596h is 2145600000 ms, while one hour more would pass the 32-bit limit. Minus zero is
// zero and so not below the range.
void tst_NaturalTimeEdit::largestValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ms");
    QTest::newRow("just below no time") << "596:31:23.64" << 2147483640;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("packed hours") << "999999" << 362439000;
    QTest::newRow("hour unit") << "596h" << 2145600000;
    QTest::newRow("minute unit") << "35000m" << 2100000000;
}

// The ends of the range are taken as typed.
void tst_NaturalTimeEdit::largestValue()
{
    QFETCH(QString, typed);
    QFETCH(int, ms);
    NaturalTimeEditWidget field;
    prepare(field);
    QTest::keyClicks(&field, typed);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.refusal(), QString());
    QCOMPARE(field.time(), ms);
}

// The digit runs are longer than a 64-bit integer can hold, which ends at 19 digits, and 400 nines
// exceed even a double, which ends near 1.8e308. They reach the limit by way of plain digits,
// units and colons.
void tst_NaturalTimeEdit::hugeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << QString(40, QLatin1Char('9'));
    QTest::newRow("hours") << QString(400, QLatin1Char('9')) + "h";
    QTest::newRow("minutes") << QString(20, QLatin1Char('9')) + ".5m";
    QTest::newRow("clock hours") << QString(30, QLatin1Char('9')) + ":0:0";
}

// Such texts must stay too large, never wrap round into a small acceptable value.
void tst_NaturalTimeEdit::hugeTexts()
{
    QFETCH(QString, text);
    QVERIFY(NaturalTimeValidator::interpret(text) >= noTime);
    NaturalTimeValidator validator;
    // validate() takes the text and the cursor position by reference, so both have to be
    // variables.
    int pos = text.size();
    QCOMPARE(validator.validate(text, pos), QValidator::Invalid);
}

// Compact form leaves out leading hours and minutes that are zero, while the full form pads them
// to two digits. Surplus milliseconds are cut: 61234 ms is shown as 1:01.23.
void tst_NaturalTimeEdit::display_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hour, minute, 1.5 s") << 3661500 << true << "1:01:01.50";
    QTest::newRow("minute and 1.234 s") << 61234 << true << "1:01.23";
    QTest::newRow("five seconds") << 5000 << true << "5.00";
    QTest::newRow("not compact") << 65000 << false << "00:01:05.00";
}

void tst_NaturalTimeEdit::display()
{
    QFETCH(int, ms);
    QFETCH(bool, compact);
    QFETCH(QString, shown);
    // The field is not shown here; its text has to follow setTime() without a window or the event
    // loop.
    NaturalTimeEditWidget field;
    field.setCompact(compact);
    field.setTime(ms);
    QCOMPARE(field.text(), shown);
}

void tst_NaturalTimeEdit::fixup()
{
    NaturalTimeValidator validator;
    QString text = QStringLiteral("1:2:3.5");
    // fixup() rewrites the string in place and keeps the value it read, here 3600 + 120 + 3.5 s =
    // 3723500 ms, for time() to return.
    validator.fixup(text);
    QCOMPARE(text, QStringLiteral("1:02:03.50"));
    QCOMPARE(validator.time(), 3723500);
    validator.setCompact(false);
    text = QStringLiteral("90");
    validator.fixup(text);
    QCOMPARE(text, QStringLiteral("00:01:30.00"));
}

void tst_NaturalTimeEdit::setTimeWhileTyping()
{
    NaturalTimeEditWidget field;
    prepare(field);
    QSignalSpy changed(&field, &NaturalTimeEditWidget::timeChanged);
    QTest::keyClicks(&field, "1:3");
    // A refill with the time the field holds leaves the typing alone.
    field.setTime(777);
    QCOMPARE(field.text(), QStringLiteral("1:3"));
    // Another time takes the place of what was being typed.
    field.setTime(5000);
    QCOMPARE(field.text(), QStringLiteral("5.00"));
    QCOMPARE(field.time(), 5000);
    // Return must not bring back the replaced 1:3. The text it reads now has the value already
    // held, so no signal follows either.
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.text(), QStringLiteral("5.00"));
    QCOMPARE(field.time(), 5000);
    QCOMPARE(changed.count(), 0);
    field.setTime(7000);
    QCOMPARE(field.text(), QStringLiteral("7.00"));
}

void tst_NaturalTimeEdit::setTimeAndClearAreSilent()
{
    NaturalTimeEditWidget field;
    prepare(field);
    QSignalSpy changed(&field, &NaturalTimeEditWidget::timeChanged);
    field.setTime(1000);
    field.clear();
    QCOMPARE(field.text(), QString());
    // A cleared field holds noTime rather than 0, which keeps "no value" apart from a duration of
    // zero.
    QCOMPARE(field.time(), noTime);
    field.setTime(noTime);
    QCOMPARE(field.text(), QString());
    QCOMPARE(changed.count(), 0);
    // After clear, typing the empty text's value is a change from no time.
    QTest::keyClicks(&field, "2");
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
}

void tst_NaturalTimeEdit::sameValueEmitsOnce()
{
    NaturalTimeEditWidget field;
    prepare(field);
    QSignalSpy changed(&field, &NaturalTimeEditWidget::timeChanged);
    QTest::keyClicks(&field, "1:30");
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), 90000);
    // "1:30.0" is the same value again.
    field.selectAll();
    QTest::keyClicks(&field, "1:30.0");
    QTest::keyClick(&field, Qt::Key_Return);
    // Values are compared, not texts, so the second Return sends no signal although the typed text
    // differs. The text is still put into canonical form.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(field.text(), QStringLiteral("1:30.00"));
}

void tst_NaturalTimeEdit::setTextDoesNothing()
{
    NaturalTimeEditWidget field;
    field.setTime(90000);
    field.setText(QStringLiteral("garbage"));
    QCOMPARE(field.text(), QStringLiteral("1:30.00"));
    QLineEdit *plain = &field;
    // A call by name looks the slot up in the object's real class, whatever the pointer's type. A
    // direct plain->setText() would bind to QLineEdit's own function, because that one is not
    // virtual.
    QMetaObject::invokeMethod(plain, "setText", Q_ARG(QString, QStringLiteral("garbage")));
    QCOMPARE(field.text(), QStringLiteral("1:30.00"));
}

void tst_NaturalTimeEdit::clickSelectsAll()
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *field = new NaturalTimeEditWidget(&window);
    field->setTime(90000);
    field->move(0, 40);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // The focus starts elsewhere so that the click is what brings it to the field. Only such a
    // click selects the text.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // This sends both press and release, so the selection has to survive the release as well.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), QStringLiteral("1:30.00"));
    // A second click places the cursor as usual.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
    QCOMPARE(field->selectedText(), QString());
}

// The three rows show the same 61234 ms. Digits are cut to the precision, and precision 0 drops
// the decimal point too.
void tst_NaturalTimeEdit::precisions_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1") << 1 << "1:01.2";
    QTest::newRow("3") << 3 << "1:01.234";
    QTest::newRow("0") << 0 << "1:01";
}

void tst_NaturalTimeEdit::precisions()
{
    QFETCH(int, precision);
    QFETCH(QString, shown);
    NaturalTimeEditWidget field(61234, precision);
    QCOMPARE(field.text(), shown);
    // The width must hold the longest form with three decimals, whatever the precision and however
    // short the current text is.
    QVERIFY(field.sizeHint().width() > field.fontMetrics().horizontalAdvance("00:00:00.000"));
}

// The input check, the colon and unit forms and the 12-hour clock, and what each mode converts
// a text to.
void tst_NaturalTimeEdit::patterns_data()
{
    // twelveHourValue is the time since midnight in milliseconds, and 0 for a text that does not
    // match. Since 12am is 0 as well, only twelveHourMatch tells the two apart.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("twelveHourMatch");
    QTest::addColumn<qint64>("twelveHourValue");
    QTest::addColumn<bool>("inputCheck");
    // 12am is midnight and 12pm stays at 12 hours; for 1 to 11, pm adds twelve, so 7:30pm is 19 h
    // 30 min.
    QTest::newRow("12am") << "12am" << true << qint64(0) << false;
    QTest::newRow("12pm") << "12pm" << true << qint64(12 * 3600000) << false;
    QTest::newRow("7:30pm") << "7:30pm" << true << qint64(19 * 3600000 + 30 * 60000) << false;
    QTest::newRow("7:30:15.5am") << "7:30:15.5am" << true << qint64(7 * 3600000 + 30 * 60000 + 15500) << false;
    // An hour above 12 matches too and is kept as it is: 13pm is 13 h, not 25 h.
    QTest::newRow("13pm") << "13pm" << true << qint64(13 * 3600000) << false;
    // Minutes need two digits here, unlike in the duration forms, where 1:2:3 is read.
    QTest::newRow("7:5pm") << "7:5pm" << false << qint64(0) << false;
    QTest::newRow("no suffix") << "7:30" << false << qint64(0) << true;
    QTest::newRow("1:30:05.25") << "1:30:05.25" << false << qint64(0) << true;
    QTest::newRow("90") << "90" << false << qint64(0) << true;
    QTest::newRow("2.5h") << "2.5h" << false << qint64(0) << true;
    QTest::newRow("1h30m") << "1h30m" << false << qint64(0) << true;
    QTest::newRow("45s") << "45s" << false << qint64(0) << true;
    QTest::newRow("empty") << "" << false << qint64(0) << true;
    QTest::newRow("1:2:3:4") << "1:2:3:4" << false << qint64(0) << false;
    QTest::newRow("5x") << "5x" << false << qint64(0) << false;
}

void tst_NaturalTimeEdit::patterns()
{
    QFETCH(QString, text);
    QFETCH(bool, twelveHourMatch);
    QFETCH(qint64, twelveHourValue);
    QFETCH(bool, inputCheck);
    QCOMPARE(NaturalTimeValidator::twelveHourPattern().match(text).hasMatch(), twelveHourMatch);
    QCOMPARE(NaturalTimeValidator::interpretTwelveHour(text), twelveHourValue);
    NaturalTimeValidator validator;
    QCOMPARE(validator.regExp().exactMatch(text), inputCheck);
    // The mode decides which forms a text is read with.
    QCOMPARE(validator.convert(text), NaturalTimeValidator::interpret(text));
    // From here on only the 12-hour forms count: 7:30, a duration a moment ago, now converts to 0
    // and is not acceptable.
    validator.setTwelveHourMode(true);
    QCOMPARE(validator.convert(text), twelveHourValue);
    QString input = text;
    int position = 0;
    QCOMPARE(validator.validate(input, position) == QValidator::Acceptable, twelveHourMatch);
    // time() is compared only after validate() has accepted the text and so has a value to store.
    if (twelveHourMatch)
        QCOMPARE(qint64(validator.time()), twelveHourValue);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_NaturalTimeEdit)
#include "tst_naturaltimeedit.moc"

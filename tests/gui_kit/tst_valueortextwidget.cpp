/*
 * Tests a widget that holds either a number or a text, with a segmented control to switch between
 * a spin box and a line edit. Segment 0 is the value and segment 1 the text. What the user does,
 * by clicking a segment or typing, is reported through valueChanged or textChanged, while the
 * setters switch the mode and change the content without a signal. The later tests cover the
 * completer, whose suggestions open by Tab in an empty field or by a double-click. Tests that
 * depend on visibility or focus first wait until the window is exposed.
 */
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/valueortextwidget.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringListModel>
#include <QtTest>

class tst_ValueOrTextWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fresh();
    void textAfterValue();
    void valueAfterText_data();
    void valueAfterText();
    void settersAreSilent();
    void typingReports();
    void tab_data();
    void tab();
    void doubleClickOpensSuggestions();
    void labelsAndPlaceholder();

private:
    static void click(ValueOrTextWidget &widget, int segment);
};

// Clicks the middle of a segment as a user would, so the widget takes the path that reports
// changes, unlike its setters.
void tst_ValueOrTextWidget::click(ValueOrTextWidget &widget, int segment)
{
    SegmentedControl *control = widget.modeControl();
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(segment).center());
}

void tst_ValueOrTextWidget::fresh()
{
    ValueOrTextWidget widget;
    QSignalSpy values(&widget, &ValueOrTextWidget::valueChanged);
    QSignalSpy texts(&widget, &ValueOrTextWidget::textChanged);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Before anything is set no segment is selected, which mode() reports as 2. The text editor is
    // shown all the same.
    QCOMPARE(widget.modeControl()->currentIndex(), -1);
    QCOMPARE(widget.mode(), 2);
    QVERIFY(widget.textEdit()->isVisible());
    QVERIFY(widget.textEdit()->text().isEmpty());
    // The focus proxy follows the visible editor, so focus given to the widget lands where the
    // user can type.
    QCOMPARE(widget.focusProxy(), widget.textEdit());
    QCOMPARE(widget.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(values.count() + texts.count(), 0);
}

void tst_ValueOrTextWidget::textAfterValue()
{
    ValueOrTextWidget widget;
    widget.setValue(7);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.valueSpinBox()->isVisible());
    QSignalSpy texts(&widget, &ValueOrTextWidget::textChanged);
    QSignalSpy values(&widget, &ValueOrTextWidget::valueChanged);
    widget.setText(QStringLiteral("old")); // silent, and gives the editor a text to clear
    // Back to value mode, so that the click below is a real switch and not a click on the current
    // segment.
    widget.setValue(7);
    click(widget, 1);
    // Switching by hand clears the old text and reports the empty one, once.
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), QString());
    QVERIFY(widget.textEdit()->isVisible());
    QVERIFY(widget.textEdit()->text().isEmpty());
    // Clicking the segment that is already selected must report nothing more.
    click(widget, 1);
    QCOMPARE(texts.count(), 1);
    QCOMPARE(values.count(), 0);
    QCOMPARE(widget.focusProxy(), widget.textEdit());
}

void tst_ValueOrTextWidget::valueAfterText_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("reported");
    // A switch to the value starts from 0, brought into the range: -5 to 100 keeps 0, while 3 to
    // 100 gives 3. The signal must carry the adjusted number.
    QTest::newRow("0 in range") << -5 << 0;
    QTest::newRow("0 below the range") << 3 << 3;
}

void tst_ValueOrTextWidget::valueAfterText()
{
    QFETCH(int, minimum);
    QFETCH(int, reported);
    ValueOrTextWidget widget;
    widget.setRange(minimum, 100);
    widget.setText(QStringLiteral("Timeline"));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy values(&widget, &ValueOrTextWidget::valueChanged);
    click(widget, 0);
    // Exactly one report, even when the start value had to be adjusted.
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.at(0).at(0).toInt(), reported);
    QCOMPARE(widget.valueSpinBox()->value(), reported);
    QVERIFY(widget.valueSpinBox()->isVisible());
    QCOMPARE(widget.mode(), 0);
}

void tst_ValueOrTextWidget::settersAreSilent()
{
    ValueOrTextWidget widget;
    QSignalSpy values(&widget, &ValueOrTextWidget::valueChanged);
    QSignalSpy texts(&widget, &ValueOrTextWidget::textChanged);
    widget.setValue(4);
    widget.setRange(10, 20); // clamps the value, silently
    widget.setText(QStringLiteral("x"));
    widget.setValue(12);
    QCOMPARE(values.count() + texts.count(), 0);
    // The last setter decides the mode, here setValue(12) after setText().
    QCOMPARE(widget.modeControl()->currentIndex(), 0);
    QCOMPARE(widget.valueSpinBox()->value(), 12);
}

void tst_ValueOrTextWidget::typingReports()
{
    ValueOrTextWidget widget;
    widget.setValue(1);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // A widget gets keyboard focus only in an active window, and activation can take a while, so
    // the focus is waited for below.
    widget.activateWindow();
    widget.focusEditor();
    QTRY_VERIFY(widget.valueSpinBox()->hasFocus());
    QSignalSpy values(&widget, &ValueOrTextWidget::valueChanged);
    QTest::keyClick(widget.valueSpinBox(), Qt::Key_Backspace); // empty: nothing to report
    QTest::keyClicks(widget.valueSpinBox(), "42");
    // One report for each digit, first 4 and then 42.
    QCOMPARE(values.count(), 2);
    QCOMPARE(values.last().at(0).toInt(), 42);

    // Switches to text mode, so that focusEditor() now goes to the line edit.
    widget.setText(QString());
    widget.focusEditor();
    QTRY_VERIFY(widget.textEdit()->hasFocus());
    QSignalSpy texts(&widget, &ValueOrTextWidget::textChanged);
    QTest::keyClicks(widget.textEdit(), "ab");
    QCOMPARE(texts.count(), 2);
    QCOMPARE(texts.last().at(0).toString(), QStringLiteral("ab"));
}

void tst_ValueOrTextWidget::tab_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("opens");
    // Tab opens the suggestions only if the field is empty and there is something to suggest.
    // Otherwise it keeps its normal meaning and moves the focus on.
    QTest::newRow("empty field") << QString() << QStringList{"Intro", "Outro"} << true;
    QTest::newRow("text typed") << "zz" << QStringList{"Intro", "Outro"} << false;
    QTest::newRow("no suggestions") << QString() << QStringList() << false;
}

void tst_ValueOrTextWidget::tab()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(bool, opens);
    QWidget window;
    auto *widget = new ValueOrTextWidget(&window);
    // Created after the widget, so it follows it in the tab order and is where an ordinary Tab
    // must lead.
    auto *next = new QLineEdit(&window);
    next->move(0, 60);
    QStringListModel model(names);
    auto *completer = new QCompleter(&model, widget);
    widget->setCompleter(completer);
    // Selects text mode, so that focusEditor() reaches the line edit and not the spin box.
    widget->setText(QString());
    window.resize(300, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    widget->focusEditor();
    QTRY_VERIFY(widget->textEdit()->hasFocus());
    // "zz" matches neither name, so typing it does not open the popup by itself and spoil the
    // check.
    QTest::keyClicks(widget->textEdit(), typed);
    QTest::keyClick(widget->textEdit(), Qt::Key_Tab);
    if (opens) {
        QTRY_VERIFY(completer->popup()->isVisible());
        // With nothing typed there is no filter, so the whole list is offered.
        QCOMPARE(completer->completionCount(), names.size());
        // The popup must leave the focus in the line edit, so that the user can go on typing to
        // narrow the list.
        QCOMPARE(QApplication::focusWidget(), widget->textEdit());
    } else {
        QVERIFY(!completer->popup()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
}

void tst_ValueOrTextWidget::doubleClickOpensSuggestions()
{
    ValueOrTextWidget widget;
    QStringListModel model(QStringList{"Intro"});
    auto *completer = new QCompleter(&model, &widget);
    widget.setCompleter(completer);
    // A fresh widget shows the text editor without a call to setText(), so the double-click below
    // has a visible target.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseDClick(widget.textEdit(), Qt::LeftButton);
    QTRY_VERIFY(completer->popup()->isVisible());
}

void tst_ValueOrTextWidget::labelsAndPlaceholder()
{
    ValueOrTextWidget widget;
    // Null is allowed and means no suggestions, so no hint is shown either.
    widget.setCompleter(nullptr);
    QCOMPARE(widget.textEdit()->placeholderText(), QString());
    // The model is left empty: the hint depends on there being a completer, not on the number of
    // names in it.
    QStringListModel model;
    widget.setCompleter(new QCompleter(&model, &widget));
    QCOMPARE(widget.textEdit()->placeholderText(), QStringLiteral("Press tab for suggestions..."));
    widget.setValueLabel(QStringLiteral("Number"));
    widget.setTextLabel(QStringLiteral("Name"));
    QCOMPARE(widget.modeControl()->segmentText(0), QStringLiteral("Number"));
    QCOMPARE(widget.modeControl()->segmentText(1), QStringLiteral("Name"));
}

QTEST_MAIN(tst_ValueOrTextWidget)
#include "tst_valueortextwidget.moc"

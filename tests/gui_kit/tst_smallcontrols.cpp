/*
 * Checks small controls of the kit together with the functions that place windows on screens. The
 * spin box tests send key, wheel and mouse events to a shown box, or step it directly at the
 * limits of int. The placement tests work on plain rectangles with made-up screens, so their
 * results do not depend on the machine they run on. Where a table is used, its rows hold input and
 * expected result side by side.
 */
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/screenplacement.h"
#include "gui_kit/specialvaluetextselector.h"
#include "gui_kit/steppedspinbox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QtTest>

#include <climits>

class tst_SmallControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steppedSpinBox_data();
    void steppedSpinBox();
    void typingDoesNotSignalStep();
    void steppedRange_data();
    void steppedRange();
    void specialValueTextSelected_data();
    void specialValueTextSelected();
    void selectorWithoutLineEdit();
    void groupLabel();
    void ensureOnAreas_data();
    void ensureOnAreas();
    void fitInArea();
    void placeApart_data();
    void placeApart();
};

// A step is worth 1 even though the test sets a single step of 5: from 10 the up key gives 11, and
// page up with its ten steps gives 20.
void tst_SmallControls::steppedSpinBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("up key") << "up" << 11;
    QTest::newRow("down key") << "down" << 9;
    QTest::newRow("page up") << "pageup" << 20;
    QTest::newRow("wheel") << "wheel" << 11;
    QTest::newRow("arrow button") << "arrow" << 11;
}

void tst_SmallControls::steppedSpinBox()
{
    QFETCH(QString, how);
    QFETCH(int, expected);
    SteppedSpinBox box;
    box.setSingleStep(5);
    box.setValue(10);
    box.resize(100, 30);
    box.show();
    // Key, wheel and click go to a box that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy stepped(&box, &SteppedSpinBox::stepped);
    if (how == "up")
        QTest::keyClick(&box, Qt::Key_Up);
    else if (how == "down")
        QTest::keyClick(&box, Qt::Key_Down);
    else if (how == "pageup")
        QTest::keyClick(&box, Qt::Key_PageUp); // ten steps
    else if (how == "wheel") {
        // An angle of 120 is one notch of a common mouse wheel, and the position is the middle of
        // the 100 x 30 box.
        QWheelEvent wheel(QPointF(50, 15), QPointF(box.mapToGlobal(QPoint(50, 15))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &wheel);
    } else {
        // The style decides where the arrow lies, so the test describes the box to it and clicks
        // the middle of the rectangle it returns.
        QStyleOptionSpinBox option;
        option.initFrom(&box);
        option.subControls = QStyle::SC_SpinBoxUp;
        option.buttonSymbols = box.buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect up = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &box);
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, up.center());
    }
    QCOMPARE(box.value(), expected);
    // One user action gives one signal, even when page up makes ten steps.
    QCOMPARE(stepped.count(), 1);
}

void tst_SmallControls::typingDoesNotSignalStep()
{
    SteppedSpinBox box;
    QSignalSpy stepped(&box, &SteppedSpinBox::stepped);
    // The typed digits replace the selected text; otherwise they would join the number already
    // there.
    box.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(&box, "42");
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), 42);
    QCOMPARE(stepped.count(), 0);
}

// Results are held within 1 and INT_MAX. INT_MAX plus INT_MAX does not fit into an int, so the sum
// cannot be formed in that type before it is limited. INT_MIN is a special case too, having no
// positive counterpart.
void tst_SmallControls::steppedRange_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    QTest::newRow("below 1") << 1 << -5 << 1;
    QTest::newRow("past the top") << INT_MAX - 1 << 10 << INT_MAX;
    QTest::newRow("huge step") << INT_MAX << INT_MAX << INT_MAX;
    QTest::newRow("huge step down") << 5 << INT_MIN << 1;
}

void tst_SmallControls::steppedRange()
{
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);
    SteppedSpinBox box;
    QCOMPARE(box.minimum(), 1);
    QCOMPARE(box.maximum(), INT_MAX);
    box.setValue(start);
    box.stepBy(steps);
    QCOMPARE(box.value(), expected);
}

void tst_SmallControls::specialValueTextSelected_data()
{
    QTest::addColumn<bool>("special");
    QTest::newRow("special value text") << true;
    QTest::newRow("a number") << false;
}

void tst_SmallControls::specialValueTextSelected()
{
    QFETCH(bool, special);
    QSpinBox box;
    box.setRange(0, 100);
    box.setSpecialValueText("Auto");
    // QSpinBox shows the special text in place of its minimum, here 0; 55 appears as a number.
    box.setValue(special ? 0 : 55);
    new SpecialValueTextSelector(&box);
    box.resize(120, 30);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLineEdit *edit = box.findChild<QLineEdit *>();
    // Clears a selection made while the box was shown, so that what is found afterwards comes from
    // the click.
    edit->deselect();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    QCOMPARE(edit->selectedText(), special ? QString("Auto") : QString());
}

// The line edit is taken out of the box first, so the selector finds none among the box's
// children. Its filter must then let events pass by returning false. The edit no longer belongs to
// the box and is deleted separately.
void tst_SmallControls::selectorWithoutLineEdit()
{
    auto *box = new QSpinBox;
    box->setSpecialValueText("Auto");
    QLineEdit *edit = box->findChild<QLineEdit *>();
    edit->setParent(nullptr);
    auto *selector = new SpecialValueTextSelector(box);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!selector->eventFilter(edit, &press));
    QVERIFY(!selector->eventFilter(box, &press));
    delete box;
    delete edit;
}

// The label draws in the colour of normal text: ButtonText equals Text in the active, inactive and
// disabled groups alike.
void tst_SmallControls::groupLabel()
{
    ActionGroupLabel label("Actions");
    QCOMPARE(label.contentsMargins(), QMargins(10, 0, 10, 0));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(label.palette().color(group, QPalette::ButtonText), label.palette().color(group, QPalette::Text));
}

// The areas are two screens side by side, ending at x 3840. A rectangle at 5000 touches neither
// and is centred on the primary one: (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220. One
// starting at 3700 still shows 140 pixels and stays.
void tst_SmallControls::ensureOnAreas_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");
    const QRect primary(0, 0, 1920, 1040);
    QTest::newRow("on a detached monitor") << QRect(5000, 100, 800, 600) << QRect(560, 220, 800, 600);
    QTest::newRow("partly on the second screen") << QRect(3700, 100, 800, 600) << QRect(3700, 100, 800, 600);
    QTest::newRow("on the primary screen") << QRect(10, 10, 300, 200) << QRect(10, 10, 300, 200);
}

void tst_SmallControls::ensureOnAreas()
{
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);
    const QRect primary(0, 0, 1920, 1040);
    const QVector<QRect> areas{primary, QRect(1920, 0, 1920, 1040)};
    // The rectangle is changed in place; QFETCH made a local copy, so the table row is untouched.
    ensureRectOnAreas(rect, areas, primary);
    QCOMPARE(rect, expected);
}

// The width is cut from 3000 to 1920. The height fits, but the rectangle is centred all the same,
// so y moves from 40 to (1040 - 500) / 2 = 270.
void tst_SmallControls::fitInArea()
{
    QRect rect(-50, 40, 3000, 500);
    fitRectInArea(rect, QRect(0, 0, 1920, 1040));
    QCOMPARE(rect, QRect(0, 270, 1920, 500));
}

// A window closer than 40 pixels to a taken corner in both directions moves on by 40 and 40,
// repeatedly if that corner is taken too: 171, 0 goes over 211, 40 to 251, 80. What then sticks
// out is cut off, 40 + 768 becoming a height of 728 in an area 768 high. At the minimum size there
// is nothing to cut, so the window steps back up and left instead, from 506, 248 to 466, 208.
void tst_SmallControls::placeApart_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QVector<QPoint>>("taken");
    QTest::addColumn<QRect>("expected");
    const QVector<QPoint> centred{QPoint(171, 0)};
    QTest::newRow("no window there") << QRect(500, 100, 800, 600) << centred << QRect(500, 100, 800, 600);
    QTest::newRow("a step away already") << QRect(211, 40, 1024, 728) << centred << QRect(211, 40, 1024, 728);
    QTest::newRow("on the same corner, shrunk to stay on") << QRect(171, 0, 1024, 768) << centred
                                                           << QRect(211, 40, 1024, 728);
    QTest::newRow("a few pixels off the corner") << QRect(180, 10, 1024, 700) << centred
                                                 << QRect(220, 50, 1024, 700);
    QTest::newRow("two windows in a cascade") << QRect(171, 0, 900, 600)
                                              << QVector<QPoint>{QPoint(171, 0), QPoint(211, 40)}
                                              << QRect(251, 80, 900, 600);
    QTest::newRow("in the bottom right corner, at its minimum") << QRect(506, 248, 860, 520)
                                                                << QVector<QPoint>{QPoint(506, 248)}
                                                                << QRect(466, 208, 860, 520);
    QTest::newRow("maximised under it") << QRect(0, 0, 1366, 768) << QVector<QPoint>{QPoint(0, 0)}
                                        << QRect(40, 40, 1326, 728);
}

void tst_SmallControls::placeApart()
{
    QFETCH(QRect, rect);
    QFETCH(QVector<QPoint>, taken);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 1366, 768);
    // The leading :: reaches the tested function, as the plain name would find this method. The
    // step is 40 and the size limit 860 x 520.
    const QRect placed = ::placeApart(rect, taken, area, 40, QSize(860, 520));
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
}

QTEST_MAIN(tst_SmallControls)
#include "tst_smallcontrols.moc"

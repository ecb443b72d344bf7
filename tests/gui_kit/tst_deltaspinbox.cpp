/*
 * Checks a spin box with a delta mode, in which it shows no text and reports steps instead of
 * changing its value. The tests enter the mode, send arrow keys or set a value, and watch
 * valueStepped and valueChanged with signal spies. They also check that leaving the mode brings
 * the normal display back.
 */
#include "gui_kit/deltaspinbox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class tst_DeltaSpinBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsInDeltaMode_data();
    void stepsInDeltaMode();
    void leavingRestoresSuffix();
    void ordinaryStep();
    void widthKeptInDeltaMode();
};

void tst_DeltaSpinBox::stepsInDeltaMode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("steps");
    QTest::newRow("up at the maximum") << int(Qt::Key_Up) << 1;
    QTest::newRow("down") << int(Qt::Key_Down) << -1;
}

void tst_DeltaSpinBox::stepsInDeltaMode()
{
    QFETCH(int, key);
    QFETCH(int, steps);
    DeltaSpinBox box;
    box.setRange(0, 50);
    box.setValue(20);
    QSignalSpy changed(&box, qOverload<int>(&QSpinBox::valueChanged));
    QSignalSpy stepped(&box, &DeltaSpinBox::valueStepped);
    box.setDeltaMode(true);
    // Entering the mode parks the value at the maximum, and the spy counts no valueChanged for it.
    // An Up key must still be reported there, although an ordinary box could not step any further.
    QCOMPARE(box.value(), 50);
    QVERIFY(box.findChild<QLineEdit *>()->text().isEmpty());
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(stepped.count(), 1);
    QCOMPARE(stepped.at(0).at(0).toInt(), steps);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(box.value(), 50);
}

void tst_DeltaSpinBox::leavingRestoresSuffix()
{
    DeltaSpinBox box;
    box.setRange(0, 500);
    box.setSuffix(" px");
    box.setValue(20);
    QSignalSpy changed(&box, qOverload<int>(&QSpinBox::valueChanged));
    box.setDeltaMode(true);
    QVERIFY(box.suffix().isEmpty());
    // Blocked so that this setValue() does not add to the count; any change counted below would
    // come from switching the mode.
    box.blockSignals(true);
    box.setValue(30);
    box.blockSignals(false);
    box.setDeltaMode(false);
    QCOMPARE(box.suffix(), QString(" px"));
    // The value set during delta mode wins: 30 is shown, not the 20 from before it.
    QCOMPARE(box.findChild<QLineEdit *>()->text(), QString("30 px"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!box.signalsBlocked());
}

void tst_DeltaSpinBox::ordinaryStep()
{
    DeltaSpinBox box;
    box.setRange(0, 50);
    box.setValue(20);
    QSignalSpy stepped(&box, &DeltaSpinBox::valueStepped);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.value(), 21);
    QCOMPARE(stepped.count(), 0);
}

void tst_DeltaSpinBox::widthKeptInDeltaMode()
{
    DeltaSpinBox box;
    box.setRange(0, 100000);
    const int width = box.sizeHint().width();
    box.setDeltaMode(true);
    // The hint must not shrink with the emptied text, or the layout would jump on each switch.
    QCOMPARE(box.sizeHint().width(), width);
}

QTEST_MAIN(tst_DeltaSpinBox)
#include "tst_deltaspinbox.moc"

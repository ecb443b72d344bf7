/*
 * Steps the shaking animation tick by tick and reads its state from the contents margins and the
 * timer id. A shake runs through two sine periods in 36 ticks: the positive half shows as a left
 * margin, the negative half as a right one. At the end the margins are cleared and the timer id
 * goes back to 0, which means that nothing is shaking.
 */
#include "controllers/shakinglineedit.h"
#include "shaketicks.h"

#include <QtTest>

// Lets QTest carry QMargins in a data column.
Q_DECLARE_METATYPE(QMargins)

class tst_ShakingLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marginsFollowTheSine_data();
    void marginsFollowTheSine();
    void endsOnTheThirtySixthTick();
    void restartBeginsAgainOnTheSameTimer();
    void stopShakeResetsAtOnce();
    void otherTimersAreLeftAlone();
};

void tst_ShakingLineEdit::marginsFollowTheSine_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QMargins>("margins");
    // 20 degrees a tick, 25 pixels at the peak, truncated towards zero.
    QTest::newRow("first tick, 20 degrees") << 1 << QMargins(8, 0, 0, 0);
    // 25 * sin(100 degrees) is 24.62, cut to 24; no tick lands on 90 degrees, so 25 is never
    // reached.
    QTest::newRow("peak, 100 degrees") << 5 << QMargins(24, 0, 0, 0);
    QTest::newRow("through zero, 180 degrees") << 9 << QMargins(0, 0, 0, 0);
    QTest::newRow("other side, 280 degrees") << 14 << QMargins(0, 0, 24, 0);
    QTest::newRow("second period, 460 degrees") << 23 << QMargins(24, 0, 0, 0);
    QTest::newRow("last step, 700 degrees") << 35 << QMargins(0, 0, 8, 0);
}

void tst_ShakingLineEdit::marginsFollowTheSine()
{
    QFETCH(int, ticks);
    QFETCH(QMargins, margins);
    ShakingLineEdit edit;
    edit.shake();
    QVERIFY(shakeTicks(edit, ticks));
    QCOMPARE(edit.contentsMargins(), margins);
    QVERIFY(edit.shakeTimerId() != 0);
}

void tst_ShakingLineEdit::endsOnTheThirtySixthTick()
{
    ShakingLineEdit edit;
    edit.shake();
    // 35 ticks reach 700 degrees; the next one completes 720.
    QVERIFY(shakeTicks(edit, 35));
    QVERIFY(edit.shakeTimerId() != 0);
    QVERIFY(shakeTick(edit));
    QCOMPARE(edit.shakeTimerId(), 0);
    QCOMPARE(edit.contentsMargins(), QMargins());

    // A new shake starts from the beginning.
    edit.shake();
    QVERIFY(shakeTick(edit));
    QCOMPARE(edit.contentsMargins(), QMargins(8, 0, 0, 0));
}

void tst_ShakingLineEdit::restartBeginsAgainOnTheSameTimer()
{
    ShakingLineEdit edit;
    edit.shake();
    const int timer = edit.shakeTimerId();
    // Had the restart kept the angle, the shake would end 6 ticks later instead of lasting 35
    // more.
    QVERIFY(shakeTicks(edit, 30));
    edit.shake();
    QCOMPARE(edit.shakeTimerId(), timer);
    QVERIFY(shakeTicks(edit, 35));
    QCOMPARE(edit.contentsMargins(), QMargins(0, 0, 8, 0));
    QVERIFY(shakeTick(edit));
    QCOMPARE(edit.shakeTimerId(), 0);
}

void tst_ShakingLineEdit::stopShakeResetsAtOnce()
{
    ShakingLineEdit edit;
    edit.stopShake(); // still: nothing to do
    QCOMPARE(edit.contentsMargins(), QMargins());
    edit.shake();
    QVERIFY(shakeTicks(edit, 5));
    edit.stopShake();
    QCOMPARE(edit.shakeTimerId(), 0);
    QCOMPARE(edit.contentsMargins(), QMargins());
}

void tst_ShakingLineEdit::otherTimersAreLeftAlone()
{
    ShakingLineEdit edit;
    edit.shake();
    QVERIFY(shakeTicks(edit, 5));
    // If this event counted as a tick, the angle would move to 120 degrees and the left margin to
    // 21.
    QTimerEvent other(edit.shakeTimerId() + 1000);
    QCoreApplication::sendEvent(&edit, &other);
    QCOMPARE(edit.contentsMargins(), QMargins(24, 0, 0, 0));
}

QTEST_MAIN(tst_ShakingLineEdit)
#include "tst_shakinglineedit.moc"

/*
 * Checks that a logical density is rounded to a whole multiple of 96, and that screenDpi() and
 * dpiScaled() both use the resulting factor.
 */
#include "gui_kit/screenscaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class tst_ScreenScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void densities_data();
    void densities();
    void scaledLengths();
    void use96DpiAttribute();
};

void tst_ScreenScaling::densities_data()
{
    QTest::addColumn<qreal>("logical");
    QTest::addColumn<int>("factor");
    QTest::newRow("96") << qreal(96) << 1;
    QTest::newRow("120 (125 %)") << qreal(120) << 1;
    QTest::newRow("143") << qreal(143) << 1;
    // 144 / 96 is 1.5 and rounds up to 2, while 143 stays just below the half and gives 1. 240
    // gives 2.5 and becomes 3, so halves always go up, not to the even number.
    QTest::newRow("144 (150 %)") << qreal(144) << 2;
    QTest::newRow("192") << qreal(192) << 2;
    QTest::newRow("240") << qreal(240) << 3;
    QTest::newRow("48 rounds up") << qreal(48) << 1;
    // 47.9 / 96 is just under a half, so the density itself becomes 0; there is no lower limit of
    // 1.
    QTest::newRow("below 48") << qreal(47.9) << 0;
}

void tst_ScreenScaling::densities()
{
    QFETCH(qreal, logical);
    QFETCH(int, factor);
    QCOMPARE(screenDpiFor(logical), factor * 96);
}

// The factor is the offscreen screen's, taken once; lengths scale with their sign.
void tst_ScreenScaling::scaledLengths()
{
    const int factor = screenDpiFor(QGuiApplication::primaryScreen()->logicalDotsPerInch()) / 96;
    QCOMPARE(screenDpi(), factor * 96);
    QCOMPARE(dpiScaled(0), 0.0);
    QCOMPARE(dpiScaled(-4), -4.0 * factor);
    QCOMPARE(dpiScaled(800), 800.0 * factor);
}

void tst_ScreenScaling::use96DpiAttribute()
{
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QCOMPARE(screenDpi(), 96);
    // The attribute holds for the whole process, so it is reset for whatever runs afterwards.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
}

QTEST_MAIN(tst_ScreenScaling)
#include "tst_screenscaling.moc"

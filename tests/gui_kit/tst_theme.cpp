/*
 * Pins the theme's colour constants to exact RGB values, one row a colour, so that an accidental
 * change to a constant fails under that colour's name.
 */
#include "gui_kit/theme.h"

#include <QtTest>

class tst_Theme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void themeColours_data()
    {
        // QFETCH finds a column by name and type at run time, so both must stay the same as in
        // themeColours().
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << colourBlack << QColor(0, 0, 0);
        QTest::newRow("accent") << colourAccent << QColor(0, 128, 255);
        QTest::newRow("accent dark") << colourAccentDark << QColor(44, 104, 153);
        QTest::newRow("accent mid") << colourAccentMid << QColor(48, 127, 191);
        QTest::newRow("accent pale") << colourAccentPale << QColor(192, 227, 255);
        QTest::newRow("text") << colourText << QColor(77, 77, 77);
        QTest::newRow("grey") << colourGrey << QColor(153, 153, 153);
        QTest::newRow("silver") << colourSilver << QColor(192, 192, 192);
        QTest::newRow("light grey") << colourLightGrey << QColor(230, 230, 230);
        QTest::newRow("panel") << colourPanel << QColor(242, 242, 242);
        QTest::newRow("near white") << colourNearWhite << QColor(253, 253, 253);
    }
    void themeColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        QCOMPARE(colour, expected);
        QCOMPARE(colour.alpha(), 255);
    }
};

// QColor needs no QGuiApplication, so this test runs without a display.
QTEST_GUILESS_MAIN(tst_Theme)
#include "tst_theme.moc"

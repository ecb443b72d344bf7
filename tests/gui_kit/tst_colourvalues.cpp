/*
 * Checks the functions that convert colours between bytes, levels from 0 to 1, HSV and spin box
 * numbers, and that decide whether a partly defined colour can be painted. Where there are many
 * cases, a data table pairs inputs with expected results, so a new edge case is one more row. RGB
 * and HSV are also converted both ways over a grid of bytes and compared with QColor. Several test
 * slots bear the name of the function they check, so inside the class the calls need a leading ::
 * to reach the function and not the slot. The tests share no state.
 */
#include "gui_kit/colourvalues.h"

#include <QtTest>

#include <cmath>

class tst_ColourValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rgbToHsvAgreesWithQColor();
    void hsvToRgb_data();
    void hsvToRgb();
    void rgbToHsv_data();
    void rgbToHsv();
    void levelToByte_data();
    void levelToByte();
    void byteToLevel();
    void spinBoxValues_data();
    void spinBoxValues();
    void paintingColour_data();
    void paintingColour();
    void blankColour();
};

namespace {

// Hue is a circle, so 0.999 and 0.001 are close: the plain difference is 0.998, the way round is
// 0.002. Both hues must lie between 0 and 1.
float hueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 1 - d);
}

} // namespace

// Every corner and edge case of the byte range, both ways: agreement with Qt's HSV and the bytes
// back after the round trip.
void tst_ColourValues::rgbToHsvAgreesWithQColor()
{
    // Both ends, their neighbours and the middle: 7 values for each channel give 343 colours.
    const int bytes[] = {0, 1, 64, 127, 128, 254, 255};
    for (int r : bytes) {
        for (int g : bytes) {
            for (int b : bytes) {
                float h = -1;
                // -1 is no valid result, so a saturation or value that is never written fails the
                // checks below.
                float s = -1;
                float v = -1;
                ::rgbToHsv(::byteToLevel(quint8(r)), ::byteToLevel(quint8(g)), ::byteToLevel(quint8(b)), h, s, v);
                const QColor expected(r, g, b);
                // QColor reports a hue of -1 for greys, where rgbToHsv gives 0.
                const float qtHue = expected.hsvHueF() < 0 ? 0.0f : float(expected.hsvHueF());
                // Names the colour in a failure message, which would otherwise not tell which pass
                // of the loops failed.
                const QByteArray where = QString("rgb(%1,%2,%3)").arg(r).arg(g).arg(b).toLatin1();
                QVERIFY2(hueDistance(h, qtHue) < 1e-4f, where);
                QVERIFY2(std::fabs(s - float(expected.hsvSaturationF())) < 1e-4f, where);
                QVERIFY2(std::fabs(v - float(expected.valueF())) < 1e-4f, where);

                float red = -1;
                float green = -1;
                float blue = -1;
                ::hsvToRgb(h, s, v, red, green, blue);
                // The levels may differ slightly from Qt's, but the round trip must give back the
                // exact bytes.
                QVERIFY2(::levelToByte(red) == r && ::levelToByte(green) == g && ::levelToByte(blue) == b, where);
            }
        }
    }
}

void tst_ColourValues::hsvToRgb_data()
{
    QTest::addColumn<float>("hue");
    QTest::addColumn<float>("sameAs");
    QTest::newRow("a full turn is red") << 1.0f << 0.0f;
    // Whole turns are dropped, downwards as well: -0.25 + 1 = 0.75, and 2.5 - 2 = 0.5.
    QTest::newRow("negative hue wraps") << -0.25f << 0.75f;
    QTest::newRow("two turns") << 2.5f << 0.5f;
}

void tst_ColourValues::hsvToRgb()
{
    QFETCH(float, hue);
    QFETCH(float, sameAs);
    // Both calls use saturation 0.75 and value 0.5, because for a grey or black every hue would
    // give the same result.
    float r1, g1, b1, r2, g2, b2;
    ::hsvToRgb(hue, 0.75f, 0.5f, r1, g1, b1);
    ::hsvToRgb(sameAs, 0.75f, 0.5f, r2, g2, b2);
    QCOMPARE(r1, r2);
    QCOMPARE(g1, g2);
    QCOMPARE(b1, b2);
}

void tst_ColourValues::rgbToHsv_data()
{
    QTest::addColumn<float>("red");
    QTest::addColumn<float>("green");
    QTest::addColumn<float>("blue");
    QTest::addColumn<float>("hue");
    QTest::addColumn<float>("saturation");
    QTest::addColumn<float>("value");
    // Red is clamped first, so (2, 0.5, 0) gives the same hue as (1, 0.5, 0), which is 0.5 / 6.
    QTest::newRow("red above 1 counts as 1") << 2.0f << 0.5f << 0.0f << 0.5f / 6 << 1.0f << 1.0f;
    // In black the largest channel is 0 and in greys the channels do not differ. Both would be
    // divisors, so hue and saturation are set to 0 instead.
    QTest::newRow("black") << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f;
    QTest::newRow("grey") << 0.3f << 0.3f << 0.3f << 0.0f << 0.0f << 0.3f;
    QTest::newRow("white") << 1.0f << 1.0f << 1.0f << 0.0f << 0.0f << 1.0f;
    // Two equal largest channels lie on the border between two sectors. The saturation is (0.8 -
    // 0.2) / 0.8 = 0.75.
    QTest::newRow("red and green equal") << 0.8f << 0.8f << 0.2f << 1.0f / 6 << 0.75f << 0.8f;
    QTest::newRow("green and blue equal") << 0.0f << 1.0f << 1.0f << 0.5f << 1.0f << 1.0f;
    QTest::newRow("red and blue equal") << 1.0f << 0.0f << 1.0f << 5.0f / 6 << 1.0f << 1.0f;
    QTest::newRow("red over green over blue") << 1.0f << 0.5f << 0.0f << 0.5f / 6 << 1.0f << 1.0f;
    // With blue over green the hue falls half a sector below red, to -0.5 / 6, and wraps to 5.5 /
    // 6.
    QTest::newRow("red over blue over green") << 1.0f << 0.0f << 0.5f << 5.5f / 6 << 1.0f << 1.0f;
    QTest::newRow("green over red over blue") << 0.5f << 1.0f << 0.0f << 1.5f / 6 << 1.0f << 1.0f;
    QTest::newRow("green over blue over red") << 0.0f << 1.0f << 0.5f << 2.5f / 6 << 1.0f << 1.0f;
    QTest::newRow("blue over green over red") << 0.0f << 0.5f << 1.0f << 3.5f / 6 << 1.0f << 1.0f;
    QTest::newRow("blue over red over green") << 0.5f << 0.0f << 1.0f << 4.5f / 6 << 1.0f << 1.0f;
}

void tst_ColourValues::rgbToHsv()
{
    QFETCH(float, red);
    QFETCH(float, green);
    QFETCH(float, blue);
    QFETCH(float, hue);
    QFETCH(float, saturation);
    QFETCH(float, value);
    float h = -1;
    float s = -1;
    float v = -1;
    ::rgbToHsv(red, green, blue, h, s, v);
    // A plain difference, unlike hueDistance: a hue near 1 does not pass for 0 here.
    QVERIFY2(std::fabs(h - hue) < 1e-6f, qPrintable(QString::number(double(h))));
    QVERIFY2(std::fabs(s - saturation) < 1e-6f, qPrintable(QString::number(double(s))));
    QVERIFY2(std::fabs(v - value) < 1e-6f, qPrintable(QString::number(double(v))));
}

void tst_ColourValues::levelToByte_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("byte");
    // 0.5 * 255 is 127.5, which rounds up.
    QTest::newRow("half rounds up") << 0.5f << 128;
    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("one") << 1.0f << 255;
    // The level is about 0.00186, and 255 times that is 0.47, which rounds down.
    QTest::newRow("just below a half step") << 0.5f / 255 - 1e-4f << 0;
    QTest::newRow("negative gives 0") << -0.5f << 0;
    // Converting a float beyond the range of int is undefined in C++, so the clamp has to come
    // before the conversion.
    QTest::newRow("far negative gives 0") << -1e20f << 0;
    QTest::newRow("above one gives 255") << 1.5f << 255;
    QTest::newRow("far above gives 255") << 1e20f << 255;
    // The byte alone cannot tell an undefined level from a full one; isDefinedLevel can.
    QTest::newRow("undefined gives 255") << undefinedLevel << 255;
    // Comparisons with NaN are false, so the result depends on how the clamp is written; rewriting
    // it must keep 0 here.
    QTest::newRow("not a number gives 0") << std::numeric_limits<float>::quiet_NaN() << 0;
}

void tst_ColourValues::levelToByte()
{
    QFETCH(float, level);
    QFETCH(int, byte);
    QCOMPARE(int(::levelToByte(level)), byte);
}

void tst_ColourValues::byteToLevel()
{
    // 128 / 255 is 0.50196, so a level of 0.5 does not survive the way through a byte unchanged.
    QVERIFY(std::fabs(::byteToLevel(128) - 0.50196f) < 1e-5f);
    QCOMPARE(::byteToLevel(0), 0.0f);
    QCOMPARE(::byteToLevel(255), 1.0f);
}

void tst_ColourValues::spinBoxValues_data()
{
    QTest::addColumn<ColourSlider::Component>("component");
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("value");
    // The level that the shown number converts back to, which differs from the input where
    // rounding or clamping took place.
    QTest::addColumn<float>("levelBack");
    // 0.9999 * 360 rounds to 360, which is the same hue as 0 and is shown as such.
    QTest::newRow("hue 0.9999 shows 0") << ColourSlider::Hue << 0.9999f << 0 << 0.0f;
    QTest::newRow("a full hue turn shows 0") << ColourSlider::Hue << 1.0f << 0 << 0.0f;
    QTest::newRow("hue a quarter") << ColourSlider::Hue << 0.25f << 90 << 0.25f;
    // Negative hues are clamped here, whereas hsvToRgb wraps them.
    QTest::newRow("negative hue shows 0") << ColourSlider::Hue << -0.5f << 0 << 0.0f;
    QTest::newRow("saturation half") << ColourSlider::Saturation << 0.5f << 128 << 128.0f / 255;
    QTest::newRow("cyan full") << ColourSlider::Cyan << 1.0f << 255 << 1.0f;
    QTest::newRow("alpha negative") << ColourSlider::Alpha << -0.1f << 0 << 0.0f;
    QTest::newRow("temperature above one") << ColourSlider::Temperature << 2.0f << 255 << 1.0f;
}

void tst_ColourValues::spinBoxValues()
{
    QFETCH(ColourSlider::Component, component);
    QFETCH(float, level);
    QFETCH(int, value);
    QFETCH(float, levelBack);
    QCOMPARE(levelToSpinBoxValue(component, level), value);
    QCOMPARE(spinBoxValueToLevel(component, value), levelBack);
}

void tst_ColourValues::paintingColour_data()
{
    // One bit for each field: red 1, green 2, blue 4, alpha 8 and temperature 16, so 31 is a
    // complete colour and 0x17 lacks only alpha.
    QTest::addColumn<int>("mask");
    QTest::addColumn<QColor>("painted");
    const QColor colour(10, 20, 30, 40);
    QTest::newRow("complete") << 31 << colour;
    // Temperature takes no part in painting, so its absence does not prevent it.
    QTest::newRow("temperature undefined") << 15 << colour;
    QTest::newRow("alpha undefined") << 0x17 << QColor();
    QTest::newRow("red undefined") << 0x1e << QColor();
    QTest::newRow("green undefined") << 0x1d << QColor();
    QTest::newRow("blue undefined") << 0x1b << QColor();
    QTest::newRow("nothing defined") << 0 << QColor();
}

void tst_ColourValues::paintingColour()
{
    QFETCH(int, mask);
    QFETCH(QColor, painted);
    RGBData colour;
    colour.r = 10;
    colour.g = 20;
    colour.b = 30;
    colour.a = 40;
    colour.temperature = 200;
    colour.mask = quint8(mask);
    QCOMPARE(::paintingColour(colour), painted);
    QCOMPARE(::paintingColour(colour).isValid(), painted.isValid());
    // Stricter than being paintable: mask 15 gives a valid colour but is not complete.
    QCOMPARE(isComplete(colour), mask == 31);
}

void tst_ColourValues::blankColour()
{
    const RGBData blank = ::blankColour();
    QCOMPARE(int(blank.r), 0);
    QCOMPARE(int(blank.g), 0);
    QCOMPARE(int(blank.b), 0);
    QCOMPARE(int(blank.a), 255);
    QCOMPARE(int(blank.temperature), 128);
    // 0x18 is 8 + 16: alpha and temperature are defined, the three colour channels are not. Their
    // zeros therefore must not be painted as black.
    QCOMPARE(int(blank.mask), 0x18);
    QVERIFY(!::paintingColour(blank).isValid());
    QVERIFY(!isDefinedLevel(undefinedLevel));
    QVERIFY(isDefinedLevel(1.0f));
}

QTEST_MAIN(tst_ColourValues)
#include "tst_colourvalues.moc"

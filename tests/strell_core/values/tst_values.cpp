/*
 * Tests two value types with opposite sharing rules. An image is a handle to pixel memory,
 * allocated or supplied by the caller, and a write through one copy is seen by the others; a
 * gradient shares its data only until one copy changes. The image tests cover size arithmetic and
 * refusals. The gradient tests follow a name and its colour stops through QDataStream, QVariant
 * and the archive streams, where damaged input must leave the target as it was. Test functions run
 * in the order of their declaration, on which the first one depends.
 */
#include "streamfiletesthelpers.h"

#include "values/gradient.h"
#include "values/image.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <limits>

namespace {

// The stored 32-bit word carries only alpha, red, green and blue, so a colour read back gets its
// mask from the decoder. The mask set here is the one it fills in; with another the round trips
// would compare unequal.
RGBData colour(quint8 r, quint8 g, quint8 b, quint8 a = 255)
{
    RGBData c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    c.temperature = 128;
    c.mask = RGBData::AllComponents;
    return c;
}

QByteArray toBytes(const Gradient &g)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << g;
    return bytes;
}

// Written after the payload; when a reader gets it back, the payload was read to its exact end and
// no further.
constexpr qint32 Sentinel = 0x5eed;

// Writes the values in the archive stream of the given form and reads them back with read.
template <typename Write, typename Read>
void archiveRoundTrip(bool text, const QString &path, Write write, Read read)
{
    const auto writeThenSentinel = [&](OutStream &out) {
        write(out);
        out << Sentinel;
    };
    if (text)
        StreamFileTest::writeThenRead<StreamFileTest::TextForm>(path, writeThenSentinel, read);
    else
        StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(path, writeThenSentinel, read);
}

} // namespace

class tst_Values : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Kept first: no gradient has been made yet when it runs, as in a program that reads a
    // stored gradient before it builds one.
    void variantReadBeforeAnyGradientIsMade()
    {
        // The bytes are written by hand because streaming a real variant would need a Gradient
        // first.
        QByteArray bytes;
        {
            // A variant of a user type: type, null flag, type name, then the value's own form.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << quint32(QMetaType::User) << qint8(0) << "Gradient" << QStringLiteral("early") << quint32(1)
                << 0.5 << quint32(0x04010203);
        }
        QDataStream in(bytes);
        QVariant variant;
        in >> variant;
        QCOMPARE(in.status(), QDataStream::Ok);
        // Must come after the read: qMetaTypeId registers the type itself and would hide a
        // registration that was missing while reading.
        QCOMPARE(variant.userType(), qMetaTypeId<Gradient>());
        QVERIFY(variant.value<Gradient>() == Gradient(QStringLiteral("early"), {{0.5, colour(1, 2, 3, 4)}}));
    }

    // Image

    void allocation_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("stride"); // 0: refused, image null
        QTest::addColumn<int>("bytes");

        // Lines are padded to a multiple of 4 bytes: 3 grey pixels take 4, 5 take 8, and 3 ARGB
        // pixels take 12 already. The byte count is stride times height.
        QTest::newRow("grey 3x2") << 3 << 2 << int(Image::FormatGrayscale8) << 4 << 8;
        QTest::newRow("argb 3x2") << 3 << 2 << int(Image::FormatARGB32) << 12 << 24;
        QTest::newRow("rgb 1x1") << 1 << 1 << int(Image::FormatRGB32) << 4 << 4;
        QTest::newRow("grey 4 wide needs no padding") << 4 << 3 << int(Image::FormatGrayscale8) << 4 << 12;
        QTest::newRow("grey 5 wide pads to 8") << 5 << 1 << int(Image::FormatGrayscale8) << 8 << 8;
        QTest::newRow("zero width") << 0 << 2 << int(Image::FormatARGB32) << 0 << 0;
        QTest::newRow("negative height") << 3 << -2 << int(Image::FormatARGB32) << 0 << 0;
        QTest::newRow("unknown format") << 3 << 2 << 7 << 0 << 0;
        QTest::newRow("planar format cannot allocate") << 3 << 2 << int(Image::FormatPlanes) << 0 << 0;
        // The padded total would be 4 * 0x10000000 = 2^30 bytes, which fits in an int, so it is
        // the limit on the height that refuses this one.
        QTest::newRow("height above limit") << 1 << 0x10000000 << int(Image::FormatGrayscale8) << 0 << 0;
        // 0x4000000 * 32 bits is 2^31, one more than an int holds, although the line would be only
        // 2^28 bytes.
        QTest::newRow("line bits overflow") << 0x4000000 << 1 << int(Image::FormatARGB32) << 0 << 0;
        QTest::newRow("total bytes overflow") << 0x10000 << 0x10000 << int(Image::FormatARGB32) << 0 << 0;
        QTest::newRow("largest int width") << std::numeric_limits<int>::max() << 1
                                           << int(Image::FormatGrayscale8) << 0 << 0;
    }

    void allocation()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, format);
        QFETCH(int, stride);
        QFETCH(int, bytes);

        const Image image(width, height, format);
        QCOMPARE(image.isNull(), stride == 0);
        QCOMPARE(image.stride(), stride);
        QCOMPARE(image.byteCount(), bytes);
        if (stride == 0) {
            QVERIFY(!image.data());
            QCOMPARE(image.planeCount(), 0);
        } else {
            QCOMPARE(image.width(), width);
            QCOMPARE(image.height(), height);
            QCOMPARE(image.format(), format);
            const quint8 *pixels = image.data();
            QVERIFY(pixels);
            for (int i = 0; i < bytes; ++i)
                QCOMPARE(int(pixels[i]), 0);
        }
    }

    // Copying an image copies the handle. Writes do not detach, so a caller that needs an
    // independent image has to copy the pixels.
    void copiesShareOneBuffer()
    {
        Image a(2, 2, Image::FormatARGB32);
        const Image b = a;
        QVERIFY(b.sharesWith(a));
        a.data()[0] = 42;
        QCOMPARE(int(b.data()[0]), 42);
        QCOMPARE(b.data(), a.data());
    }

    void wrapping_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("expectedStride"); // 0: refused

        // A stride of 0 asks for the padded default, so 3 grey pixels give 4. A given stride needs
        // no alignment but must hold the pixels of a line: 3 is enough for 3 grey pixels, while 10
        // is too little for 3 * 4 = 12 bytes.
        QTest::newRow("exact stride") << 3 << 2 << 12 << int(Image::FormatARGB32) << 12;
        QTest::newRow("stride too small") << 3 << 2 << 10 << int(Image::FormatARGB32) << 0;
        QTest::newRow("wide stride") << 3 << 2 << 64 << int(Image::FormatARGB32) << 64;
        QTest::newRow("computed stride") << 3 << 2 << 0 << int(Image::FormatGrayscale8) << 4;
        QTest::newRow("unpadded grey stride") << 3 << 2 << 3 << int(Image::FormatGrayscale8) << 3;
        QTest::newRow("unknown format") << 3 << 2 << 12 << 9 << 0;
        QTest::newRow("zero height") << 3 << 0 << 12 << int(Image::FormatARGB32) << 0;
        QTest::newRow("stride times height overflows") << 3 << 0x0FFFFFFF << 64 << int(Image::FormatARGB32) << 0;
    }

    void wrapping()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, stride);
        QFETCH(int, format);
        QFETCH(int, expectedStride);

        quint8 pixels[256] = {};
        const Image image(pixels, width, height, stride, format);
        QCOMPARE(image.isNull(), expectedStride == 0);
        QCOMPARE(image.stride(), expectedStride);
        // The image points at the caller's memory and takes no copy, so that memory has to outlive
        // each use of the pixels through the image.
        QCOMPARE(image.data(), expectedStride == 0 ? nullptr : pixels);
        QCOMPARE(image.byteCount(), expectedStride * (expectedStride == 0 ? 0 : height));
    }

    void wrappingNullDataIsRefused()
    {
        QVERIFY(Image(nullptr, 3, 2, 12, Image::FormatARGB32).isNull());
        quint8 pixels[32] = {};
        const Image image(pixels, 3, 2, Image::FormatARGB32);
        QCOMPARE(image.stride(), 12);
        QCOMPARE(image.data(), pixels);
    }

    // An 8 by 8 picture with two quarter-size planes, each plane with its own pointer and stride.
    // An index past the last plane gives null, and byteCount gives 0 even for plane 0, so code
    // that copies planes has to get their sizes elsewhere.
    void severalPlanes()
    {
        quint8 y[64] = {};
        quint8 u[16] = {};
        quint8 v[16] = {};
        const Image image(std::vector<quint8 *>{y, u, v}, 8, 8, std::vector<qint32>{8, 4, 4}, Image::FormatPlanes);
        QVERIFY(!image.isNull());
        QCOMPARE(image.planeCount(), 3);
        QCOMPARE(image.data(0), y);
        QCOMPARE(image.data(2), v);
        QCOMPARE(image.data(3), static_cast<quint8 *>(nullptr));
        QCOMPARE(image.stride(1), 4);
        QCOMPARE(image.byteCount(0), 0);

        // Refused in turn: fewer strides than planes, ARGB32 with one plane whose stride of 8
        // bytes is less than 8 pixels need, and a null pointer among the planes.
        QVERIFY(Image(std::vector<quint8 *>{y, u}, 8, 8, std::vector<qint32>{8}, Image::FormatPlanes).isNull());
        QVERIFY(Image(std::vector<quint8 *>{y}, 8, 8, std::vector<qint32>{8}, Image::FormatARGB32).isNull());
        QVERIFY(Image(std::vector<quint8 *>{y, nullptr}, 8, 8, std::vector<qint32>{8, 4}, Image::FormatPlanes).isNull());
    }

    void nullImage()
    {
        const Image image;
        QVERIFY(image.isNull());
        QCOMPARE(image.byteCount(), 0);
        QVERIFY(!image.data());
        // A plane index that the image does not have gives 0 as well.
        QCOMPARE(image.byteCount(5), 0);
    }

    // Gradient

    void defaultGradientsShareOneBlock()
    {
        const Gradient a;
        const Gradient b;
        QVERIFY(a.isSharedWith(b));
        QVERIFY(a == b);
        QVERIFY(a.stops().isEmpty());
    }

    // The setter must detach before it writes, or the change would reach each gradient that shares
    // the block. The name stays with b although its stops are replaced.
    void changeDetaches()
    {
        Gradient a(QStringLiteral("sunset"), {{0.0, colour(255, 0, 0)}, {1.0, colour(0, 0, 255)}});
        Gradient b = a;
        QVERIFY(b.isSharedWith(a));
        b.setStops({{0.5, colour(0, 255, 0)}});
        QVERIFY(!b.isSharedWith(a));
        QCOMPARE(a.stops().size(), 2);
        QCOMPARE(b.stops().size(), 1);
        QCOMPARE(b.name(), QStringLiteral("sunset"));

        // A default gradient writes into a copy too; without that, later default gradients would
        // be called x.
        Gradient c;
        c.setName(QStringLiteral("x"));
        QVERIFY(Gradient().name().isEmpty()); // the shared empty block is untouched
    }

    void equality_data()
    {
        QTest::addColumn<Gradient>("a");
        QTest::addColumn<Gradient>("b");
        QTest::addColumn<bool>("equal");

        const Gradient base(QStringLiteral("g"), {{0.0, colour(1, 2, 3)}, {0.5, colour(4, 5, 6)}});
        QTest::newRow("same content, separate blocks")
            << base << Gradient(QStringLiteral("g"), {{0.0, colour(1, 2, 3)}, {0.5, colour(4, 5, 6)}}) << true;
        QTest::newRow("colour at 0 differs")
            << base << Gradient(QStringLiteral("g"), {{0.0, colour(1, 2, 4)}, {0.5, colour(4, 5, 6)}}) << false;
        // Positions are compared with a relative tolerance. The rows fit the rule of
        // qFuzzyCompare, difference * 10^12 <= the smaller value: 1e-14 gives 0.01 against 0.5,
        // 1e-9 gives 1000.
        QTest::newRow("tiny position difference is equal")
            << base << Gradient(QStringLiteral("g"), {{0.0, colour(1, 2, 3)}, {0.5 + 1e-14, colour(4, 5, 6)}})
            << true;
        QTest::newRow("larger position difference is not")
            << base << Gradient(QStringLiteral("g"), {{0.0, colour(1, 2, 3)}, {0.5 + 1e-9, colour(4, 5, 6)}})
            << false;
        // With a relative tolerance nothing but zero is close to zero: 1e-300 * 10^12 is still
        // more than 0.
        QTest::newRow("zero matches only zero")
            << base << Gradient(QStringLiteral("g"), {{1e-300, colour(1, 2, 3)}, {0.5, colour(4, 5, 6)}}) << false;
        QTest::newRow("name differs")
            << base << Gradient(QStringLiteral("h"), {{0.0, colour(1, 2, 3)}, {0.5, colour(4, 5, 6)}}) << false;
        QTest::newRow("stop count differs")
            << base << Gradient(QStringLiteral("g"), {{0.0, colour(1, 2, 3)}}) << false;
        RGBData other = colour(4, 5, 6);
        other.mask = 0;
        QTest::newRow("mask differs")
            << base << Gradient(QStringLiteral("g"), {{0.0, colour(1, 2, 3)}, {0.5, other}}) << false;
    }

    void equality()
    {
        QFETCH(Gradient, a);
        QFETCH(Gradient, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
    }

    // Alpha sits in the top byte, then red, green and blue. Decoding has to fill in temperature
    // and mask, for which the word has no room.
    void colourWord()
    {
        QCOMPARE(Gradient::colourWord(colour(0x11, 0x22, 0x33, 0x44)), 0x44112233u);
        const RGBData back = Gradient::colourFromWord(0x44112233u);
        QCOMPARE(back, colour(0x11, 0x22, 0x33, 0x44));
    }

    // Pins the stored form so that data already written stays readable: the name, a 32-bit count,
    // then for each stop the position as a double and the colour word. Here that is 8 + 4 + 8 + 4
    // = 24 bytes.
    void dataStreamLayout()
    {
        const Gradient g(QStringLiteral("ab"), {{0.25, colour(1, 2, 3, 4)}});
        QByteArray expected;
        QDataStream out(&expected, QIODevice::WriteOnly);
        out << QStringLiteral("ab") << quint32(1) << 0.25 << quint32(0x04010203);
        QCOMPARE(toBytes(g), expected);
    }

    void dataStreamRoundTripReplacesStops()
    {
        const Gradient written(QStringLiteral("sunset"), {{0.0, colour(255, 0, 0)}, {0.75, colour(0, 0, 255, 128)}});
        Gradient target(QStringLiteral("old"), {{0.3, colour(9, 9, 9)}});
        QDataStream in(toBytes(written));
        in >> target;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(target == written);
    }

    // A count of 0 leaves the stops alone while the name is still taken. Reading therefore cannot
    // clear the stops; a caller that wants exactly the stored stops must read into a gradient
    // without any.
    void readingNoStopsKeepsOldOnes()
    {
        const Gradient old(QStringLiteral("old"), {{0.3, colour(9, 9, 9)}});
        Gradient target = old;
        QDataStream in(toBytes(Gradient(QStringLiteral("new"), {})));
        in >> target;
        QCOMPARE(target.name(), QStringLiteral("new"));
        QCOMPARE(target.stops(), old.stops());
    }

    // QDataStream keeps a null string apart from an empty one, and a null name means that the
    // target keeps its own. The stops are still read.
    void nullNameKeepsName()
    {
        Gradient target(QStringLiteral("kept"), {});
        QDataStream in(toBytes(Gradient(QString(), {{0.1, colour(1, 1, 1)}})));
        in >> target;
        QCOMPARE(target.name(), QStringLiteral("kept"));
        QCOMPARE(target.stops().size(), 1);
    }

    // Stops are keyed by position. The second entry at 0.5 is dropped and does not overwrite the
    // first, so blue stays 1 and the result is shorter than the stored count.
    void repeatedPositionKeepsFirstColour()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QStringLiteral("r") << quint32(2) << 0.5 << quint32(0xff000001) << 0.5 << quint32(0xff000002);
        Gradient target;
        QDataStream in(bytes);
        in >> target;
        QCOMPARE(target.stops().size(), 1);
        QCOMPARE(int(target.stops().value(0.5).b), 1);
    }

    void damagedStreamChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray huge;
        {
            QDataStream out(&huge, QIODevice::WriteOnly);
            // The count announces 0xFFFFFFFF stops and one follows, so reading the second runs out
            // of data.
            out << QStringLiteral("x") << quint32(0xFFFFFFFF) << 0.5 << quint32(1);
        }
        QByteArray nan;
        {
            QDataStream out(&nan, QIODevice::WriteOnly);
            // NaN equals no number, itself included, so as a key it could not be found again.
            out << QStringLiteral("x") << quint32(1) << std::numeric_limits<double>::quiet_NaN() << quint32(1);
        }
        QTest::newRow("count beyond the data") << huge;
        QTest::newRow("position not a number") << nan;
        // The length says 16 bytes and one follows. The explicit size 5 is needed because the
        // literal contains zero bytes.
        QTest::newRow("cut in the name") << QByteArray("\x00\x00\x00\x10\x00", 5);
    }

    void damagedStreamChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        const Gradient old(QStringLiteral("old"), {{0.3, colour(9, 9, 9)}});
        Gradient target = old;
        QDataStream in(bytes);
        in >> target;
        QVERIFY(in.status() != QDataStream::Ok);
        // Stricter than equality: the target must still use the block of old, so reading has to
        // succeed in full before the target is touched.
        QVERIFY(target.isSharedWith(old));
    }

    void archiveStreams_data()
    {
        QTest::addColumn<bool>("text");
        QTest::newRow("binary") << false;
        QTest::newRow("text") << true;
    }

    void archiveStreams()
    {
        QFETCH(bool, text);
        QTemporaryDir dir;
        const Gradient written(QStringLiteral("sunset"), {{0.0, colour(255, 0, 0)}, {0.75, colour(0, 0, 255, 128)}});
        const Gradient empty(QStringLiteral("empty"), {});
        Gradient target(QStringLiteral("old"), {{0.3, colour(9, 9, 9)}});
        // Receives the gradient without stops, so it takes the name and keeps its stop at 0.3, as
        // with QDataStream.
        Gradient keeps(QStringLiteral("keeps"), {{0.3, colour(9, 9, 9)}});
        qint32 sentinel = 0;
        archiveRoundTrip(
            text, dir.filePath(QStringLiteral("g")),
            [&](OutStream &out) { out << written << empty; },
            [&](InStream &in) { in >> target >> keeps >> sentinel; });
        QVERIFY(target == written);
        QCOMPARE(keeps.name(), QStringLiteral("empty"));
        QCOMPARE(keeps.stops().size(), 1);
        QCOMPARE(sentinel, Sentinel);
    }

    void archiveStreamBinaryLayout()
    {
        // Same fields as the data-stream form: name, count, then position and colour word.
        QTemporaryDir dir;
        qint32 sentinel = 0;
        QString name;
        quint32 count = 0;
        double position = 0;
        quint32 word = 0;
        archiveRoundTrip(
            false, dir.filePath(QStringLiteral("g")),
            [&](OutStream &out) { out << Gradient(QStringLiteral("ab"), {{0.25, colour(1, 2, 3, 4)}}); },
            [&](InStream &in) { in >> name >> count >> position >> word >> sentinel; });
        QCOMPARE(name, QStringLiteral("ab"));
        QCOMPARE(count, 1u);
        QCOMPARE(position, 0.25);
        QCOMPARE(word, 0x04010203u);
        QCOMPARE(sentinel, Sentinel);
    }

    void damagedArchiveStreamThrowsAndChangesNothing_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<quint32>("count");
        QTest::addColumn<double>("position");
        // After the one stop only the sentinel follows, which is too short for a second stop, so
        // the count cannot be met.
        QTest::newRow("binary: count beyond the data") << false << 0xFFFFFFFFu << 0.5;
        QTest::newRow("text: count beyond the data") << true << 0x7FFFFFFFu << 0.5;
        QTest::newRow("binary: position not a number") << false << 1u << std::numeric_limits<double>::quiet_NaN();
    }

    void damagedArchiveStreamThrowsAndChangesNothing()
    {
        QFETCH(bool, text);
        QFETCH(quint32, count);
        QFETCH(double, position);
        QTemporaryDir dir;
        const Gradient old(QStringLiteral("old"), {{0.3, colour(9, 9, 9)}});
        Gradient target = old;
        bool threw = false;
        archiveRoundTrip(
            text, dir.filePath(QStringLiteral("g")),
            [&](OutStream &out) { out << QStringLiteral("bad") << count << position << quint32(1); },
            [&](InStream &in) {
                // Caught inside the callback so that the exception does not pass through
                // writeThenRead and the target can be examined afterwards. The archive streams
                // report damage by exception, where QDataStream sets its status.
                try {
                    in >> target;
                } catch (const std::runtime_error &) {
                    threw = true;
                }
            });
        QVERIFY(threw);
        QVERIFY(target.isSharedWith(old));
    }

    void travelsInAVariant()
    {
        const Gradient g(QStringLiteral("v"), {{0.0, colour(1, 2, 3)}, {1.0, colour(4, 5, 6)}});
        const QVariant variant = QVariant::fromValue(g);
        // A variant's stream names its user type, so this name is part of the stored form and has
        // to stay the same.
        QCOMPARE(QMetaType::type("Gradient"), qMetaTypeId<Gradient>());
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << variant;
        }
        QVariant back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(back.value<Gradient>() == g);
    }
};

QTEST_APPLESS_MAIN(tst_Values)
#include "tst_values.moc"

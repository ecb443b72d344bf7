/*
 * Checks that readNodeMessage cuts a byte stream into complete frames and that isNodeDatagram
 * accepts only a datagram that is exactly one frame. The stream tests append bytes to an in-memory
 * device and pull messages out through a shared position and buffer, which carry a half-read frame
 * from one call to the next. Most inputs are handmade frames, so that single header fields can be
 * spoiled; a few come from the real message builders.
 */
#include "network/nodeframing.h"
#include "network/nodemessages.h"

#include <QtEndian>
#include <QtTest>

namespace {

// A device that hands out what the test appends, like a socket receiving in pieces.
class ArrivingBytes : public QIODevice
{
public:
    ArrivingBytes() { open(QIODevice::ReadOnly); }
    void arrive(const QByteArray &bytes) { m_pending.append(bytes); }
    // QIODevice may read ahead into its own buffer, so bytes already taken from m_pending can
    // still be unread. Leaving out the base class count would end collect() too early.
    qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Hands out no more than has arrived. With nothing pending this returns 0, not -1, so a
        // dry device means "nothing yet" rather than an error.
        const qint64 count = std::min<qint64>(maxSize, m_pending.size());
        std::copy_n(m_pending.constData(), count, data);
        m_pending.remove(0, int(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

// Builds a frame of length bytes in total: four magic bytes, two zeros, the big-endian length at
// offset 6, the type at offset 8, two zeros, then fill. The length field counts the 12 header
// bytes too, so length must be at least 12 for the header writes to fit.
QByteArray frame(int type, int length, char fill = 'x')
{
    QByteArray bytes(length, fill);
    const char header[] = {char(0x93), char(0x81), char(0x7F), char(0x5D), 0, 0};
    bytes.replace(0, 6, QByteArray(header, 6));
    qToBigEndian<quint16>(quint16(length), bytes.data() + 6);
    qToBigEndian<quint16>(quint16(type), bytes.data() + 8);
    bytes[10] = 0;
    bytes[11] = 0;
    return bytes;
}

struct Framing
{
    ArrivingBytes device;
    // Position and buffer belong together and must survive between calls, or a frame that arrives
    // in pieces would be lost.
    unsigned position = 0;
    QByteArray buffer;

    // Every message the bytes that arrived so far complete.
    QList<QByteArray> collect()
    {
        QList<QByteArray> messages;
        // The loop stops once the device is empty, so a frame is collected only if the call that
        // takes its last byte also returns it. Each message is copied before the next call gets
        // the same buffer.
        while (device.bytesAvailable() > 0) {
            if (const QByteArray *message = readNodeMessage(device, position, buffer))
                messages.append(*message);
        }
        return messages;
    }
};

} // namespace

class tst_NodeFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeFrame();
    void headerOnlyFrame();
    void framesBackToBack();
    void garbageBeforeFrame();
    void repeatedFirstMagicByteLosesThatFrame();
    void frameSplitOverManyReads();
    void lengthOutOfRangeIsDropped_data();
    void lengthOutOfRangeIsDropped();
    void longestAcceptedFrame();
    void datagramAcceptance_data();
    void datagramAcceptance();
};

void tst_NodeFraming::wholeFrame()
{
    Framing framing;
    const QByteArray status = buildStatusRequest();
    const QByteArray sync = buildSyncStart(QStringLiteral("http://127.0.0.1:20080"), QStringLiteral("/m"), 20080);
    framing.device.arrive(sync);
    QCOMPARE(framing.collect(), QList<QByteArray>{sync});
    QCOMPARE(framing.position, 0u);
    framing.device.arrive(status);
    QCOMPARE(framing.collect(), QList<QByteArray>{status});
}

void tst_NodeFraming::headerOnlyFrame()
{
    Framing framing;
    framing.device.arrive(buildNodeInfoRequest());
    // A single call without the loop: finding the magic, reading the header and returning the
    // message must all happen in it.
    const QByteArray *message = readNodeMessage(framing.device, framing.position, framing.buffer);
    QVERIFY(message);
    QCOMPARE(*message, buildNodeInfoRequest());
}

void tst_NodeFraming::framesBackToBack()
{
    Framing framing;
    const QByteArray a = frame(33, 221, 'a');
    const QByteArray b = frame(37, 20, 'b');
    const QByteArray c = frame(11, 12);
    // All 253 bytes are available at once, so the reader has to stop at each frame's length (221,
    // 20, 12) to leave the next one intact.
    framing.device.arrive(a + b + c);
    QCOMPARE(framing.collect(), (QList<QByteArray>{a, b, c}));
}

void tst_NodeFraming::garbageBeforeFrame()
{
    Framing framing;
    const QByteArray message = frame(54, 29, 'z');
    // Partial magics end on a byte that breaks them, so the frame's own first byte starts a hunt.
    framing.device.arrive(QByteArray::fromHex("00 93817F00 676172626167 9381 00") + message);
    QCOMPARE(framing.collect(), QList<QByteArray>{message});
}

void tst_NodeFraming::repeatedFirstMagicByteLosesThatFrame()
{
    Framing framing;
    const QByteArray lost = frame(32, 12);
    const QByteArray next = frame(59, 13, '\x03');
    // The second 0x93 breaks the hunt and is dropped itself, so the first frame is never found;
    // the hunt goes on and finds the next one.
    framing.device.arrive(QByteArray(1, char(0x93)) + lost + next);
    QCOMPARE(framing.collect(), QList<QByteArray>{next});
}

void tst_NodeFraming::frameSplitOverManyReads()
{
    Framing framing;
    const QByteArray message = frame(33, 225, 's');
    // Feeds 224 of the 225 bytes singly; each call must return null and keep its progress.
    for (int i = 0; i < message.size() - 1; ++i) {
        framing.device.arrive(message.mid(i, 1));
        QVERIFY2(!readNodeMessage(framing.device, framing.position, framing.buffer), qPrintable(QString::number(i)));
    }
    framing.device.arrive(message.right(1));
    const QByteArray *complete = readNodeMessage(framing.device, framing.position, framing.buffer);
    QVERIFY(complete);
    QCOMPARE(*complete, message);
    QCOMPARE(framing.position, 0u);

    // The next call starts a new hunt.
    const QByteArray next = frame(1, 20, 'n');
    // Seven bytes end inside the length field: for 20 (0x0014) the 0x00 has arrived and the 0x14
    // has not.
    framing.device.arrive(next.left(7));
    QVERIFY(!readNodeMessage(framing.device, framing.position, framing.buffer));
    framing.device.arrive(next.mid(7));
    QCOMPARE(framing.collect(), QList<QByteArray>{next});
}

void tst_NodeFraming::lengthOutOfRangeIsDropped_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("10001 bytes") << 10001;
    QTest::newRow("65535 bytes") << 65535;
    QTest::newRow("below the header") << 11;
    QTest::newRow("zero") << 0;
}

void tst_NodeFraming::lengthOutOfRangeIsDropped()
{
    QFETCH(int, length);
    Framing framing;
    QByteArray bad = frame(33, 12);
    qToBigEndian<quint16>(quint16(length), bad.data() + 6);
    const QByteArray good = frame(57, 20, '\x05');
    // Only 72 bytes arrive in total. A reader that believed a length of 10001 would wait for more
    // and swallow the good frame.
    framing.device.arrive(bad + QByteArray(40, 'g') + good);
    QCOMPARE(framing.collect(), QList<QByteArray>{good});
}

void tst_NodeFraming::longestAcceptedFrame()
{
    Framing framing;
    // 10000 is the upper limit itself; the 10001 row above covers the first length past it.
    const QByteArray big = frame(37, 10000, 'L');
    framing.device.arrive(big);
    QCOMPARE(framing.collect(), QList<QByteArray>{big});
}

void tst_NodeFraming::datagramAcceptance_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("accepted");

    const QByteArray status = frame(33, 221);
    QTest::newRow("node status") << status << true;
    QTest::newRow("header only") << frame(11, 12) << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("shorter than a header") << frame(11, 12).left(11) << false;
    QByteArray badMagic = status;
    badMagic[3] = 0x5E;
    QTest::newRow("wrong magic") << badMagic << false;
    QTest::newRow("type 0") << frame(0, 20) << false;
    QByteArray longer = status;
    // Claims 222 bytes while the datagram holds 221. The row after it is the reverse, 222 bytes
    // with a length field of 221.
    qToBigEndian<quint16>(222, longer.data() + 6);
    QTest::newRow("length beyond the datagram") << longer << false;
    QTest::newRow("datagram beyond the length") << status + QByteArray(1, 0) << false;
    QByteArray small = frame(11, 12);
    // The length field and the real size are both 8, so the two agree and only the 12-byte minimum
    // can reject it.
    qToBigEndian<quint16>(8, small.data() + 6);
    QTest::newRow("length below the header") << small.left(8) << false;
}

void tst_NodeFraming::datagramAcceptance()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, accepted);
    QCOMPARE(isNodeDatagram(datagram.constData(), datagram.size()), accepted);
}

QTEST_GUILESS_MAIN(tst_NodeFraming)
#include "tst_nodeframing.moc"

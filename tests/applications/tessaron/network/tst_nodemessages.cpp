/*
 * Pins the byte layout of the node protocol from both directions. Build functions are compared
 * with literal hex, while read functions are fed buffers made by Message or hex() and their output
 * fields are checked, so neither side is measured against the other. A message starts with a
 * 12-byte header: four constant bytes, two zero bytes, a big-endian length at 6, a big-endian type
 * at 8 and two more zero bytes; some types then carry a sub-type byte at 12. The tests share no
 * state, and a function ending in _data supplies the rows for the one it is named after.
 */
#include "network/nodemessages.h"
#include "network/nodestatus.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Lets expected bytes be written in groups that follow the message fields; the blanks are dropped
// before decoding, so uneven groups and adjacent literals join into one run of bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Each byte equals its own index, 00 to 1F, so a digest that arrives shifted, reversed or cut
// shows up in the compared hex.
QByteArray digest()
{
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i));
    return bytes;
}

// Its digits run from 00 to FF in printed order, the same order toRfc4122() gives, so a misplaced
// byte is easy to spot in the expected messages.
const QUuid project(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// A message of the given type and length written field by field from the wire tables.
class Message
{
public:
    // Fills the whole length with zeros first, so a field that a test leaves out reads as zero,
    // and so do header bytes 4, 5, 10 and 11. The length must be at least 10 for the type to fit.
    Message(int type, int length)
        : bytes(length, 0)
    {
        set(0, 0x93);
        set(1, 0x81);
        set(2, 0x7F);
        set(3, 0x5D);
        put16(6, length);
        put16(8, type);
    }
    // The setters write in place and return the message, so calls can be chained. Offsets count
    // from the start of the header and must lie inside the length given to the constructor; only
    // the low eight bits of the value are kept.
    Message &set(int offset, int value)
    {
        bytes[offset] = char(value);
        return *this;
    }
    // Multi-byte fields go in high byte first: put16(8, 33) leaves 0x00 at 8 and 0x21 at 9.
    // Offsets need no alignment, which the 32-bit writes at 45 and 209 rely on.
    Message &put16(int offset, quint16 value)
    {
        qToBigEndian(value, bytes.data() + offset);
        return *this;
    }
    Message &put32(int offset, quint32 value)
    {
        qToBigEndian(value, bytes.data() + offset);
        return *this;
    }
    Message &put64(int offset, quint64 value)
    {
        qToBigEndian(value, bytes.data() + offset);
        return *this;
    }
    Message &text(int offset, const QByteArray &value)
    {
        // Replaces as many bytes as it inserts, so the buffer keeps its length and later offsets
        // stay put as long as the value fits. No terminator is written; the zeros from the
        // constructor end a short text.
        bytes.replace(offset, value.size(), value);
        return *this;
    }
    QByteArray bytes;
};

// Neighbouring fields hold different values, so a reader that uses a wrong offset is caught; the
// five fields from 45 to 61 simply hold their own offset. The fixed part ends at 213 + 8 = 221,
// which is the smallest length a caller may pass.
QByteArray nodeStatusMessage(int length)
{
    Message m(33, length);
    m.put32(12, 0x101).put32(16, 0x11111111).put64(20, 0x2222222222222222ull).set(28, 0x33).set(29, 0x44);
    // -90 goes out as its 16-bit two's complement, 0xFFA6, and has to come back signed as
    // utcOffset.
    m.put16(30, quint16(-90)).put64(32, 1600000000ull).put32(40, 0x55555555).set(44, 7);
    m.put32(45, 45).put32(49, 49).put32(53, 53).put32(57, 57).put32(61, 61);
    m.text(65, project.toRfc4122()).text(81, "running show");
    m.put32(209, 42).put64(213, 1590000000ull);
    // Whole 16-bit values fill what follows the fixed part, each made from its offset: 0xA0DD at
    // 221, 0xA0DF at 223. With length 224 the loop stops after one, because 223 + 1 is not below
    // 224, and the last byte stays zero.
    for (int offset = 221; offset + 1 < length; offset += 2)
        m.put16(offset, quint16(0xA000 + offset));
    return m.bytes;
}

} // namespace

class tst_NodeMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtMessages_data();
    void builtMessages();
    void syncStartCutsLongUrls();
    void syncStartLeavesRoomForManifest();
    void authenticateSerialIsCutTo15Bytes();
    void messageHeaderFields();

    void shortMessagesAreRefused_data();
    void shortMessagesAreRefused();
    void wrongTypeOrSubIsRefused();

    void response();
    void authenticate();
    void nodeInfoReply_data();
    void nodeInfoReply();
    void nodeInfoReplyFixedSerialField();
    void nodeStatus();
    void nodeStatusTrailingValues_data();
    void nodeStatusTrailingValues();
    void defaultNodeStatus();
    void logMessage();
    void rdmDevice();
    void projectList();
    void syncStatus();
    void playlistState();
    void cloudState();
};

void tst_NodeMessages::builtMessages_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    // A request without a body is the bare header, so its length field says 0x000C, which is 12
    // bytes.
    QTest::newRow("node info request") << buildNodeInfoRequest() << hex("93817F5D 0000 000C 000B 0000");
    QTest::newRow("status request") << buildStatusRequest() << hex("93817F5D 0000 000C 0020 0000");
    QTest::newRow("authenticate over TCP")
        << buildAuthenticateResponse(digest())
        << hex("93817F5D 0000 002D 000A 0000 01"
               "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");
    // Passing a type and a serial adds 18 bytes after the digest: the type in 16 bits and the
    // serial in a 16-byte field padded with zeros. 45 + 18 gives 63, the 0x003F in the header.
    QTest::newRow("authenticate over UDP")
        << buildAuthenticateResponse(digest(), 4, QStringLiteral("1234"))
        << hex("93817F5D 0000 003F 000A 0000 01"
               "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"
               "0004"
               "31323334 00000000 00000000 00000000");
    // The two digest bytes are followed by 30 zeros, so the digest field keeps its 32 bytes and
    // the message its 45 (0x2D).
    QTest::newRow("authenticate with short digest")
        << buildAuthenticateResponse(QByteArray("\x01\x02", 2))
        << hex("93817F5D 0000 002D 000A 0000 01 0102"
               "000000000000000000000000000000000000000000000000000000000000");
    // After the header come sub-type 0, two 32-bit text lengths, the number 20080 (0x4E70) and
    // both texts without terminators: 12 + 1 + 4 + 4 + 2 + 2 + 3 = 28, or 0x1C.
    QTest::newRow("sync start") << buildSyncStart(QStringLiteral("ab"), QStringLiteral("xyz"), 20080)
                                << hex("93817F5D 0000 001C 0035 0000 00 00000002 00000003 4E70 6162 78797A");
    // Activate and cancel keep the 23-byte frame of sync start, with both lengths and the number
    // at zero; only the sub-type byte, 1 or 2, tells them apart.
    QTest::newRow("sync activate") << buildSyncActivate()
                                   << hex("93817F5D 0000 0017 0035 0000 01 00000000 00000000 0000");
    QTest::newRow("sync cancel") << buildSyncCancel() << hex("93817F5D 0000 0017 0035 0000 02 00000000 00000000 0000");
    // Start and stop differ in the byte after the playlist number, which three zero bytes follow.
    // The FFFFFFFF ahead of the last 64-bit value is the same in both and comes from no argument.
    QTest::newRow("playlist start")
        << buildPlaylistCommand(project, 0x01020304, true, 0x0000017A2B3C4D5Eull)
        << hex("93817F5D 0000 0030 0037 0000 00112233445566778899AABBCCDDEEFF 01020304 01 000000 FFFFFFFF"
               "0000017A2B3C4D5E");
    QTest::newRow("playlist stop")
        << buildPlaylistCommand(project, 7, false, 1)
        << hex("93817F5D 0000 0030 0037 0000 00112233445566778899AABBCCDDEEFF 00000007 00 000000 FFFFFFFF"
               "0000000000000001");
    // Switching on sets 0x100 in the last 32-bit field, not 1.
    QTest::newRow("playlist feedback on") << buildPlaylistFeedbackRequest(project, true)
                                          << hex("93817F5D 0000 0020 0038 0000 00112233445566778899AABBCCDDEEFF 00000100");
    QTest::newRow("playlist feedback off") << buildPlaylistFeedbackRequest(project, false)
                                           << hex("93817F5D 0000 0020 0038 0000 00112233445566778899AABBCCDDEEFF 00000000");
}

void tst_NodeMessages::builtMessages()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex text makes a failure print both messages byte by byte.
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void tst_NodeMessages::syncStartCutsLongUrls()
{
    const QString base(1200, QLatin1Char('b'));
    // The whole message is capped at 1056 bytes. With 23 bytes ahead of the texts, 1033 (0x409)
    // remain, so the 1200-character base is cut to 1033 and nothing of the manifest is sent. The
    // lengths on the wire are those after cutting, not those of the arguments.
    const QByteArray message = buildSyncStart(base, QStringLiteral("manifest"), 20080);
    QCOMPARE(message.size(), 1056);
    QCOMPARE(message.left(12), hex("93817F5D 0000 0420 0035 0000"));
    QCOMPARE(message.mid(12, 11), hex("00 00000409 00000000 4E70"));
    QCOMPARE(message.mid(23), QByteArray(1033, 'b'));
}

void tst_NodeMessages::syncStartLeavesRoomForManifest()
{
    const QString base(1000, QLatin1Char('b'));
    const QString manifest(100, QLatin1Char('m'));
    // The base is served first and the manifest gets the rest: 1033 - 1000 leaves 33 of its 100
    // characters, starting at 23 + 1000 = 1023.
    const QByteArray message = buildSyncStart(base, manifest, 1);
    QCOMPARE(message.size(), 1056);
    QCOMPARE(qFromBigEndian<quint32>(message.constData() + 13), 1000u);
    QCOMPARE(qFromBigEndian<quint32>(message.constData() + 17), 33u);
    QCOMPARE(message.mid(1023), QByteArray(33, 'm'));
}

void tst_NodeMessages::authenticateSerialIsCutTo15Bytes()
{
    // Fifteen characters of the serial are used, since the last of the 16 bytes stays zero, and
    // the message keeps its 63 bytes. Type 101 is the 0x65 at offset 46.
    const QByteArray message = buildAuthenticateResponse(digest(), 101, QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    QCOMPARE(message.size(), 63);
    QCOMPARE(message.mid(45, 2), hex("0065"));
    QCOMPARE(message.mid(47), QByteArray("ABCDEFGHIJKLMNO") + QByteArray(1, '\0'));
}

void tst_NodeMessages::messageHeaderFields()
{
    QCOMPARE(NodeProtocol::messageType(buildStatusRequest()), quint16(32));
    QCOMPARE(NodeProtocol::messageLength(buildPlaylistCommand(project, 1, true, 0)), quint16(48));
    // Buffers shorter than a header, here 11 zero bytes and none at all, are expected to give 0.
    QCOMPARE(NodeProtocol::messageType(QByteArray(11, 0)), quint16(0));
    QCOMPARE(NodeProtocol::messageLength(QByteArray()), quint16(0));
}

void tst_NodeMessages::shortMessagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("minimum");

    // Each row has exactly the smallest size its reader takes, with a sub-type byte where the
    // reader wants one. The size follows from the fields: a challenge needs 12 + 1 + 4 + 4 = 21
    // bytes, an authentication result 12 + 1 + 4 = 17.
    QTest::newRow("response") << Message(1, 20).bytes << 20;
    QTest::newRow("challenge") << Message(10, 21).set(12, 0).bytes << 21;
    QTest::newRow("result") << Message(10, 17).set(12, 2).bytes << 17;
    QTest::newRow("node info reply") << Message(12, 42).bytes << 42;
    QTest::newRow("node status") << nodeStatusMessage(221) << 221;
    QTest::newRow("log message") << Message(37, 13).set(12, 16).bytes << 13;
    QTest::newRow("rdm device") << Message(43, 35).set(12, 1).bytes << 35;
    QTest::newRow("project list") << Message(51, 14).bytes << 14;
    QTest::newRow("sync status") << Message(54, 29).bytes << 29;
    QTest::newRow("playlist state") << Message(57, 12).bytes << 12;
    QTest::newRow("cloud state") << Message(59, 13).bytes << 13;
}

// Every reader takes its message at its smallest length and refuses it one byte shorter,
// down to nothing: no field is read beyond what arrived.
void tst_NodeMessages::shortMessagesAreRefused()
{
    QFETCH(QByteArray, message);
    QFETCH(int, minimum);
    QCOMPARE(message.size(), minimum);

    // Offers one message to the readers in turn until one takes it. The challenge and the result
    // share type 10, so there the sub-type byte decides. The outputs are new on each call, so
    // nothing carries over from one size to the next.
    auto readAny = [](const QByteArray &m) {
        ResponseMessage response;
        AuthenticateChallenge challenge;
        quint32 flags = 0;
        NodeInfoReplyMessage info;
        NodeStatus status;
        QByteArray log;
        RDM::DeviceInfo rdm;
        ProjectListMessage list;
        SyncStatusMessage sync;
        std::vector<PlaylistChangeData> entries;
        quint8 cloud = 0;
        return readResponse(m, response) || readAuthenticateChallenge(m, challenge)
            || readAuthenticateResult(m, flags) || readNodeInfoReply(m, info) || readNodeStatus(m, status)
            || readLogMessage(m, log) || readRdmDevice(m, rdm) || readProjectList(m, list)
            || readSyncStatus(m, sync) || readPlaylistState(m, entries) || readCloudState(m, cloud);
    };
    QVERIFY(readAny(message));
    // While the cut leaves the header whole, it still states the full length, so the refusal has
    // to come from the number of bytes really present.
    for (int size = minimum - 1; size >= 0; --size)
        QVERIFY2(!readAny(message.left(size)), qPrintable(QString::number(size)));
}

void tst_NodeMessages::wrongTypeOrSubIsRefused()
{
    ResponseMessage response;
    // The messages in this test are long enough for the reader they are given to, so the type or
    // the sub-type alone must cause the refusal.
    QVERIFY(!readResponse(Message(2, 20).bytes, response));

    AuthenticateChallenge challenge;
    QVERIFY(!readAuthenticateChallenge(Message(10, 21).set(12, 1).bytes, challenge));
    // A preset value shows that a refused read leaves its output alone; log and cloud below are
    // preset for the same reason.
    quint32 flags = 77;
    QVERIFY(!readAuthenticateResult(Message(10, 21).set(12, 0).bytes, flags));
    QCOMPARE(flags, 77u);

    QByteArray log("kept");
    QVERIFY(!readLogMessage(Message(37, 20).set(12, 15).bytes, log));
    QCOMPARE(log, QByteArray("kept"));

    RDM::DeviceInfo rdm;
    QVERIFY(!readRdmDevice(Message(43, 35).set(12, 2).bytes, rdm));

    quint8 cloud = 9;
    QVERIFY(!readCloudState(Message(33, 13).set(12, 1).bytes, cloud));
    QCOMPARE(cloud, quint8(9));
}

void tst_NodeMessages::response()
{
    ResponseMessage response;
    // The result has its top bit set, so it must stay unsigned: 0x80000001 would be negative as a
    // signed 32-bit value.
    QVERIFY(readResponse(hex("93817F5D 0000 0014 0001 0000 0000000A 80000001"), response));
    QCOMPARE(response.requestType, 10u);
    QCOMPARE(response.result, 0x80000001u);
}

void tst_NodeMessages::authenticate()
{
    AuthenticateChallenge challenge;
    QVERIFY(readAuthenticateChallenge(hex("93817F5D 0000 0015 000A 0000 00 00000004 DEADBEEF"), challenge));
    QCOMPARE(challenge.stateFlags, 4u);
    QCOMPARE(challenge.nonce, 0xDEADBEEFu);

    quint32 flags = 0;
    QVERIFY(readAuthenticateResult(hex("93817F5D 0000 0011 000A 0000 02 00000005"), flags));
    QCOMPARE(flags, 5u);
    // Tested as a bit rather than by equality, because the flags can hold others beside it: 5 is 4
    // + 1.
    QVERIFY(flags & NodeProtocol::authStateAuthenticated);
}

void tst_NodeMessages::nodeInfoReply_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stageByte");
    QTest::addColumn<int>("revision");
    QTest::addColumn<int>("readStage");

    // The revision counts from 44 bytes on. The 43-byte row holds a 3 at offset 42 too, yet must
    // report 1, as the 42-byte row does. The stage byte counts only with a kind bit, 0x80 or 0x40:
    // 0x89 and 0x42 pass through, while 5 has neither and reads as 0.
    QTest::newRow("43 bytes has no revision") << 43 << 0x89 << 1 << 0x89;
    QTest::newRow("44 bytes carries it") << 44 << 0x89 << 3 << 0x89;
    QTest::newRow("42 bytes") << 42 << 0 << 1 << 0;
    QTest::newRow("stage without kind bits") << 44 << 5 << 3 << 0;
    QTest::newRow("release candidate") << 44 << 0x42 << 3 << 0x42;
}

void tst_NodeMessages::nodeInfoReply()
{
    QFETCH(int, length);
    QFETCH(int, stageByte);
    QFETCH(int, revision);
    QFETCH(int, readStage);

    Message m(12, length);
    m.put16(12, 0x0104).put16(14, 2).text(16, "SER-0042");
    m.set(32, 2).set(33, 7).set(34, 7).set(35, stageByte);
    m.put16(36, 24).put16(38, 8080).put16(40, 8443);
    // Offset 42 exists only from 43 bytes on, so the shortest row has to skip this write.
    if (length > 42)
        m.set(42, 3);

    NodeInfoReplyMessage reply;
    QVERIFY(readNodeInfoReply(m.bytes, reply));
    QCOMPARE(reply.nodeType, quint16(0x0104));
    QCOMPARE(reply.variant, quint16(2));
    QCOMPARE(reply.serial, QStringLiteral("SER-0042"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(reply.version, (VersionBytes{2, 7, 7, quint8(readStage)}));
    QCOMPARE(reply.prefixLength, quint16(24));
    QCOMPARE(reply.httpPort, quint16(8080));
    QCOMPARE(reply.httpsPort, quint16(8443));
    QCOMPARE(int(reply.revision), revision);
}

void tst_NodeMessages::nodeInfoReplyFixedSerialField()
{
    // A serial filling its whole field ends at the field, not at the next zero byte.
    Message m(12, 44);
    // The serial field covers offsets 16 to 31 and is full here. The 0x41 at 32 belongs to the
    // version but is also the letter A, so a reader running past the field would return a 17th
    // character.
    m.text(16, "0123456789ABCDEF").set(32, 0x41);
    NodeInfoReplyMessage reply;
    QVERIFY(readNodeInfoReply(m.bytes, reply));
    QCOMPARE(reply.serial, QStringLiteral("0123456789ABCDEF"));
}

void tst_NodeMessages::nodeStatus()
{
    NodeStatus status;
    QVERIFY(readNodeStatus(nodeStatusMessage(221), status));
    QCOMPARE(status.statusFlags, 0x101u);
    QCOMPARE(status.value1, 0x11111111u);
    QCOMPARE(status.value2, 0x2222222222222222ull);
    QCOMPARE(status.value3, quint8(0x33));
    QCOMPARE(status.value4, quint8(0x44));
    QCOMPARE(status.utcOffset, qint16(-90));
    QCOMPARE(status.clock, 1600000000ull);
    QCOMPARE(status.value5, 0x55555555u);
    QCOMPARE(status.value6, quint8(7));
    QCOMPARE(status.value7, 45u);
    QCOMPARE(status.value8, 49u);
    QCOMPARE(status.value9, 53u);
    QCOMPARE(status.value10, 57u);
    QCOMPARE(status.value11, 61u);
    QCOMPARE(status.projectUuid, project);
    QCOMPARE(status.text, QStringLiteral("running show"));
    QCOMPARE(status.projectRevision, 42u);
    QCOMPARE(status.lastLoadTime, 1590000000ull);
}

void tst_NodeMessages::nodeStatusTrailingValues_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QVector<quint16>>("values");
    // Bytes after the first 221 are read in pairs: (225 - 221) / 2 gives two values and (224 -
    // 221) / 2 gives one. The odd byte is ignored and does not make the message invalid.
    QTest::newRow("221 bytes: none") << 221 << QVector<quint16>();
    QTest::newRow("225 bytes: two") << 225 << QVector<quint16>{0xA000 + 221, 0xA000 + 223};
    QTest::newRow("224 bytes: one, odd byte left") << 224 << QVector<quint16>{0xA000 + 221};
}

void tst_NodeMessages::nodeStatusTrailingValues()
{
    QFETCH(int, length);
    QFETCH(QVector<quint16>, values);
    NodeStatus status;
    QVERIFY(readNodeStatus(nodeStatusMessage(length), status));
    QCOMPARE(status.trailingValues, values);
}

void tst_NodeMessages::defaultNodeStatus()
{
    NodeStatus status;
    // A status that was never read holds 2 here, not 0, so a zero-filled one is not the same as a
    // default one.
    QCOMPARE(status.value6, quint8(2));
    QCOMPARE(status.statusFlags, 0u);
    QVERIFY(status.projectUuid.isNull());

    NodeStatus read;
    QVERIFY(readNodeStatus(nodeStatusMessage(221), read));
    QVERIFY(read != status);
    NodeStatus copy = read;
    QCOMPARE(copy, read);
    // One added trailing value must break equality, so the comparison has to cover that list too.
    copy.trailingValues.append(1);
    QVERIFY(copy != read);
}

void tst_NodeMessages::logMessage()
{
    QByteArray text;
    // The text has no length field of its own: it runs from offset 13 to the end of the message.
    // The 13-byte message therefore gives an empty text, which must replace the hello left by the
    // read before it.
    QVERIFY(readLogMessage(hex("93817F5D 0000 0012 0025 0000 10 68656C6C6F"), text));
    QCOMPARE(text, QByteArray("hello"));
    QVERIFY(readLogMessage(hex("93817F5D 0000 000D 0025 0000 10"), text));
    QCOMPARE(text, QByteArray());
}

void tst_NodeMessages::rdmDevice()
{
    RDM::DeviceInfo info;
    // The device bytes count up from 01 to 12, so swapped or shifted fields show at once. They
    // start at offset 17; the FFFFFFFF at 13 sits between the sub-type and the device fields and
    // appears in none of the values compared.
    QVERIFY(readRdmDevice(hex("93817F5D 0000 0023 002B 0000 01 FFFFFFFF"
                              "0102 0304 05060708 090A 0B 0C 0D0E 0F10 1112"),
                          info));
    QCOMPARE(info.deviceModelId, quint16(0x0102));
    QCOMPARE(info.productCategory, quint16(0x0304));
    QCOMPARE(info.softwareVersionId, 0x05060708u);
    QCOMPARE(info.dmxFootprint, quint16(0x090A));
    QCOMPARE(info.currentPersonality, quint8(0x0B));
    QCOMPARE(info.personalityCount, quint8(0x0C));
    QCOMPARE(info.dmxStartAddress, quint16(0x0D0E));
    QCOMPARE(info.subDeviceCount, quint16(0x0F10));
    QCOMPARE(info.sensorCount, quint16(0x1112));
}

void tst_NodeMessages::projectList()
{
    const QUuid other = QUuid::createUuid();
    Message m(51, 14 + 32);
    // Offset 12 holds the count and 13 the flag for more to come; the UUIDs follow from 14 in
    // steps of 16.
    m.set(12, 2).set(13, 1).text(14, project.toRfc4122()).text(30, other.toRfc4122());
    ProjectListMessage list;
    QVERIFY(readProjectList(m.bytes, list));
    QVERIFY(list.more);
    QCOMPARE(list.projects, (QVector<QUuid>{project, other}));

    // A count that the message cannot hold is refused.
    Message lying(51, 14 + 16);
    // Two UUIDs would need 14 + 32 = 46 bytes and only 30 are there. The output list must stay
    // empty, without even the one that would fit.
    lying.set(12, 2);
    ProjectListMessage untouched;
    QVERIFY(!readProjectList(lying.bytes, untouched));
    QVERIFY(untouched.projects.isEmpty());
}

void tst_NodeMessages::syncStatus()
{
    SyncStatusMessage status;
    // The four 32-bit values sit unaligned at 13, 17, 21 and 25, right behind the sub-type byte.
    QVERIFY(readSyncStatus(hex("93817F5D 0000 001D 0036 0000 00 00000001 00000002 00000003 00000004"), status));
    QCOMPARE(status.sub, NodeProtocol::syncProgress);
    QCOMPARE(status.fileProgress, 1u);
    QCOMPARE(status.fileTotal, 2u);
    QCOMPARE(status.progress, 3u);
    QCOMPARE(status.total, 4u);
}

void tst_NodeMessages::playlistState()
{
    std::vector<PlaylistChangeData> entries;
    // Unlike the header, the entries are little-endian. Each takes eight bytes: a 32-bit word with
    // the playlist number in its low 24 bits and the state in its top 8, then a signed 32-bit
    // value. EFCDAB01 is the word 0x01ABCDEF, so number 0xABCDEF and state 1. The last three bytes
    // do not fill an entry and are ignored.
    QVERIFY(readPlaylistState(hex("93817F5D 0000 001F 0039 0000"
                                  "05000002 0A000000"
                                  "EFCDAB01 FFFFFFFF"
                                  "010203"),
                              entries));
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0], (PlaylistChangeData{5, 2, 10}));
    QCOMPARE(entries[1], (PlaylistChangeData{0xABCDEF, 1, -1}));

    // A message without entries is valid and must empty the vector, which still holds the two from
    // the read before.
    QVERIFY(readPlaylistState(hex("93817F5D 0000 000C 0039 0000"), entries));
    QVERIFY(entries.empty());
}

void tst_NodeMessages::cloudState()
{
    quint8 state = 0;
    QVERIFY(readCloudState(hex("93817F5D 0000 000D 003B 0000 03"), state));
    QCOMPARE(state, quint8(3));
}

// Creates a core application only, as nothing here needs a GUI. The moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(tst_NodeMessages)
#include "tst_nodemessages.moc"

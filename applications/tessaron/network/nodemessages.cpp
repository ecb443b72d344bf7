/*
 * Turns protocol messages into bytes and back, with each layout held as plain offsets in its
 * builder or reader. A builder sizes a zeroed MessageWriter, which fills in the magic, length and
 * type, then puts its fields at their offsets and returns the array. A reader first passes hasType
 * or hasTypeAndSub with its minimum length; the field helpers such as u32, fixedText and uuidAt
 * rely on that check. A field added at the end of a layout therefore needs the length constant
 * raised along with it.
 */
#include "network/nodemessages.h"

#include "network/nodestatus.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Smallest complete message of each handled type: every field a reader takes lies below it.
constexpr int responseLength = 20;
constexpr int challengeLength = 21;
constexpr int resultLength = 17;
constexpr int nodeInfoReplyMinimum = 42;
// The revision is the single byte at offset 42, but it counts only from 44 bytes on: a reply of 42
// or 43 bytes is read as revision 1.
constexpr int nodeInfoReplyWithRevision = 44;
constexpr int nodeStatusLength = 221;
constexpr int subTypeLength = 13;
constexpr int rdmDeviceLength = 35;
constexpr int projectListMinimum = 14;
constexpr int syncStatusLength = 29;
constexpr int playlistEntrySize = 8;
constexpr int cloudStateLength = 13;

constexpr int tcpAuthResponseLength = 45;
constexpr int udpAuthResponseLength = 63;
constexpr int digestSize = 32;
constexpr int udpSerialBytes = 15;
constexpr int syncCommandHeader = 23;
// 1056 - 23 = 1033 bytes, which the base URL and the manifest URL share.
constexpr int maxBaseUrlBytes = NodeProtocol::maxMessageSize - syncCommandHeader;
constexpr int playlistCommandLength = 48;
constexpr int feedbackRequestLength = 32;

// The cast keeps bytes from 0x80 up positive where char is signed: 0xFF gives 255, not -1.
uint8_t u8(const QByteArray &m, int offset)
{
    return static_cast<uint8_t>(m.at(offset));
}

// Reads through a byte pointer, so the offset needs no alignment; u32 and u64 do the same, and
// fields do start at odd offsets such as 13 and 45.
uint16_t u16(const QByteArray &m, int offset)
{
    return qFromBigEndian<quint16>(m.constData() + offset);
}

uint32_t u32(const QByteArray &m, int offset)
{
    return qFromBigEndian<quint32>(m.constData() + offset);
}

uint64_t u64(const QByteArray &m, int offset)
{
    return qFromBigEndian<quint64>(m.constData() + offset);
}

// Zero-padded text of a fixed-size field, read up to its first zero byte and never beyond.
QString fixedText(const QByteArray &m, int offset, int width)
{
    const char *begin = m.constData() + offset;
    const void *zero = std::memchr(begin, 0, static_cast<size_t>(width));
    // A field without a zero byte is taken at its full width, so a 16-byte serial needs no
    // terminator.
    const int length = zero ? static_cast<int>(static_cast<const char *>(zero) - begin) : width;
    return QString::fromUtf8(begin, length);
}

QUuid uuidAt(const QByteArray &m, int offset)
{
    // fromRawData wraps the 16 bytes without copying them; the wrapper lives only for this call,
    // while the message is still there.
    return QUuid::fromRfc4122(QByteArray::fromRawData(m.constData() + offset, 16));
}

// Compares the real size of the array, not the length field in its header. Longer messages pass,
// so extra bytes at the end do not make a reader fail.
bool hasType(const QByteArray &m, NodeMessageType type, int minimumLength)
{
    return m.size() >= NodeProtocol::headerSize && m.size() >= minimumLength
        && NodeProtocol::messageType(m) == static_cast<uint16_t>(type);
}

bool hasTypeAndSub(const QByteArray &m, NodeMessageType type, uint8_t sub, int minimumLength)
{
    // The minimum is raised to 13 if needed, so that the sub-type byte at offset 12 exists before
    // it is read.
    return hasType(m, type, std::max(minimumLength, subTypeLength)) && u8(m, 12) == sub;
}

// Assembles one message of a length fixed at construction. Every byte starts as 0, so reserved
// words, padding and fields that are not put go out as 0. The put methods do not grow the array:
// offset plus field size must stay within the length given.
class MessageWriter
{
public:
    MessageWriter(NodeMessageType type, int length)
        : m_message(length, 0)
    {
        std::copy(std::begin(NodeProtocol::magic), std::end(NodeProtocol::magic), m_message.begin());
        put16(6, static_cast<uint16_t>(length));
        put16(8, static_cast<uint16_t>(type));
    }

    void put8(int offset, uint8_t value) { m_message[offset] = static_cast<char>(value); }
    void put16(int offset, uint16_t value) { qToBigEndian<quint16>(value, m_message.data() + offset); }
    void put32(int offset, uint32_t value) { qToBigEndian<quint32>(value, m_message.data() + offset); }
    void put64(int offset, uint64_t value) { qToBigEndian<quint64>(value, m_message.data() + offset); }
    // Copies at most maxCount bytes and leaves the rest of the field at 0: a 20-byte digest in a
    // 32-byte field is followed by 12 zero bytes.
    void putBytes(int offset, const QByteArray &bytes, int maxCount)
    {
        std::copy_n(bytes.constData(), std::min(bytes.size(), maxCount), m_message.data() + offset);
    }
    void putUuid(int offset, const QUuid &uuid) { putBytes(offset, uuid.toRfc4122(), 16); }

    QByteArray message() const { return m_message; }

private:
    QByteArray m_message;
};

QByteArray headerOnly(NodeMessageType type)
{
    return MessageWriter(type, NodeProtocol::headerSize).message();
}

// Activate and cancel use the full 23-byte layout of a sync start, with both URL lengths and the
// port left at 0.
QByteArray syncCommand(uint8_t sub)
{
    MessageWriter writer(NodeMessageType::SyncCommand, syncCommandHeader);
    writer.put8(12, sub);
    return writer.message();
}

} // namespace

namespace NodeProtocol {

// No NodeMessageType has the value 0, so the result for a short message matches no reader.
uint16_t messageType(const QByteArray &message)
{
    return message.size() >= headerSize ? u16(message, 8) : 0;
}

// Gives what the sender wrote in the field, without comparing it with the real size.
uint16_t messageLength(const QByteArray &message)
{
    return message.size() >= headerSize ? u16(message, 6) : 0;
}

} // namespace NodeProtocol

QByteArray buildNodeInfoRequest()
{
    return headerOnly(NodeMessageType::NodeInfoRequest);
}

QByteArray buildStatusRequest()
{
    return headerOnly(NodeMessageType::StatusRequest);
}

QByteArray buildAuthenticateResponse(const QByteArray &digest)
{
    MessageWriter writer(NodeMessageType::Authenticate, tcpAuthResponseLength);
    writer.put8(12, NodeProtocol::authResponse);
    writer.putBytes(13, digest, digestSize);
    return writer.message();
}

QByteArray buildAuthenticateResponse(const QByteArray &digest, uint8_t nodeType, const QString &serial)
{
    MessageWriter writer(NodeMessageType::Authenticate, udpAuthResponseLength);
    writer.put8(12, NodeProtocol::authResponse);
    writer.putBytes(13, digest, digestSize);
    // The type takes two bytes here, 45 and 46, although a node key holds it in one; the serial
    // follows at 47.
    writer.put16(45, nodeType);
    // The field holds 16 bytes; the last always stays 0.
    writer.putBytes(47, serial.toUtf8(), udpSerialBytes);
    return writer.message();
}

QByteArray buildSyncStart(const QString &baseUrl, const QString &manifestUrl, uint16_t port)
{
    // The base URL is served first and the manifest gets what is left: a base of 1000 bytes leaves
    // 33, and the message is then 23 + 1000 + 33 = 1056 bytes. As base is already cut, the
    // remainder is never negative.
    const QByteArray base = baseUrl.toUtf8().left(maxBaseUrlBytes);
    const QByteArray manifest = manifestUrl.toUtf8().left(maxBaseUrlBytes - base.size());
    MessageWriter writer(NodeMessageType::SyncCommand, syncCommandHeader + base.size() + manifest.size());
    writer.put8(12, NodeProtocol::syncStart);
    // Both lengths are taken after the cut and count UTF-8 bytes, not characters. The two texts
    // follow each other without a separator, so these numbers are what tells them apart.
    writer.put32(13, static_cast<uint32_t>(base.size()));
    writer.put32(17, static_cast<uint32_t>(manifest.size()));
    writer.put16(21, port);
    writer.putBytes(syncCommandHeader, base, base.size());
    writer.putBytes(syncCommandHeader + base.size(), manifest, manifest.size());
    return writer.message();
}

QByteArray buildSyncActivate()
{
    return syncCommand(NodeProtocol::syncActivate);
}

QByteArray buildSyncCancel()
{
    return syncCommand(NodeProtocol::syncCancel);
}

QByteArray buildPlaylistCommand(const QUuid &project, uint32_t playlistNumber, bool run, uint64_t executionTimeMs)
{
    MessageWriter writer(NodeMessageType::PlaylistCommand, playlistCommandLength);
    writer.putUuid(12, project);
    writer.put32(28, playlistNumber);
    // Bytes 33 to 35 after the run byte stay 0; the next word starts at 36.
    writer.put8(32, run ? 1 : 0);
    writer.put32(36, 0xFFFFFFFFu);
    writer.put64(40, executionTimeMs);
    return writer.message();
}

QByteArray buildPlaylistFeedbackRequest(const QUuid &project, bool on)
{
    MessageWriter writer(NodeMessageType::PlaylistFeedbackRequest, feedbackRequestLength);
    writer.putUuid(12, project);
    // Switching off sends the same message with a zero word. The bit is the one NodeStatus defines
    // for its status flags.
    writer.put32(28, on ? NodeStatus::flagPlaylistFeedback : 0u);
    return writer.message();
}

bool readResponse(const QByteArray &message, ResponseMessage &response)
{
    if (!hasType(message, NodeMessageType::Response, responseLength))
        return false;
    response.requestType = u32(message, 12);
    response.result = u32(message, 16);
    return true;
}

bool readAuthenticateChallenge(const QByteArray &message, AuthenticateChallenge &challenge)
{
    // Challenge and result share one message type and both carry state flags at offset 13, so only
    // the sub-type tells them apart.
    if (!hasTypeAndSub(message, NodeMessageType::Authenticate, NodeProtocol::authChallenge, challengeLength))
        return false;
    challenge.stateFlags = u32(message, 13);
    challenge.nonce = u32(message, 17);
    return true;
}

bool readAuthenticateResult(const QByteArray &message, uint32_t &stateFlags)
{
    if (!hasTypeAndSub(message, NodeMessageType::Authenticate, NodeProtocol::authResult, resultLength))
        return false;
    stateFlags = u32(message, 13);
    return true;
}

bool readNodeInfoReply(const QByteArray &message, NodeInfoReplyMessage &reply)
{
    if (!hasType(message, NodeMessageType::NodeInfoReply, nodeInfoReplyMinimum))
        return false;
    reply.nodeType = u16(message, 12);
    reply.variant = u16(message, 14);
    reply.serial = fixedText(message, 16, 16);
    // Bytes 32 to 35 are major, minor, patch and stage. A stage of 0x05 has neither of the top two
    // bits and becomes 0 below, so the version equals a plain release; 0x89 is kept.
    for (int i = 0; i < 4; ++i)
        reply.version[size_t(i)] = u8(message, 32 + i);
    // A stage byte without kind bits carries no stage.
    if ((reply.version[3] & 0xC0) == 0)
        reply.version[3] = 0;
    reply.prefixLength = u16(message, 36);
    reply.httpPort = u16(message, 38);
    reply.httpsPort = u16(message, 40);
    reply.revision = message.size() >= nodeInfoReplyWithRevision ? u8(message, 42) : 1;
    return true;
}

bool readNodeStatus(const QByteArray &message, NodeStatus &status)
{
    if (!hasType(message, NodeMessageType::NodeStatus, nodeStatusLength))
        return false;
    // Filled from a fresh object, so trailing values of an earlier report in the output are
    // replaced, not added to.
    NodeStatus s;
    s.statusFlags = u32(message, 12);
    s.value1 = u32(message, 16);
    s.value2 = u64(message, 20);
    s.value3 = u8(message, 28);
    s.value4 = u8(message, 29);
    // The cast restores the sign: 0xFFC4 on the wire is 65476 unsigned and becomes -60, one hour
    // behind UTC.
    s.utcOffset = static_cast<int16_t>(u16(message, 30));
    s.clock = u64(message, 32);
    s.value5 = u32(message, 40);
    s.value6 = u8(message, 44);
    s.value7 = u32(message, 45);
    s.value8 = u32(message, 49);
    s.value9 = u32(message, 53);
    s.value10 = u32(message, 57);
    s.value11 = u32(message, 61);
    s.projectUuid = uuidAt(message, 65);
    s.text = fixedText(message, 81, 128);
    s.projectRevision = u32(message, 209);
    s.lastLoadTime = u64(message, 213);
    // Whatever follows byte 221 is read as 16-bit values. A message of 226 bytes has 5 such bytes,
    // giving 2 values at 221 and 223; the odd last byte is ignored.
    const int trailingCount = (message.size() - nodeStatusLength) / 2;
    s.trailingValues.reserve(trailingCount);
    for (int i = 0; i < trailingCount; ++i)
        s.trailingValues.append(u16(message, nodeStatusLength + 2 * i));
    status = s;
    return true;
}

bool readLogMessage(const QByteArray &message, QByteArray &text)
{
    if (!hasTypeAndSub(message, NodeMessageType::LogMessage, NodeProtocol::logMessageSub, subTypeLength))
        return false;
    // A message of exactly 13 bytes is valid and gives an empty text. The bytes are passed on
    // undecoded.
    text = message.mid(subTypeLength);
    return true;
}

bool readRdmDevice(const QByteArray &message, RDM::DeviceInfo &info)
{
    if (!hasTypeAndSub(message, NodeMessageType::RdmDevice, NodeProtocol::rdmDeviceSub, rdmDeviceLength))
        return false;
    // The fields start at 17; bytes 13 to 16 after the sub-type are not read.
    info.deviceModelId = u16(message, 17);
    info.productCategory = u16(message, 19);
    info.softwareVersionId = u32(message, 21);
    info.dmxFootprint = u16(message, 25);
    info.currentPersonality = u8(message, 27);
    info.personalityCount = u8(message, 28);
    info.dmxStartAddress = u16(message, 29);
    info.subDeviceCount = u16(message, 31);
    info.sensorCount = u16(message, 33);
    return true;
}

bool readProjectList(const QByteArray &message, ProjectListMessage &list)
{
    if (!hasType(message, NodeMessageType::ProjectList, projectListMinimum))
        return false;
    const int count = u8(message, 12);
    // Three uuids need 14 + 16 * 3 = 62 bytes, so 61 are refused. The check must come before the
    // loop, since uuidAt relies on it; the count is one byte, so the product stays small.
    if (projectListMinimum + 16 * count > message.size())
        return false; // announces more uuids than it carries
    ProjectListMessage result;
    result.more = u8(message, 13) != 0;
    for (int i = 0; i < count; ++i)
        result.projects.append(uuidAt(message, projectListMinimum + 16 * i));
    // Replaces the caller's list even when more is set; joining several messages is up to the
    // caller.
    list = result;
    return true;
}

bool readSyncStatus(const QByteArray &message, SyncStatusMessage &status)
{
    if (!hasType(message, NodeMessageType::SyncStatus, syncStatusLength))
        return false;
    // The sub-type is handed out unchecked, so progress, completion and failure all arrive here
    // and the caller has to tell them apart.
    status.sub = u8(message, 12);
    status.fileProgress = u32(message, 13);
    status.fileTotal = u32(message, 17);
    status.progress = u32(message, 21);
    status.total = u32(message, 25);
    return true;
}

bool readPlaylistState(const QByteArray &message, std::vector<PlaylistChangeData> &entries)
{
    if (!hasType(message, NodeMessageType::PlaylistState, NodeProtocol::headerSize))
        return false;
    // Bytes that do not fill a whole entry are ignored: 33 bytes give (33 - 12) / 8 = 2 entries. A
    // bare header is valid too and empties the caller's list.
    const int count = (message.size() - NodeProtocol::headerSize) / playlistEntrySize;
    std::vector<PlaylistChangeData> result;
    result.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The one little-endian structure of the protocol.
        const char *entry = message.constData() + NodeProtocol::headerSize + playlistEntrySize * i;
        PlaylistChangeData change;
        // Three bytes of number, lowest first, then one of state: 01 02 00 05 is playlist 513 in
        // state 5. The casts to uint8_t come before the shifts so that a byte from 0x80 up is not
        // sign-extended into the higher bits.
        change.playlistNumber = uint32_t(uint8_t(entry[0])) | (uint32_t(uint8_t(entry[1])) << 8)
            | (uint32_t(uint8_t(entry[2])) << 16);
        change.state = uint8_t(entry[3]);
        change.value = qFromLittleEndian<qint32>(entry + 4);
        result.push_back(change);
    }
    entries = std::move(result);
    return true;
}

bool readCloudState(const QByteArray &message, uint8_t &state)
{
    if (!hasType(message, NodeMessageType::CloudState, cloudStateLength))
        return false;
    state = u8(message, 12);
    return true;
}

#pragma once

#include "network/nodetypes.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVector>

#include <cstdint>
#include <vector>

struct NodeStatus;

// The node protocol's wire form: one builder per message the program sends, one reader per
// message it handles.
//
// Every message starts with a 12-byte big-endian header: the magic, a reserved word, the total
// length, the message type and another reserved word. Builders return exactly the bytes to
// transmit. Readers take one complete message, check its type (and sub-type) and its minimum
// length before reading any field, and return false without touching the output otherwise.

enum class NodeMessageType : uint16_t {
    Response = 1,
    SetFlag = 6,
    TransferBegin = 7,
    TransferData = 8,
    TransferAck = 9,
    Authenticate = 10,
    NodeInfoRequest = 11,
    NodeInfoReply = 12,
    StatusRequest = 32,
    NodeStatus = 33,
    LogMessage = 37,
    RdmDevice = 43,
    ProjectList = 51,
    SyncCommand = 53,
    SyncStatus = 54,
    PlaylistCommand = 55,
    PlaylistFeedbackRequest = 56,
    PlaylistState = 57,
    CloudState = 59,
};

namespace NodeProtocol {

constexpr int headerSize = 12;
// No message the program builds is longer; datagrams are read into a buffer of this size.
constexpr int maxMessageSize = 1056;
constexpr uint8_t magic[4] = {0x93, 0x81, 0x7F, 0x5D};

// Sub-types of Authenticate.
constexpr uint8_t authChallenge = 0;
constexpr uint8_t authResponse = 1;
constexpr uint8_t authResult = 2;
// The authentication state flag of a logged-in connection.
constexpr uint32_t authStateAuthenticated = 0x4;

// Sub-types of SyncCommand and SyncStatus.
constexpr uint8_t syncStart = 0;
constexpr uint8_t syncActivate = 1;
constexpr uint8_t syncCancel = 2;
constexpr uint8_t syncProgress = 0;
constexpr uint8_t syncComplete = 1;
constexpr uint8_t syncFailed = 2;

constexpr uint8_t logMessageSub = 16;
constexpr uint8_t rdmDeviceSub = 1;

// The type field of a message, 0 when it is shorter than a header.
uint16_t messageType(const QByteArray &message);
// The header's length field, 0 when the message is shorter than a header.
uint16_t messageLength(const QByteArray &message);

} // namespace NodeProtocol

// Builders.
QByteArray buildNodeInfoRequest();
QByteArray buildStatusRequest();
// The digest is 32 bytes (shorter ones are zero-padded, longer ones cut).
QByteArray buildAuthenticateResponse(const QByteArray &digest);
// The UDP form also names the addressed node: its type and at most 15 bytes of its serial.
QByteArray buildAuthenticateResponse(const QByteArray &digest, uint8_t nodeType, const QString &serial);
QByteArray buildSyncStart(const QString &baseUrl, const QString &manifestUrl, uint16_t port);
QByteArray buildSyncActivate();
QByteArray buildSyncCancel();
QByteArray buildPlaylistCommand(const QUuid &project, uint32_t playlistNumber, bool run, uint64_t executionTimeMs);
QByteArray buildPlaylistFeedbackRequest(const QUuid &project, bool on);

// Reader results.
struct ResponseMessage
{
    uint32_t requestType = 0;
    uint32_t result = 0;
};

struct AuthenticateChallenge
{
    uint32_t stateFlags = 0;
    uint32_t nonce = 0;
};

struct NodeInfoReplyMessage
{
    uint16_t nodeType = 0;      // its low byte is the node key's type
    uint16_t variant = 0;       // brand
    QString serial;
    VersionBytes version{};
    uint16_t prefixLength = 0;
    uint16_t httpPort = 0;
    uint16_t httpsPort = 0;
    uint8_t revision = 1;       // 1 when the message is too short to carry one
};

namespace RDM {
// A device's DEVICE_INFO parameter as RDM (ANSI E1.20) orders it.
struct DeviceInfo
{
    uint16_t deviceModelId = 0;
    uint16_t productCategory = 0;
    uint32_t softwareVersionId = 0;
    uint16_t dmxFootprint = 0;
    uint8_t currentPersonality = 0;
    uint8_t personalityCount = 0;
    uint16_t dmxStartAddress = 0;
    uint16_t subDeviceCount = 0;
    uint16_t sensorCount = 0;
};
} // namespace RDM

struct ProjectListMessage
{
    QVector<QUuid> projects;
    bool more = false;
};

struct SyncStatusMessage
{
    uint8_t sub = 0;
    uint32_t fileProgress = 0;
    uint32_t fileTotal = 0;
    uint32_t progress = 0;
    uint32_t total = 0;
};

// One entry of a PlaylistState message.
struct PlaylistChangeData
{
    uint32_t playlistNumber = 0; // 24 bits
    uint8_t state = 0;
    int32_t value = 0;

    bool operator==(const PlaylistChangeData &other) const
    {
        return playlistNumber == other.playlistNumber && state == other.state && value == other.value;
    }
};

// Readers.
bool readResponse(const QByteArray &message, ResponseMessage &response);
bool readAuthenticateChallenge(const QByteArray &message, AuthenticateChallenge &challenge);
bool readAuthenticateResult(const QByteArray &message, uint32_t &stateFlags);
bool readNodeInfoReply(const QByteArray &message, NodeInfoReplyMessage &reply);
bool readNodeStatus(const QByteArray &message, NodeStatus &status);
bool readLogMessage(const QByteArray &message, QByteArray &text);
bool readRdmDevice(const QByteArray &message, RDM::DeviceInfo &info);
bool readProjectList(const QByteArray &message, ProjectListMessage &list);
bool readSyncStatus(const QByteArray &message, SyncStatusMessage &status);
bool readPlaylistState(const QByteArray &message, std::vector<PlaylistChangeData> &entries);
bool readCloudState(const QByteArray &message, uint8_t &state);

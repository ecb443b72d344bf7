// The input is one node message as a datagram or a TCP frame delivers it: every reader is tried.
#include "fuzzsupport.h"

#include "network/nodeframing.h"
#include "network/nodemessages.h"
#include "network/nodestatus.h"

// Hands the same bytes to the readers one after another, whatever type the message claims to be,
// and ignores what they return. No result is checked here, so a run fails by a crash or a
// sanitizer report inside a reader.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    isNodeDatagram(bytes, int64_t(size));
    // An empty input is not turned away: it becomes an empty message that still goes through the
    // calls below.
    const QByteArray message(bytes, int(size));
    NodeProtocol::messageType(message);
    NodeProtocol::messageLength(message);

    // Each reader fills an object of its own, so nothing one leaves half-read reaches the next.
    ResponseMessage response;
    readResponse(message, response);
    AuthenticateChallenge challenge;
    readAuthenticateChallenge(message, challenge);
    uint32_t flags = 0;
    readAuthenticateResult(message, flags);
    NodeInfoReplyMessage reply;
    readNodeInfoReply(message, reply);
    NodeStatus status;
    readNodeStatus(message, status);
    QByteArray text;
    readLogMessage(message, text);
    RDM::DeviceInfo device;
    readRdmDevice(message, device);
    ProjectListMessage projects;
    readProjectList(message, projects);
    SyncStatusMessage sync;
    readSyncStatus(message, sync);
    std::vector<PlaylistChangeData> playlists;
    readPlaylistState(message, playlists);
    uint8_t cloud = 0;
    readCloudState(message, cloud);
    return 0;
}

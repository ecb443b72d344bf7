#pragma once

#include "lx_objects/nodekey.h"
#include "network/controllerrowkey.h"
#include "network/nodemessages.h"

#include <QObject>
#include <QUuid>

#include <map>
#include <vector>

class NodeController;

// The state of one playlist on one controller; all fields 0 when the playlist has none.
struct PlaylistFeedback
{
    int state = 0;      // bit 0: running
    qint32 value = 0;
    qint64 received = 0; // milliseconds since program start
};

// Which playlists run on the controllers that were asked to report them.
//
// Owns the controllers feedback was switched on for (node -> controller row) and the last
// reported state of every playlist number per controller row. setFeedbackEnabled() asks a node to
// start or stop reporting; the node controller's playlist-state reports arrive through
// onPlaylistStateChanged(); feedbackFor() is read by the playlist lists. A report naming a
// playlist number of 200 or more clears everything held so far.
//
// One per program (createInstance/instance/destroyInstance), GUI thread only.
class PlaylistFeedbackManager : public QObject
{
public:
    static constexpr quint32 clearingPlaylist = 200;

    static void createInstance();
    static PlaylistFeedbackManager *instance();
    static void destroyInstance();

    // Talks to the node controller given, or to NodeController::instance() when null.
    explicit PlaylistFeedbackManager(NodeController *nodes = nullptr, QObject *parent = nullptr);
    ~PlaylistFeedbackManager() override;

    // False without sending for a row of another replication than 0; otherwise the result of
    // the request.
    bool setFeedbackEnabled(const ControllerRowKey &row, const NodeKey &node, const QUuid &project, bool on);
    void onPlaylistStateChanged(const NodeKey &node, const std::vector<PlaylistChangeData> &entries);
    // The state reported by the smallest controller row, or the empty record.
    const PlaylistFeedback &feedbackFor(quint32 playlistNumber) const;

private:
    NodeController *nodes() const;

    static PlaylistFeedbackManager *s_instance;

    NodeController *m_nodes;
    std::map<NodeKey, ControllerRowKey> m_requested;
    std::map<quint32, std::map<ControllerRowKey, PlaylistFeedback>> m_feedback;
};

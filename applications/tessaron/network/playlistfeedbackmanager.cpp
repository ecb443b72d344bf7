/*
 * Keeps the last reported playlist state for controllers whose feedback was switched on. Switching
 * on records which row stands for a node and sends the request; incoming reports are matched to
 * that row by node and stored under playlist number and row, where lookups read them. Reports are
 * connected only in the constructor, so the node controller must exist by then.
 */
#include "network/playlistfeedbackmanager.h"

#include "network/nodecontroller.h"

#include "utils/timing.h"

PlaylistFeedbackManager *PlaylistFeedbackManager::s_instance = nullptr;

void PlaylistFeedbackManager::createInstance()
{
    if (!s_instance)
        s_instance = new PlaylistFeedbackManager;
}

PlaylistFeedbackManager *PlaylistFeedbackManager::instance()
{
    return s_instance;
}

void PlaylistFeedbackManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

PlaylistFeedbackManager::PlaylistFeedbackManager(NodeController *nodes, QObject *parent)
    : QObject(parent)
    , m_nodes(nodes)
{
    if (NodeController *controller = this->nodes())
        connect(controller, &NodeController::nodePlaylistStateChanged, this,
                &PlaylistFeedbackManager::onPlaylistStateChanged);
}

PlaylistFeedbackManager::~PlaylistFeedbackManager() = default;

// Resolved on every call, so without a given controller the current global instance is used, which
// may be null.
NodeController *PlaylistFeedbackManager::nodes() const
{
    return m_nodes ? m_nodes : NodeController::instance();
}

bool PlaylistFeedbackManager::setFeedbackEnabled(const ControllerRowKey &row, const NodeKey &node,
                                                 const QUuid &project, bool on)
{
    if (row.replicationId != 0)
        return false;
    if (on) {
        m_requested[node] = row;
    } else {
        m_requested.erase(node);
        // Drops this row's states from every playlist, so a later lookup falls through to another
        // row; the emptied inner maps stay.
        for (auto &playlist : m_feedback)
            playlist.second.erase(row);
    }
    NodeController *controller = nodes();
    return controller && controller->sendPlaylistFeedbackRequest(node, project, on);
}

void PlaylistFeedbackManager::onPlaylistStateChanged(const NodeKey &node,
                                                     const std::vector<PlaylistChangeData> &entries)
{
    const auto requested = m_requested.find(node);
    // Reports from nodes nobody asked, or that were switched off meanwhile, are dropped.
    if (requested == m_requested.end())
        return;
    const ControllerRowKey row = requested->second;
    for (const PlaylistChangeData &entry : entries) {
        if (entry.playlistNumber >= clearingPlaylist) {
            m_feedback.clear();
            // Later entries of the same report are still stored after the clearing.
            continue;
        }
        PlaylistFeedback &feedback = m_feedback[entry.playlistNumber][row];
        feedback.state = entry.state;
        feedback.value = entry.value;
        feedback.received = qint64(millisecondsSinceStart());
    }
}

const PlaylistFeedback &PlaylistFeedbackManager::feedbackFor(quint32 playlistNumber) const
{
    static const PlaylistFeedback none;
    const auto playlist = m_feedback.find(playlistNumber);
    // The inner map can be empty once its last row was switched off, so begin() must not be read
    // unchecked.
    if (playlist == m_feedback.end() || playlist->second.empty())
        return none;
    return playlist->second.begin()->second;
}

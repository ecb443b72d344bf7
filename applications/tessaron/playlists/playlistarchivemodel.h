#pragma once

#include "archive/arrayobjectchange.h"
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/hookrecorder.h"
#include "model/typedarraychange.h"
#include "network/playlistfeedbackmanager.h"

#include "utils/bitvector.h"

#include <QTimer>
#include <QUuid>

#include <functional>
#include <map>

namespace Vesk {
class Playlist;
} // namespace Vesk

// The list of the location's playlists that the Schedule and Override views share: one row per
// playlist, with whether it is hidden from the override page, its key in the user's playlist
// order, its button colours and image, and, while polled (once a second), whether a controller
// runs it and where. One row drags as a playlist payload of 20 bytes: the clipboard generation and
// the playlist id, as QDataStream writes a QUuid and a qint32. Its hooks (reload, clear, the
// change lists) keep no calls of their own but go to a test's HookRecorder journal, so that the
// order in which the main window calls it and the views can be tested. GUI thread only.
class PlaylistArchiveModel : public ArchiveObjectModel
{
    Q_OBJECT

public:
    enum Role {
        HiddenFromOverrideRole = Qt::UserRole + 2,
        OrderKeyRole,
        ColourRole,
        TextColourRole,
        ImageSourceRole,
        RunningRole,
        PositionRole,
        // Whether a schedule plays the playlist.
        ScheduledRole,
    };

    static constexpr int PlaylistCapacity = 200;
    static const char *const MimeType;
    // clipboard generation (16 bytes) + playlist id (4 bytes)
    static constexpr int PayloadSize = 20;

    using Clock = std::function<qint64()>;
    using FeedbackSource = std::function<PlaylistFeedback(quint32 playlistId)>;

    explicit PlaylistArchiveModel(QObject *parent = nullptr);
    ~PlaylistArchiveModel() override;

    // A location has been opened.
    void reload();
    // The location is closing.
    void clear();
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    // The rows of the playlists a schedule took up or let go repaint their scheduled mark.
    void onScheduleArrayChange(const Archive::ArrayChangeSet &changes);
    // The stored playlist order changed.
    void onPlaylistDirectoryChange();
    // The language changed.
    void refreshNames();

    // Feedback is held only while polled: the override page polls while it is on screen.
    void startFeedbackPolling();
    void stopFeedbackPolling();
    bool isPolling() const { return m_pollTimer.isActive(); }
    void pollFeedback();
    // The milliseconds since program start the position text is worked out at; the program's
    // own clock unless a test gives another. The feedback is read from
    // PlaylistFeedbackManager::instance() unless a test gives another source.
    void setClock(const Clock &clock) { m_clock = clock; }
    void setFeedbackSource(const FeedbackSource &source) { m_feedbackSource = source; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    // Whether a location is open: its database is the default one, which lookups name 0.
    static bool isLocationOpen();
    // The playlist id of a drag payload as mimeData writes it, carrying generation; -1 for any
    // other length, generation or a negative id. Payloads are outside data: every drop target
    // of a playlist reads them here.
    static qint32 payloadPlaylistId(const QByteArray &payload, const QUuid &generation);

    // The position text of a running playlist: hh:mm:ss of the position reported, moved on by
    // the time since the report; empty outside one day.
    static QString positionText(qint32 position, qint64 received, qint64 now);

private:
    void rebuildOrderKeys();
    qint64 now() const;
    bool readFeedback(quint32 id, PlaylistFeedback &feedback) const;
    void emitRowChanged(int row);

    bitvector m_hidden{PlaylistCapacity};
    std::map<quint32, double> m_orderKeys;
    std::map<quint32, PlaylistFeedback> m_feedback;
    QTimer m_pollTimer;
    Clock m_clock;
    FeedbackSource m_feedbackSource;
    HookRecorder m_hooks{"Playlists", HookRecorder::JournalOnly};
};

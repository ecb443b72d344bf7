#pragma once

#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/hookrecorder.h"
#include "model/typedarraychange.h"

namespace Vesk {
class Playlist;
} // namespace Vesk

// The list of the location's playlists that the Schedule and Override views share. For now a
// placeholder: it keeps no rows, and its hooks only record their calls (calls()), so that the
// code driving it can be built and tested before the playlist lists are. GUI thread only.
class PlaylistArchiveModel : public ArchiveObjectModel
{
    Q_OBJECT

public:
    explicit PlaylistArchiveModel(QObject *parent = nullptr);
    ~PlaylistArchiveModel() override;

    // A location has been opened.
    void reload();
    // The location is closing.
    void clear();
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    // The stored playlist order changed.
    void onPlaylistDirectoryChange();
    // The language changed.
    void refreshNames();

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

private:
    HookRecorder m_hooks{"Playlists"};
};

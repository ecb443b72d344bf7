#include "playlists/playlistarchivemodel.h"

#include "model/playlist.h"

PlaylistArchiveModel::PlaylistArchiveModel(QObject *parent)
    : ArchiveObjectModel(parent)
{
}

PlaylistArchiveModel::~PlaylistArchiveModel() = default;

void PlaylistArchiveModel::reload()
{
    m_hooks.record("reload");
}

void PlaylistArchiveModel::clear()
{
    m_hooks.record("clear");
}

void PlaylistArchiveModel::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
}

void PlaylistArchiveModel::onPlaylistDirectoryChange()
{
    m_hooks.record("onPlaylistDirectoryChange");
}

void PlaylistArchiveModel::refreshNames()
{
    m_hooks.record("refreshNames");
}

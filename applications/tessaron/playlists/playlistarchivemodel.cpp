#include "playlistarchivemodel.h"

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

void PlaylistArchiveModel::onPlaylistArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describe(change));
}

void PlaylistArchiveModel::onPlaylistDirectoryChange()
{
    m_hooks.record("onPlaylistDirectoryChange");
}

void PlaylistArchiveModel::refreshNames()
{
    m_hooks.record("refreshNames");
}

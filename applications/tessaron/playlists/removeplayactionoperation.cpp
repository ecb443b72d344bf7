/*
 * Passes each call on to a removal record. canApply refuses a null playlist, whereas apply and
 * unapply dereference it unchecked, so they need a playlist that canApply has accepted.
 */
#include "playlists/removeplayactionoperation.h"

#include "model/playlist.h"

RemovePlayActionOperation::RemovePlayActionOperation(qint32 section, quint64 position)
    : m_record(section, position)
{
}

QString RemovePlayActionOperation::text() const
{
    return m_record.text();
}

bool RemovePlayActionOperation::canApply(const Vesk::Playlist *playlist) const
{
    return playlist && m_record.canApply(*playlist);
}

void RemovePlayActionOperation::apply(Vesk::Playlist *playlist)
{
    m_record.apply(*playlist);
}

void RemovePlayActionOperation::unapply(Vesk::Playlist *playlist)
{
    m_record.revert(*playlist);
}

/*
 * Passes calls on to a record that holds the edited action. apply exchanges it with the stored
 * one, so a second apply restores the former; it needs a non-null playlist, which canApply checks.
 */
#include "playlists/replaceplayactionoperation.h"

#include "model/playlist.h"

ReplacePlayActionOperation::ReplacePlayActionOperation(qint32 section, quint64 position,
                                                       const Vesk::PlayAction &edited, bool kindMayChange)
    : m_record(section, position, edited, kindMayChange)
{
}

QString ReplacePlayActionOperation::text() const
{
    return m_record.text();
}

bool ReplacePlayActionOperation::canApply(const Vesk::Playlist *playlist) const
{
    return playlist && m_record.canApply(*playlist);
}

void ReplacePlayActionOperation::apply(Vesk::Playlist *playlist)
{
    m_record.exchange(*playlist);
}

/*
 * Switches an optional playlist section off and on again without losing its actions. apply fills
 * m_removed with clones and unapply empties it, so the two must alternate on the same playlist.
 */
#include "commands/removeplaylistsectionop.h"

#include <QCoreApplication>

RemovePlaylistSectionOp::RemovePlaylistSectionOp(qint32 section) : m_section(section) {}

QString RemovePlaylistSectionOp::text() const
{
    return QCoreApplication::translate("RemovePlaylistSectionOp", "Remove playlist section");
}

bool RemovePlaylistSectionOp::canApply(const Vesk::Playlist *playlist) const
{
    return (m_section == Vesk::Playlist::Start || m_section == Vesk::Playlist::End)
           && playlist->isSectionEnabled(m_section);
}

void RemovePlaylistSectionOp::apply(Vesk::Playlist *playlist)
{
    // Starting empty keeps clones from an earlier apply from being inserted twice.
    m_removed.clear();
    for (const quint32 id : playlist->actionIds(m_section)) {
        const Vesk::PlayActionPtr action = playlist->action(id);
        // Cloned before removeAction, so the kept copy does not depend on the playlist's own
        // object.
        if (action)
            m_removed.emplace_back(action->clone());
        playlist->removeAction(id);
    }
    playlist->disableSection(m_section);
}

void RemovePlaylistSectionOp::unapply(Vesk::Playlist *playlist)
{
    // The section is on again before any action goes into it, the reverse of apply's order.
    playlist->enableSection(m_section);
    for (const Vesk::PlayActionPtr &action : m_removed)
        playlist->insertAction(*action, m_section, quint32(-1));
    m_removed.clear();
}

/*
 * Switches one optional playlist section on and, for undo, off. Applying twice would not reverse
 * it, so unapply has its own override.
 */
#include "commands/addplaylistsectionop.h"

#include <QCoreApplication>

AddPlaylistSectionOp::AddPlaylistSectionOp(qint32 section) : m_section(section) {}

QString AddPlaylistSectionOp::text() const
{
    return QCoreApplication::translate("AddPlaylistSectionOp", "Add playlist section");
}

bool AddPlaylistSectionOp::canApply(const Vesk::Playlist *playlist) const
{
    // Any value other than Start or End is refused, as is a section already on, which undo would
    // otherwise turn off.
    return (m_section == Vesk::Playlist::Start || m_section == Vesk::Playlist::End)
           && !playlist->isSectionEnabled(m_section);
}

void AddPlaylistSectionOp::apply(Vesk::Playlist *playlist)
{
    playlist->enableSection(m_section);
}

void AddPlaylistSectionOp::unapply(Vesk::Playlist *playlist)
{
    playlist->disableSection(m_section);
}

/*
 * Inserts a cloned play action into a playlist section and removes it again by its position, which
 * canApply, apply and unapply share.
 */
#include "commands/insertplayactionop.h"

#include <QCoreApplication>

InsertPlayActionOp::InsertPlayActionOp(const Vesk::PlayAction &action, qint32 section, qint64 position)
    : m_action(action.clone()), m_section(section), m_position(position)
{
}

QString InsertPlayActionOp::text() const
{
    return QCoreApplication::translate("InsertPlayActionOp", "Insert play action");
}

bool InsertPlayActionOp::canApply(const Vesk::Playlist *playlist) const
{
    if (!playlist->isSectionEnabled(m_section))
        return false;
    const qint64 count = playlist->actionCount(m_section);
    // Settled here, before apply casts the position to unsigned: with three actions in the
    // section, -1 becomes 3.
    if (m_position == -1) {
        m_position = count;
        return true;
    }
    return m_position >= 0 && m_position <= count;
}

void InsertPlayActionOp::apply(Vesk::Playlist *playlist)
{
    // The playlist clamps the position; keep the one it used.
    const qint32 used = playlist->insertAction(*m_action, m_section, quint32(m_position));
    // A negative result leaves the position as it was.
    if (used >= 0)
        m_position = used;
}

void InsertPlayActionOp::unapply(Vesk::Playlist *playlist)
{
    const std::vector<quint32> ids = playlist->actionIds(m_section);
    // The ids are read afresh, and a position past the present end removes nothing.
    if (m_position >= 0 && quint64(m_position) < ids.size())
        playlist->removeAction(ids[size_t(m_position)]);
}

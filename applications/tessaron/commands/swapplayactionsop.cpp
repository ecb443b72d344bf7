/*
 * Moves one play action within a section of a playlist by position, keeping only the two positions
 * as its undo state.
 */
#include "commands/swapplayactionsop.h"

#include <QCoreApplication>

#include <utility>

SwapPlayActionsOp::SwapPlayActionsOp(qint32 section, qint64 first, qint64 second)
    : m_section(section), m_first(first), m_second(second)
{
}

QString SwapPlayActionsOp::text() const
{
    return QCoreApplication::translate("SwapPlayActionsOp", "Swap play action");
}

bool SwapPlayActionsOp::canApply(const Vesk::Playlist *playlist) const
{
    const qint64 count = playlist->actionCount(m_section);
    return m_first != m_second && m_first >= 0 && m_second >= 0 && m_first < count && m_second < count;
}

void SwapPlayActionsOp::apply(Vesk::Playlist *playlist)
{
    // moveAction takes an action id, so the position is resolved against the section's present
    // order.
    const std::vector<quint32> ids = playlist->actionIds(m_section);
    if (m_first < 0 || quint64(m_first) >= ids.size() || m_second < 0)
        return;
    playlist->moveAction(ids[size_t(m_first)], m_section, quint32(m_second));
    // After a move from 0 to 2 the action sits at 2, so the next apply moves it from 2 to 0.
    std::swap(m_first, m_second);
}

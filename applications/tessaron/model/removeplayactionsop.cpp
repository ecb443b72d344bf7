/*
 * Keeps a sorted map from position to removed action. apply() fills it with clones and revert()
 * inserts them and empties the slots, so one object can go back and forth repeatedly.
 */
#include "model/removeplayactionsop.h"

#include "model/playlist.h"

#include <QCoreApplication>

RemovePlayActionsOp::RemovePlayActionsOp(qint32 section, quint64 index) : m_section(section)
{
    addIndex(index);
}

void RemovePlayActionsOp::addIndex(quint64 index)
{
    // Creates an empty slot; a position added twice stays one entry.
    m_actions[index];
}

QString RemovePlayActionsOp::text() const
{
    return m_actions.size() == 1 ? QCoreApplication::translate("RemovePlayActionsOp", "Remove play action")
                                 : QCoreApplication::translate("RemovePlayActionsOp", "Remove play actions");
}

bool RemovePlayActionsOp::canApply(const Vesk::Playlist &playlist) const
{
    if (m_actions.empty())
        return false;
    // The last key is the highest, so testing it covers the rest: positions 1 and 4 need a count
    // of at least 5.
    const quint64 count = quint64(playlist.actionCount(m_section));
    return m_actions.rbegin()->first < count;
}

void RemovePlayActionsOp::apply(Vesk::Playlist &playlist)
{
    // Removing 1 before 3 would shift the action at 3 down to 2. The ids are read afresh each
    // round because every removal changes them.
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        const std::vector<quint32> ids = playlist.actionIds(m_section);
        if (it->first >= ids.size())
            continue;
        const quint32 id = ids[size_t(it->first)];
        const Vesk::PlayActionPtr current = playlist.action(id);
        it->second.reset(current ? current->clone() : nullptr);
        playlist.removeAction(id);
    }
}

void RemovePlayActionsOp::revert(Vesk::Playlist &playlist)
{
    for (auto &[index, action] : m_actions) {
        // An empty slot means apply() stored nothing for this position.
        if (!action)
            continue;
        playlist.insertAction(*action, m_section, quint32(index));
        action.reset();
    }
}

/*
 * Keeps a sorted map from position to action and swaps it with the playlist's content. Before the
 * first exchange() the map holds the edited actions, after it the previous ones, and a second call
 * swaps them back.
 */
#include "model/replaceplayactionsop.h"

#include "model/playlist.h"

#include <QCoreApplication>

ReplacePlayActionsOp::ReplacePlayActionsOp(qint32 section, quint64 index, const Vesk::PlayAction &edited,
                                           bool kindMayChange)
    : m_section(section), m_kindMayChange(kindMayChange)
{
    addAction(index, edited);
}

void ReplacePlayActionsOp::addAction(quint64 index, const Vesk::PlayAction &edited)
{
    // Stores a copy, so later changes to the caller's action have no effect here; adding a
    // position again replaces its earlier action.
    m_actions[index].reset(edited.clone());
}

QString ReplacePlayActionsOp::text() const
{
    return m_actions.size() == 1 ? QCoreApplication::translate("ReplacePlayActionsOp", "Replace play action")
                                 : QCoreApplication::translate("ReplacePlayActionsOp", "Replace play actions");
}

bool ReplacePlayActionsOp::canApply(const Vesk::Playlist &playlist) const
{
    const std::vector<quint32> ids = playlist.actionIds(m_section);
    for (const auto &[index, action] : m_actions) {
        // Has to come before ids is indexed below.
        if (index >= ids.size())
            return false;
        // When the kind is fixed, a position whose action cannot be found is refused as well.
        if (!m_kindMayChange) {
            const Vesk::PlayActionPtr current = playlist.action(ids[size_t(index)]);
            if (!current || current->kind() != action->kind())
                return false;
        }
    }
    return true;
}

void ReplacePlayActionsOp::exchange(Vesk::Playlist &playlist)
{
    const std::vector<quint32> ids = playlist.actionIds(m_section);
    for (auto &[index, action] : m_actions) {
        if (index >= ids.size())
            continue;
        const quint32 id = ids[size_t(index)];
        const Vesk::PlayActionPtr current = playlist.action(id);
        // The current action is cloned before replaceAction() overwrites it, and the slot is
        // reassigned only afterwards because the call still reads the new action from it.
        Vesk::PlayActionPtr previous(current ? current->clone() : nullptr);
        playlist.replaceAction(id, *action);
        action = previous;
    }
}

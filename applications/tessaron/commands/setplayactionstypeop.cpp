/*
 * Turns the actions at chosen positions of a playlist section into another kind and can put the
 * old ones back. m_saved is keyed by position: addPosition() enters empty slots, apply() fills
 * them with clones of what it replaces, and unapply() writes those back and empties them again.
 * The kind is an index into the factories table, through which newAction() builds the replacement.
 */
#include "commands/setplayactionstypeop.h"

#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/jumpplayaction.h"
#include "model/mediaplayaction.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"

#include <QCoreApplication>

#include <iterator>

namespace {

template <typename A>
Vesk::PlayAction *make()
{
    return new A;
}

// By kind, in the order of PlayAction::Kind.
Vesk::PlayAction *(*const factories[])() = {
    &make<Vesk::MediaPlayAction>,  &make<Vesk::DelayPlayAction>,    &make<Vesk::JumpPlayAction>,
    &make<Vesk::TriggerPlayAction>, &make<Vesk::TimelinePlayAction>, &make<Vesk::IntensityPlayAction>,
};

} // namespace

SetPlayActionsTypeOp::SetPlayActionsTypeOp(qint32 section, quint64 position, quint8 kind, const QVariant &parameter)
    : m_section(section), m_kind(kind), m_parameter(parameter)
{
    addPosition(position);
}

void SetPlayActionsTypeOp::addPosition(quint64 position)
{
    // Enters an empty slot; a position added twice keeps its single entry.
    m_saved[position];
}

QString SetPlayActionsTypeOp::text() const
{
    return m_saved.size() == 1 ? QCoreApplication::translate("SetPlayActionsTypeOp", "Set type of play action")
                               : QCoreApplication::translate("SetPlayActionsTypeOp", "Set type of play actions");
}

bool SetPlayActionsTypeOp::canApply(const Vesk::Playlist *playlist) const
{
    if (m_saved.empty() || m_kind >= std::size(factories))
        return false;
    const std::vector<quint32> ids = playlist->actionIds(m_section);
    bool changes = false;
    for (const auto &entry : m_saved) {
        if (entry.first >= ids.size())
            return false;
        const Vesk::PlayActionPtr current = playlist->action(ids[size_t(entry.first)]);
        // One differing action is enough. For kind 2, actions of kinds 2 and 0 are accepted, and
        // apply() then replaces both; kinds 2 and 2 are refused.
        changes = changes || !current || current->kind() != m_kind;
    }
    return changes;
}

void SetPlayActionsTypeOp::apply(Vesk::Playlist *playlist)
{
    // One new action serves all positions and is freed on return. An unknown kind gives null and
    // leaves before any slot is touched.
    const std::unique_ptr<Vesk::PlayAction> replacement(newAction(m_kind, m_parameter));
    if (!replacement)
        return;
    const std::vector<quint32> ids = playlist->actionIds(m_section);
    for (auto &[position, saved] : m_saved) {
        if (position >= ids.size())
            continue;
        const Vesk::PlayActionPtr current = playlist->action(ids[size_t(position)]);
        // The clone has to be taken before replaceAction(), or the old action would be lost to
        // unapply().
        saved.reset(current ? current->clone() : nullptr);
        playlist->replaceAction(ids[size_t(position)], *replacement);
    }
}

void SetPlayActionsTypeOp::unapply(Vesk::Playlist *playlist)
{
    const std::vector<quint32> ids = playlist->actionIds(m_section);
    for (auto &[position, saved] : m_saved) {
        // A slot that apply() left empty has nothing to restore.
        if (saved && position < ids.size())
            playlist->replaceAction(ids[size_t(position)], *saved);
        saved.reset();
    }
}

Vesk::PlayAction *SetPlayActionsTypeOp::newAction(quint8 kind, const QVariant &parameter)
{
    if (kind >= std::size(factories))
        return nullptr;
    // Plain new: the caller owns the result, as apply() does through its unique_ptr.
    Vesk::PlayAction *action = factories[kind]();
    if (auto *timeline = dynamic_cast<Vesk::TimelinePlayAction *>(action); timeline && !parameter.isNull()) {
        const uint mode = parameter.toUInt();
        // A mode beyond Toggle is ignored and the action keeps its default operation.
        if (mode <= Vesk::TimelinePlayAction::Toggle)
            timeline->setOperation(Vesk::TimelinePlayAction::Operation(mode));
    }
    return action;
}

#pragma once

#include "model/playaction.h"

#include <QString>

#include <map>

namespace Vesk {
class Playlist;
}

// Replaces actions of one section of a playlist by edited ones, at their positions within the
// section. exchange swaps the stored actions with the playlist's, so the same call redoes and
// undoes. Owns the actions it holds.
class ReplacePlayActionsOp
{
public:
    ReplacePlayActionsOp(qint32 section, quint64 index, const Vesk::PlayAction &edited, bool kindMayChange);

    // Adds one more replaced position.
    void addAction(quint64 index, const Vesk::PlayAction &edited);

    QString text() const;
    // Every position lies in the section and, unless the kind may change, every edited action
    // has the kind of the action it replaces.
    bool canApply(const Vesk::Playlist &playlist) const;
    // In ascending position; positions at or beyond the section's count are skipped.
    void exchange(Vesk::Playlist &playlist);

private:
    qint32 m_section;
    std::map<quint64, Vesk::PlayActionPtr> m_actions;
    bool m_kindMayChange;
};

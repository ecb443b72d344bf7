#pragma once

#include "model/playaction.h"

#include <QString>

#include <map>

namespace Vesk {
class Playlist;
}

// Removes actions at positions of one section of a playlist, keeping them so that revert puts
// them back at the same positions. Owns the actions it holds.
class RemovePlayActionsOp
{
public:
    RemovePlayActionsOp(qint32 section, quint64 index);

    // Adds one more removed position.
    void addIndex(quint64 index);

    QString text() const;
    // Something to remove, and every position lies in the section.
    bool canApply(const Vesk::Playlist &playlist) const;
    // Highest position first, so that the lower positions stay put.
    void apply(Vesk::Playlist &playlist);
    // Lowest position first, so that each goes back where it was.
    void revert(Vesk::Playlist &playlist);

private:
    qint32 m_section;
    std::map<quint64, Vesk::PlayActionPtr> m_actions;
};

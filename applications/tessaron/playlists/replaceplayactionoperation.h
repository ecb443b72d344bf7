#pragma once

#include "commands/abstractoperation.h"
#include "model/replaceplayactionsop.h"

namespace Vesk {
class Playlist;
class PlayAction;
} // namespace Vesk

// An edited play action in place of the one at a position, as an operation, so that the kind
// editors of a row outside an editor dialog place their edits on the main stack; inside a dialog
// they use CommitEditedPlayActionsDCommand. Each step exchanges the held action with the stored.
class ReplacePlayActionOperation final : public AbstractOperation<Vesk::Playlist>
{
public:
    ReplacePlayActionOperation(qint32 section, quint64 position, const Vesk::PlayAction &edited, bool kindMayChange);

    QString text() const override;
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;

private:
    ReplacePlayActionsOp m_record;
};

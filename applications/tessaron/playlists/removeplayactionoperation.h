#pragma once

#include "commands/abstractoperation.h"
#include "model/removeplayactionsop.h"

namespace Vesk {
class Playlist;
}

// The removal of one play action as an operation, so that a row outside an editor dialog can
// place it on the main stack; inside a dialog the row uses RemovePlayActionsDCommand.
class RemovePlayActionOperation final : public AbstractOperation<Vesk::Playlist>
{
public:
    RemovePlayActionOperation(qint32 section, quint64 position);

    QString text() const override;
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;
    void unapply(Vesk::Playlist *playlist) override;

private:
    RemovePlayActionsOp m_record;
};

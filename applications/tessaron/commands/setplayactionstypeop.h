#pragma once

#include "commands/abstractoperation.h"
#include "model/playaction.h"
#include "model/playlist.h"

#include <QVariant>

#include <map>

// Replaces the actions at positions of one section by new actions of one kind with their
// defaults; a new timeline action takes the parameter, when given, as its mode. Keeps the
// replaced actions between apply and unapply.
class SetPlayActionsTypeOp : public AbstractOperation<Vesk::Playlist>
{
public:
    SetPlayActionsTypeOp(qint32 section, quint64 position, quint8 kind, const QVariant &parameter);

    void addPosition(quint64 position);

    QString text() const override;
    // Every position inside the section, and at least one action of another kind.
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;
    void unapply(Vesk::Playlist *playlist) override;

    // A new action of kind with its defaults; null for an unknown kind.
    static Vesk::PlayAction *newAction(quint8 kind, const QVariant &parameter);

private:
    qint32 m_section;
    std::map<quint64, Vesk::PlayActionPtr> m_saved;
    quint8 m_kind;
    QVariant m_parameter;
};

#pragma once

#include "commands/archivecommand.h"

#include <QString>

// Renames a playlist. A playlist without a name is known by its number, so clearing the name
// hands it a number (the one it had, or the next one) and naming it gives the number back.
// Renames of one playlist in a row merge into one step back to the name before the first.
class RenamePlaylistCommand : public ArchiveCommand
{
public:
    RenamePlaylistCommand(qint32 playlistId, const QString &name, QUndoCommand *parent = nullptr);
    ~RenamePlaylistCommand() override;

    // The playlist must be there with another name: its current name (an empty one too) would
    // hand out or take back a number for nothing.
    bool canExecute() const override;

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    qint32 m_playlistId;
    QString m_name;
    quint32 m_number = 0;
};

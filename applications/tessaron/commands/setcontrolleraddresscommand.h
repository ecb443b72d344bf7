#pragma once

#include "commands/archivecommand.h"

#include <QString>

// Sets the address text the location stores for one controller slot of an imported project
// (controller id and replication id inside the project) and moves its entry in the address
// table. Redo and undo are the same exchange of the stored text with the command's.
class SetControllerAddressCommand : public ArchiveCommand
{
public:
    SetControllerAddressCommand(qint32 projectId, quint32 controllerId, quint32 replicationId,
                                const QString &address, QUndoCommand *parent = nullptr);
    ~SetControllerAddressCommand() override;

    // Refused without a message when the project is gone, the address is not in the stored
    // address form, equals the slot's current text, or another controller uses it. An empty
    // address clears the slot and is never in use.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    qint32 m_projectId;
    quint32 m_controllerId;
    quint32 m_replicationId;
    QString m_address;
};

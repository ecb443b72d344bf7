/*
 * Changes the address of one controller slot and keeps the address registry matched to the stored
 * text. canExecute turns down addresses that are malformed, unchanged or taken; exchange then
 * swaps the slot's text with m_address, so the same code runs for redo and undo.
 */
#include "commands/setcontrolleraddresscommand.h"

#include "model/controlleraddress.h"
#include "model/locationedits.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

SetControllerAddressCommand::SetControllerAddressCommand(qint32 projectId, quint32 controllerId,
                                                         quint32 replicationId, const QString &address,
                                                         QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("ProjectCommands", "Set Controller Address"), parent),
      m_projectId(projectId), m_controllerId(controllerId), m_replicationId(replicationId), m_address(address)
{
}

SetControllerAddressCommand::~SetControllerAddressCommand() = default;

bool SetControllerAddressCommand::canExecute() const
{
    const Archive::ObjectPtr<Vesk::Project> project =
        Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(m_projectId), 0);
    if (!project || !VeskOperations::isControllerAddressForm(m_address))
        return false;
    // An unchanged address would only add an undo step without effect.
    if (project->controllerText(m_controllerId, m_replicationId) == m_address)
        return false;
    return !VeskOperations::isAddressRegistered(m_address);
}

void SetControllerAddressCommand::doRedo()
{
    exchange();
}

void SetControllerAddressCommand::doUndo()
{
    exchange();
}

void SetControllerAddressCommand::exchange()
{
    Vesk::Project &project = VeskOperations::Internal::editProject(m_projectId);
    const QString old = project.controllerText(m_controllerId, m_replicationId);
    // The old text leaves the registry before the new one enters, so the slot is not listed under
    // two addresses.
    VeskOperations::unregisterAddress(old);
    project.setControllerText(m_controllerId, m_replicationId, m_address);
    VeskOperations::registerAddress({m_projectId, m_controllerId, m_replicationId}, m_address);
    // Going from "a" to "b", m_address now holds "a"; undo then unregisters "b" and registers "a"
    // for the same slot.
    m_address = old;
}

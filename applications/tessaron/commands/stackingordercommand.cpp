/*
 * Collects new z orders for panorama content and swaps them with the stored ones. Derived commands
 * fill m_orders through record before the push, since canExecute refuses an empty map; after that
 * each step only exchanges values.
 */
#include "commands/stackingordercommand.h"

#include "commands/panoramacontentoperations.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

StackingOrderCommand::StackingOrderCommand(const QString &text, QUndoCommand *parent) : ArchiveCommand(text, parent) {}

StackingOrderCommand::~StackingOrderCommand() = default;

bool StackingOrderCommand::canExecute() const
{
    return !m_orders.empty();
}

bool StackingOrderCommand::record(const std::set<Archive::ObjectId> &ids, qint32 z)
{
    for (const Archive::ObjectId id : ids) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, id, 0);
        // An id recorded earlier keeps its first z, because emplace does not overwrite.
        if (instance && instance->stackingOrder() != z)
            m_orders.emplace(id, z);
    }
    return !m_orders.empty();
}

void StackingOrderCommand::doRedo()
{
    exchange();
}

void StackingOrderCommand::doUndo()
{
    exchange();
}

void StackingOrderCommand::exchange()
{
    for (auto &[instanceId, z] : m_orders) {
        Vesk::PanoramaContentInstance &instance = PanoramaContent::editInstance(instanceId);
        // With 3 stored and 0 recorded, redo stores 0 and keeps 3, which the next undo puts back.
        const qint32 old = instance.stackingOrder();
        instance.setStackingOrder(z);
        z = old;
    }
}

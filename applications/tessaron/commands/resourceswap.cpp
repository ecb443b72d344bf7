/*
 * Swaps a resource reference with a command's held one, releasing the old resource's use before
 * counting the new one.
 */
#include "resourceswap.h"

#include "locationedits.h"
#include "resourcemanager.h"

void exchangeResourceReference(Vesk::ResourceReference &held, Vesk::ResourceReference &current)
{
    // A copy, because current is overwritten before held takes over its old values.
    const Vesk::ResourceReference old = current;
    Vesk::ResourceManager &store = VeskOperations::Internal::editResourceStore();
    if (!old.uuid.isNull())
        store.setUsage(old.uuid, held.kind, false);
    if (held.path.isEmpty()) {
        current.uuid = QUuid();
        current.path.clear();
    } else {
        current.uuid = held.uuid.isNull() ? store.uuidForFile(held.path) : held.uuid;
        store.setUsage(current.uuid, held.kind, true);
        current.path = held.path;
    }
    // Only uuid and path change hands; both kinds stay.
    held.uuid = old.uuid;
    held.path = old.path;
}

/*
 * Keeps a listener on its array's object channel from construction to destruction and passes on
 * only the changes of one object id, first as the Qt signal, then to the plain callback.
 */
#include "archive/objecttransponder.h"

#include "archive/archivearray.h"
#include "archive/database.h"
#include "archive/databases.h"

namespace Archive {

ObjectTransponder::ObjectTransponder(ArrayId arrayId, ObjectId objectId, int databaseId, QObject *parent)
    : QObject(parent)
    , m_databaseId(databaseId == 0 ? defaultDatabase() : databaseId)
    , m_arrayId(arrayId)
    , m_objectId(objectId)
{
    // The static registers the type once per process; queued connections to objectChanged need it.
    static const int metaType = qRegisterMetaType<Archive::ObjectChangeSignal>("Archive::ObjectChangeSignal");
    Q_UNUSED(metaType);
    database(m_databaseId)->array(m_arrayId)->objectChannel().attach(this);
}

ObjectTransponder::~ObjectTransponder()
{
    // Looks the array up again by id, so a database already gone means no detach.
    if (ArchiveArray *array = databaseExists(m_databaseId) ? findArray(m_arrayId, m_databaseId) : nullptr)
        array->objectChannel().detach(this);
}

void ObjectTransponder::setCallback(Callback callback, void *context)
{
    m_callback = callback;
    m_callbackContext = context;
}

void ObjectTransponder::receive(const Transponder::Signal &signal)
{
    const auto *change = dynamic_cast<const ObjectChangeSignal *>(&signal);
    if (!change || ObjectId(change->objectId) != m_objectId)
        return;
    Q_EMIT objectChanged(*change);
    if (m_callback)
        m_callback(m_callbackContext, *change);
}

} // namespace Archive

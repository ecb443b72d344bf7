/*
 * Ties a listener to one array's channel from construction to destruction and hands each array
 * change received there first to Qt slots, then to an optional plain callback.
 */
#include "archive/arraytransponder.h"

#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/database.h"
#include "archive/databases.h"

namespace Archive {

ArrayTransponder::ArrayTransponder(ArrayId arrayId, int databaseId, QObject *parent)
    : QObject(parent)
    , m_databaseId(databaseId == 0 ? defaultDatabase() : databaseId)
    , m_arrayId(arrayId)
{
    // Queued connections need the type registered to store a copy of the argument; the static
    // initialiser does this once per process.
    static const int metaType = qRegisterMetaType<Archive::ArrayChangeSignal>("Archive::ArrayChangeSignal");
    Q_UNUSED(metaType);
    // If the array lookup throws, nothing has been attached yet, which matters because the
    // destructor will not run.
    database(m_databaseId)->array(m_arrayId)->arrayChannel().attach(this);
}

ArrayTransponder::~ArrayTransponder()
{
    // A transponder that outlives its database has nothing left to detach from.
    if (ArchiveArray *array = databaseExists(m_databaseId) ? findArray(m_arrayId, m_databaseId) : nullptr)
        array->arrayChannel().detach(this);
}

// Replaces any earlier callback; null turns it off. The context pointer is passed back as given
// and never deleted here.
void ArrayTransponder::setCallback(Callback callback, void *context)
{
    m_callback = callback;
    m_callbackContext = context;
}

void ArrayTransponder::receive(const Transponder::Signal &signal)
{
    // A signal of another type gives null here and is ignored.
    const auto *change = dynamic_cast<const ArrayChangeSignal *>(&signal);
    if (!change)
        return;
    Q_EMIT arrayChanged(*change);
    if (m_callback)
        m_callback(m_callbackContext, *change);
}

} // namespace Archive

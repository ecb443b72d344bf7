#include "archive/edittransaction.h"

#include "archive/archive_exception.h"
#include "archive/database.h"
#include "archive/databases.h"
#include "utils/debugoutput.h"

namespace Archive {

EditTransaction::EditTransaction(int databaseId)
{
    Database *db = database(databaseId);
    // The real id, so that the transaction stays with its database if the default changes.
    m_databaseId = db->databaseId();
    db->beginContext();
}

EditTransaction::~EditTransaction()
{
    if (m_committed)
        return;
    try {
        database(m_databaseId)->abortContext();
    } catch (const archive_exception &e) {
        debugPrint("%s - unable to abort edit transaction\n", e.what());
    }
}

void EditTransaction::commit()
{
    database(m_databaseId)->commitContext();
    m_committed = true;
}

} // namespace Archive

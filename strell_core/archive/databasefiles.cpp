// Placeholder for the database file code, which replaces this file: until then loading and
// saving refuse with "Database not initialised".
#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/database.h"

namespace Archive {

void Database::load(LoadParameters &)
{
    throw archive_exception(4, -1, -1, m_databaseId);
}

void Database::save(bool, bool)
{
    throw archive_exception(4, -1, -1, m_databaseId);
}

void Database::saveAs(const QString &, quint16, int, int, const QUuid &)
{
    throw archive_exception(4, -1, -1, m_databaseId);
}

void Database::saveArray(ArrayId, const QString &)
{
    throw archive_exception(4, -1, -1, m_databaseId);
}

} // namespace Archive

void ArchiveArray::load(InStream *, const QString &, quint16, quint16 *)
{
    throw Archive::archive_exception(4, -1, qint32(m_arrayId), databaseId());
}

void ArchiveArray::save(OutStream *, quint16, const QString &, bool)
{
    throw Archive::archive_exception(4, -1, qint32(m_arrayId), databaseId());
}

/*
 * Stores the uuid and the modified flag before calling their hooks, so an override already reads
 * the new value; the default hooks do nothing, so a subclass may leave them out.
 */
#include "location/archiveproject.h"

ArchiveProject::ArchiveProject(bool keepOnClose, quint32 keepCount)
    : WorkingFolder(keepOnClose, keepCount)
{
}

ArchiveProject::~ArchiveProject() = default;

void ArchiveProject::setUuid(const QUuid &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    uuidChanged(uuid);
}

void ArchiveProject::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    modifiedChanged(modified);
}

void ArchiveProject::modifiedChanged(bool)
{
}

void ArchiveProject::uuidChanged(const QUuid &)
{
}

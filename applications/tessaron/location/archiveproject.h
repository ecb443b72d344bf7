#pragma once

#include "files/workingfolder.h"
#include "streams/softwareversion.h"

#include <QUuid>

// The open location as the application core keeps it: the working folder the location file is
// expanded into, the location's uuid, the id of the database opened from the folder (-1 none),
// the version of the software that last saved the file, and whether there are unsaved changes.
// Subclasses supply the working-folder hooks of one kind of location and may follow changes of
// the modified flag and the uuid through modifiedChanged and uuidChanged.
class ArchiveProject : public WorkingFolder
{
public:
    ArchiveProject(bool keepOnClose, quint32 keepCount);
    ~ArchiveProject() override;

    QUuid projectUuid() const override { return m_uuid; }
    QUuid uuid() const { return m_uuid; }
    // Calls uuidChanged only when the value differs.
    void setUuid(const QUuid &uuid);

    int databaseId() const { return m_databaseId; }
    void setDatabaseId(int id) { m_databaseId = id; }

    SoftwareVersion savedVersion() const { return m_savedVersion; }
    void setSavedVersion(const SoftwareVersion &version) { m_savedVersion = version; }

    bool isModified() const { return m_modified; }
    // Calls modifiedChanged only when the value differs.
    void setModified(bool modified);

protected:
    virtual void modifiedChanged(bool modified);
    virtual void uuidChanged(const QUuid &uuid);

private:
    QUuid m_uuid;
    int m_databaseId = -1;
    SoftwareVersion m_savedVersion;
    bool m_modified = false;
};

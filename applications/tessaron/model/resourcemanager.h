#pragma once

#include "archive/objectbase.h"
#include "files/fileresourcemanager.h"

#include <QString>

namespace Vesk {

// The location's resource store: fixed object 0 of the transient usage_tracker array. It is
// never saved; after a location opens, initialise() fills it from the location's resources
// folder and from the objects that refer to files, and from then on it changes inside edit
// contexts together with those objects (edits work on a clone, like any stored object).
class ResourceManager : public Archive::ObjectBase, public ::ResourceManager
{
public:
    ResourceManager();
    ~ResourceManager() override;

    // Nothing is stored: the array is transient.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    ResourceManager *clone() const override;

    // The folder the store's files lie in: the working folder's "resources".
    const QString &folderPath() const { return m_folderPath; }

    // Loads the entries of workingFolder + "/resources", registers the file of every referring
    // object of database databaseId (projects, panoramas, media clips, the override properties,
    // playlists; a uuid the store holds gains the kind) and counts one use of its kind for each.
    // Reads the objects as the calling thread's edit context sees them and changes none.
    void initialise(const QString &workingFolder, int databaseId);

private:
    QString m_folderPath;
};

} // namespace Vesk

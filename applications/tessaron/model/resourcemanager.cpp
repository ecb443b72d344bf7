/*
 * Builds a location's resource store from two sources: the files in its resources folder and the
 * stored objects that refer to files. initialise() scans the folder, collects the references once,
 * registers their files and then counts their uses.
 */
#include "model/resourcemanager.h"

#include "model/resourcereference.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <vector>

namespace Vesk {

namespace {

// The referring objects in the order the store registers them.
std::vector<ResourceReference> referringObjects(int databaseId)
{
    std::vector<ResourceReference> references;
    // Objects without a reference are passed over. That includes a null pointer, so the override
    // properties looked up below may be absent.
    auto take = [&](const Archive::ObjectPtr<> &object) {
        if (const std::optional<ResourceReference> reference = resourceReference(object.get()))
            references.push_back(*reference);
    };
    auto walk = [&](Archive::ArrayId array) {
        Archive::ObjectIterator it = Archive::contextObjectIterator(array, databaseId);
        while (it.next())
            take(it.current());
    };
    walk(ShowArray::Project);
    walk(ShowArray::Panorama);
    walk(ShowArray::MediaClip);
    take(Archive::findObjectInContext(ShowArray::Misc, FixedObject::OverrideProperties, databaseId));
    walk(ShowArray::Playlist);
    return references;
}

} // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

void ResourceManager::load(InStream &) {}

void ResourceManager::save(OutStream &) {}

quint32 ResourceManager::typeId() const
{
    return Archive::ObjectBase::TypeCode;
}

ResourceManager *ResourceManager::clone() const
{
    return new ResourceManager(*this);
}

void ResourceManager::initialise(const QString &workingFolder, int databaseId)
{
    m_folderPath = workingFolder + QStringLiteral("/resources");
    scanFolder(m_folderPath);
    const std::vector<ResourceReference> references = referringObjects(databaseId);
    // Every file is registered before the first use is counted, so setUsage() finds its uuid in
    // the store. Two objects that share a uuid register the same file but count as two uses.
    for (const ResourceReference &reference : references)
        insert(reference.kind, reference.uuid, reference.path);
    for (const ResourceReference &reference : references)
        setUsage(reference.uuid, reference.kind, true);
}

} // namespace Vesk

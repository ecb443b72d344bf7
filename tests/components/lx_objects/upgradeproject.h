#pragma once

// A small imported project for upgrade tests: records are committed one by one as a loaded
// project would hold them, then the project is finished (default objects and upgrade) at a
// saved version in one transaction, as an import does.

#include "carryovertables.h"
#include "importedprojectdatabase.h"
#include "importedprojectupgrade.h"
#include "interfaceregistry.h"
#include "lxobjectsregistry.h"

#include "archive/archive.h"

class UpgradeProject
{
public:
    UpgradeProject()
    {
        registerLxObjectClasses();
        registerInterfaceClasses();
        m_db = ImportedProjectDatabase::create();
    }
    ~UpgradeProject()
    {
        Archive::deleteDatabase(m_db);
        CarryOver::clearAll();
    }
    UpgradeProject(const UpgradeProject &) = delete;
    UpgradeProject &operator=(const UpgradeProject &) = delete;

    int database() const { return m_db; }

    // Takes ownership of the object and commits it under the id.
    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object)
    {
        Archive::EditTransaction transaction(m_db);
        Archive::addObject(arrayId, id, Archive::ObjectPtr<>(object), m_db);
        transaction.commit();
    }

    void upgrade(quint16 savedVersion) { ImportedProjectUpgrade::finishImportedProject(m_db, savedVersion); }

    template <typename T>
    Archive::ObjectPtr<T> find(Archive::ArrayId arrayId, Archive::ObjectId id) const
    {
        return Archive::findObject(arrayId, id, m_db);
    }

private:
    int m_db = -1;
};

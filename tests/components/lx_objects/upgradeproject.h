#pragma once

// A small imported project for the upgrade tests: records are committed one transaction each,
// as a load leaves them; `upgrade` then finishes the project (default objects and upgrade) at a
// saved version in one transaction, as an import does.

#include "lx_interface/interfaceregistry.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixmatfixtureinfo.h"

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
    // Whatever a test parked and the upgrade did not take goes too.
    ~UpgradeProject()
    {
        Archive::deleteDatabase(m_db);
        CarryOver::clearAll();
    }
    UpgradeProject(const UpgradeProject &) = delete;
    UpgradeProject &operator=(const UpgradeProject &) = delete;

    int database() const { return m_db; }

    // Takes ownership of the object and commits it under the id.
    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object) const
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

// A placement on a pixel matrix of a fixture's element, or of the whole fixture.
inline PixmatFixtureInfo matrixPlacement(quint32 fixtureId, quint32 elementId, const QPoint &position = QPoint())
{
    PixmatFixtureInfo p;
    p.fixtureId = fixtureId;
    p.elementId = elementId;
    p.position = position;
    return p;
}

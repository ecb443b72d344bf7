#pragma once

// A small imported project for the upgrade tests: a database of the imported-project layout
// whose objects are added one committed transaction each, as a load leaves them.

#include "carryovertables.h"
#include "importedprojectdatabase.h"
#include "pixmatfixtureinfo.h"

#include "archive/archive.h"

class UpgradeProject
{
public:
    UpgradeProject() : m_db(ImportedProjectDatabase::create()) {}
    // Whatever a test parked and the upgrade did not take goes too.
    ~UpgradeProject()
    {
        Archive::deleteDatabase(m_db);
        CarryOver::clearAll();
    }
    UpgradeProject(const UpgradeProject &) = delete;
    UpgradeProject &operator=(const UpgradeProject &) = delete;

    int database() const { return m_db; }

    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object) const
    {
        Archive::EditTransaction transaction(m_db);
        Archive::addObject(arrayId, id, Archive::ObjectPtr<>(object), m_db);
        transaction.commit();
    }

    template <typename T>
    Archive::ObjectPtr<T> find(Archive::ArrayId arrayId, Archive::ObjectId id) const
    {
        return Archive::findObject(arrayId, id, m_db);
    }

private:
    int m_db;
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

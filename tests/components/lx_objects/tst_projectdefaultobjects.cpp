/*
 * Checks that createProjectDefaultObjects() fills the gaps in a project database and leaves
 * existing objects alone. Each test gets a new database from init(), may first add objects in a
 * committed transaction, runs the defaults and then looks objects up by array and id. The helpers
 * all work on m_db, so they are usable only between init() and cleanup(). The last test checks
 * Group::setName() alone and does not touch the database.
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/projectdefaultobjects.h"
#include "lx_objects/projectreplication.h"
#include "lx_objects/timeline.h"

#include "archive/archive.h"

#include <QtTest>

class tst_ProjectDefaultObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emptyProject();
    void completeProjectUnchanged();
    void missingAllFixturesJoinsAllGroups();
    void missingAllGroupsHasNoMembers();
    void existingFeaturesKept();
    void removedInContextCountsAsPresent();
    void groupNameDropsLineFeeds();

private:
    void runDefaults();
    void addGroup(Archive::ObjectId id, const std::vector<FixOrGroupKey> &members);
    Archive::ObjectPtr<Group> group(Archive::ObjectId id) const;

    // Holds -1 until init() stores the id of the new database; cleanup() deletes that database but
    // leaves the old number here.
    int m_db = -1;
};

namespace {
} // namespace

void tst_ProjectDefaultObjects::initTestCase()
{
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_ProjectDefaultObjects::init()
{
    m_db = ImportedProjectDatabase::create();
    // A random UUID per test gives emptyProject() a distinct value to find again in the
    // replication object.
    Archive::setDatabaseUuid(QUuid::createUuid(), m_db);
}

void tst_ProjectDefaultObjects::cleanup()
{
    // Qt Test also calls this after a failed test function, so an early return from a check does
    // not leave the database behind.
    Archive::deleteDatabase(m_db);
}

void tst_ProjectDefaultObjects::runDefaults()
{
    // The transaction is local to the helper and committed before it returns, so the checks that
    // follow see the finished state. A test that needs the defaults inside its own open
    // transaction calls createProjectDefaultObjects() directly.
    Archive::EditTransaction transaction(m_db);
    createProjectDefaultObjects(m_db);
    transaction.commit();
}

void tst_ProjectDefaultObjects::addGroup(Archive::ObjectId id, const std::vector<FixOrGroupKey> &members)
{
    Archive::EditTransaction transaction(m_db);
    // The name stays unset, which missingAllFixturesJoinsAllGroups() uses to show that an existing
    // group is not renamed.
    auto *made = new Group;
    made->members = members;
    Archive::addObject(DraftelArray::Group, id, Archive::ObjectPtr<>(made), m_db);
    transaction.commit();
}

Archive::ObjectPtr<Group> tst_ProjectDefaultObjects::group(Archive::ObjectId id) const
{
    return Archive::findObject(DraftelArray::Group, id, m_db);
}

void tst_ProjectDefaultObjects::emptyProject()
{
    {
        Archive::EditTransaction transaction(m_db);
        // The timeline ids are not consecutive, so the cuelist check below can tell matching ids
        // from mere counting: cuelists must appear at 2 and 5 and nowhere else from 0 to 6.
        for (Archive::ObjectId id : {2u, 5u}) {
            Archive::ObjectId objectId = id;
            Archive::addObject(DraftelArray::Timeline, objectId, Archive::ObjectPtr<>(new Timeline), m_db);
        }
        transaction.commit();
    }
    runDefaults();

    // Ids 1 and 12 must stay empty, so the defaults do not form an unbroken range.
    for (Archive::ObjectId id = 0; id < 16; ++id)
        QCOMPARE(Archive::findObject(DraftelArray::Misc, id, m_db).isValid(), id != 1 && id != 12);
    const Archive::ObjectPtr<GuiFeatures> features = Archive::findObject(DraftelArray::Misc, 2, m_db);
    QVERIFY(features);
    QCOMPARE(features->feature(36), 1);

    const Archive::ObjectPtr<ProjectReplication> replication = Archive::findObject(ProjectReplication::ArrayId, 0, m_db);
    QVERIFY(replication);
    QCOMPARE(replication->uuid, Archive::databaseUuid(m_db));

    const QStringList names = {"All Groups", "All Fixtures", "All Pixel Matrices", "Unpatched DALI Fixtures"};
    for (int id = 0; id < names.size(); ++id) {
        QVERIFY(group(id));
        QCOMPARE(group(id)->name, names.at(id));
        // Only group 0 starts with a member, the key that is checked byte by byte below.
        QCOMPARE(group(id)->members.size(), size_t(id == 0 ? 1 : 0));
    }
    QVERIFY(!group(4));
    // Comparing the raw bytes pins the encoding of the key itself, which a comparison with a key
    // built by FixOrGroupKey would not do.
    const std::array<quint8, 8> allFixtures = {3, 0, 1, 0, 0, 0, 0, 0};
    QCOMPARE(group(0)->members.front().bytes, allFixtures);

    for (Archive::ObjectId id = 0; id < 4; ++id)
        QCOMPARE(Archive::findObject(DraftelArray::ObjectFolder, id, m_db).isValid(), id < 3);
    for (Archive::ObjectId id = 0; id < 13; ++id)
        QCOMPARE(Archive::findObject(DraftelArray::UserInterfaceState, id, m_db).isValid(), id != 10 && id != 12);
    for (Archive::ObjectId id = 0; id < 7; ++id)
        QCOMPARE(bool(Archive::ObjectPtr<Cuelist>(Archive::findObject(DraftelArray::Cuelist, id, m_db))), id == 2 || id == 5);

    // Each number is the count of defaults from id 0 up. The loop runs one further, so for 8
    // curves ids 0 to 7 must exist and id 8 must not.
    const QList<QPair<Archive::ArrayId, Archive::ObjectId>> tables = {
        {DraftelArray::Crossfadepath, 14}, {DraftelArray::Fxtable, 18}, {DraftelArray::Dimmercurve, 8}};
    for (const auto &[array, count] : tables) {
        for (Archive::ObjectId id = 0; id <= count; ++id)
            QCOMPARE(Archive::findObject(array, id, m_db).isValid(), id < count);
    }
}

void tst_ProjectDefaultObjects::completeProjectUnchanged()
{
    runDefaults();
    // The first run fills the database and marks it modified, so the flag is cleared here. The
    // second run still opens and commits a transaction, but with nothing to add it must leave the
    // flag off.
    Archive::database(m_db)->setModified(false);
    runDefaults();
    QVERIFY(!Archive::database(m_db)->isModified());
}

void tst_ProjectDefaultObjects::missingAllFixturesJoinsAllGroups()
{
    // Group 0 exists and already lists group 1, while group 1 itself is missing. Creating group 1
    // appends its key without looking for duplicates: {7, 1} becomes {7, 1, 1}.
    addGroup(0, {FixOrGroupKey::group(7), FixOrGroupKey::group(1)});
    runDefaults();
    QCOMPARE(group(0)->name, QString());
    const std::vector<FixOrGroupKey> expected = {FixOrGroupKey::group(7), FixOrGroupKey::group(1),
                                                 FixOrGroupKey::group(1)};
    QVERIFY(group(0)->members == expected);
    QCOMPARE(group(1)->name, QStringLiteral("All Fixtures"));
}

void tst_ProjectDefaultObjects::missingAllGroupsHasNoMembers()
{
    // The reverse case: group 1 exists and group 0 is missing. The key is added only when group 1
    // is created, so the new group 0 stays empty.
    addGroup(1, {});
    runDefaults();
    QCOMPARE(group(0)->name, QStringLiteral("All Groups"));
    QVERIFY(group(0)->members.empty());
}

void tst_ProjectDefaultObjects::existingFeaturesKept()
{
    {
        Archive::EditTransaction transaction(m_db);
        auto *features = new GuiFeatures;
        // The default for feature 36 is 1, as emptyProject() shows, so a 0 that survives proves
        // the object was not replaced.
        features->setFeature(36, 0);
        Archive::ObjectId id = 2;
        Archive::addObject(DraftelArray::Misc, id, Archive::ObjectPtr<>(features), m_db);
        transaction.commit();
    }
    runDefaults();
    const Archive::ObjectPtr<GuiFeatures> features = Archive::findObject(DraftelArray::Misc, 2, m_db);
    QCOMPARE(features->feature(36), 0);
}

void tst_ProjectDefaultObjects::removedInContextCountsAsPresent()
{
    runDefaults();
    Archive::EditTransaction transaction(m_db);
    // The removals and the defaults share one open transaction. An object removed in it still
    // counts as present, so it is not created again and is gone after the commit. Using
    // runDefaults() here would put the defaults in a transaction of their own.
    Archive::removeObject(DraftelArray::Group, group(2), m_db);
    Archive::removeObject(DraftelArray::Misc, Archive::findObject(DraftelArray::Misc, 5, m_db), m_db);
    createProjectDefaultObjects(m_db);
    transaction.commit();
    QVERIFY(!group(2));
    QVERIFY(!Archive::findObject(DraftelArray::Misc, 5, m_db));
}

void tst_ProjectDefaultObjects::groupNameDropsLineFeeds()
{
    Group made;
    // Line feeds at the start, in the middle and at the end all vanish, and no space takes their
    // place.
    made.setName(QStringLiteral("\nUpper\nLower\n"));
    QCOMPARE(made.name, QStringLiteral("UpperLower"));
}

QTEST_GUILESS_MAIN(tst_ProjectDefaultObjects)
#include "tst_projectdefaultobjects.moc"

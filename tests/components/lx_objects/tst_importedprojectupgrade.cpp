/*
 * Checks what happens to an imported project between loading and first use: outdated objects are
 * removed, default objects added, feature values adjusted and pixel matrix cell maps built. The
 * tests fill the database m_db through small transactions, run finishImportedProject() on it with
 * a version, and look the objects up again; the last two go through openImportedProject() and a
 * folder instead. The carry-over tables are global and not tied to a database, so several tests
 * plant an entry there and check that it is gone afterwards, on success as well as after an
 * exception.
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/composition.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/iommanagerstate.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/projectdefaultobjects.h"
#include "upgradeproject.h"

#include "archive/archive.h"
#include "archive/database.h"
#include "files/loadparameters.h"

#include <QtTest>

// Qt Test calls initTestCase() once, and init() and cleanup() around every test function and every
// data row, so a row starts with a new database.
class tst_ImportedProjectUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void removedObjects_data();
    void removedObjects();
    void features_data();
    void features();
    void currentProjectUntouched();
    void pixelMatrixMaps_data();
    void pixelMatrixMaps();
    void reopenedPixelMatrixUntouched();
    void failedImportLeavesNoCarryOver();
    void openProjectFolder();
    void openMissingProjectFolder();

private:
    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object);
    void setFeature(qint32 id, qint32 value);
    void addMatrixOfOneElement();

    // Id of the database of the running test, or -1 before the first init(). Databases a test
    // opens besides this one are not tracked here and have to be deleted by that test.
    int m_db = -1;
};

namespace {
} // namespace

void tst_ImportedProjectUpgrade::initTestCase()
{
    // The classes must be known before a database is loaded, because stored records are made again
    // from their class codes.
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_ImportedProjectUpgrade::init()
{
    m_db = ImportedProjectDatabase::create();
}

void tst_ImportedProjectUpgrade::cleanup()
{
    // This runs after a failed test as well. Without clearing the global tables, entries left by
    // one test would show up in the next.
    Archive::deleteDatabase(m_db);
    CarryOver::clearAll();
}

void tst_ImportedProjectUpgrade::add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object)
{
    // Changes go through a transaction, and it must be committed for the object to stay.
    Archive::EditTransaction transaction(m_db);
    Archive::addObject(arrayId, id, Archive::ObjectPtr<>(object), m_db);
    transaction.commit();
}

void tst_ImportedProjectUpgrade::setFeature(qint32 id, qint32 value)
{
    Archive::EditTransaction transaction(m_db);
    // The result is used without a check, so Misc object 2 has to be in the database before this
    // is called.
    const Archive::ObjectPtr<GuiFeatures> features = Archive::editObject(DraftelArray::Misc, 2, m_db);
    features->setFeature(id, value);
    transaction.commit();
}

// Pixel matrix 0 with element 40 of fixture 4 placed in cell (2, 3).
void tst_ImportedProjectUpgrade::addMatrixOfOneElement()
{
    add(DraftelArray::Fixture, 4, new Fixture);
    auto *element = new FixtureElement;
    // The link is needed in both directions: the element names its fixture, and the placement
    // below names fixture and element together.
    element->fixtureId = 4;
    add(DraftelArray::FixtureElement, 40, element);
    auto *matrix = new PixelMatrix;
    matrix->addPlacement(matrixPlacement(4, 40, QPoint(2, 3)));
    add(DraftelArray::PixelMatrix, 0, matrix);
}

void tst_ImportedProjectUpgrade::removedObjects_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("groupFourKept");
    QTest::addColumn<bool>("stateTenKept");

    // There are two separate limits. Group 4 is removed up to version 26, state 10 up to version
    // 140, so the rows for 27 and 140 show the stretch where just one of them goes.
    QTest::newRow("26") << quint16(26) << false << false;
    QTest::newRow("27") << quint16(27) << true << false;
    QTest::newRow("140") << quint16(140) << true << false;
    QTest::newRow("141") << quint16(141) << true << true;
}

void tst_ImportedProjectUpgrade::removedObjects()
{
    QFETCH(quint16, version);
    QFETCH(bool, groupFourKept);
    QFETCH(bool, stateTenKept);

    add(DraftelArray::Group, 4, new Group);
    add(DraftelArray::UserInterfaceState, 10, new IoMManagerState);
    ImportedProjectUpgrade::finishImportedProject(m_db, version);
    QCOMPARE(Archive::findObject(DraftelArray::Group, 4, m_db).isValid(), groupFourKept);
    QCOMPARE(Archive::findObject(DraftelArray::UserInterfaceState, 10, m_db).isValid(), stateTenKept);
    // The default objects came in the same transaction.
    QVERIFY(Archive::findObject(DraftelArray::Group, 3, m_db).isValid());
}

void tst_ImportedProjectUpgrade::features_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<qint32>("feature");
    QTest::addColumn<qint32>("before");
    // The one content target of the project's composition; 0 and 1 (primary and secondary) are
    // no extra targets.
    QTest::addColumn<int>("target");
    QTest::addColumn<qint32>("after");

    // For feature 32 a held 0 turns into 1 up to version 189. Another value is a choice already
    // made and stays, as the 2 in the third row does even at version 100.
    QTest::newRow("32 held 0 below 190") << quint16(189) << 32 << 0 << 1 << 1;
    QTest::newRow("32 held 0 at 190") << quint16(190) << 32 << 0 << 1 << 0;
    QTest::newRow("32 held 2 stays") << quint16(100) << 32 << 2 << 1 << 2;
    QTest::newRow("37 below 259") << quint16(258) << 37 << 0 << 1 << 1;
    QTest::newRow("37 at 259") << quint16(259) << 37 << 0 << 1 << 0;
    // Feature 35 becomes 2 if the composition has an extra target and the version is below 200.
    // The keys count from 0 and the numbers in the row names from 1, so key 2 is target 3 and key
    // 7 is target 8. Key 1 is not an extra target and leaves the value at 0.
    QTest::newRow("35 content target below 200") << quint16(199) << 35 << 0 << 4 << 2;
    QTest::newRow("35 first extra target (3)") << quint16(199) << 35 << 0 << 2 << 2;
    QTest::newRow("35 last extra target (8)") << quint16(199) << 35 << 0 << 7 << 2;
    QTest::newRow("35 content target at 200") << quint16(200) << 35 << 0 << 4 << 0;
    QTest::newRow("35 without content target") << quint16(199) << 35 << 0 << 1 << 0;
}

void tst_ImportedProjectUpgrade::features()
{
    QFETCH(quint16, version);
    QFETCH(qint32, feature);
    QFETCH(qint32, before);
    QFETCH(int, target);
    QFETCH(qint32, after);

    add(DraftelArray::Misc, 2, new GuiFeatures);
    // This has to follow the line above, since setFeature() edits the object just added.
    setFeature(feature, before);
    auto *composition = new Composition;
    // Indexing alone creates the entry; its contents do not matter, as the table varies nothing
    // but the key.
    composition->contentTargets[quint8(target)];
    add(DraftelArray::Composition, 0, composition);

    ImportedProjectUpgrade::finishImportedProject(m_db, version);
    const Archive::ObjectPtr<GuiFeatures> features = Archive::findObject(DraftelArray::Misc, 2, m_db);
    QCOMPARE(features->feature(feature), after);
}

void tst_ImportedProjectUpgrade::currentProjectUntouched()
{
    // The first run adds the default objects to the empty database and thereby changes it. With
    // the flag cleared, the second run must find nothing to do.
    ImportedProjectUpgrade::finishImportedProject(m_db, 275);
    Archive::database(m_db)->setModified(false);
    ImportedProjectUpgrade::finishImportedProject(m_db, 275);
    QVERIFY(!Archive::database(m_db)->isModified());
}

void tst_ImportedProjectUpgrade::pixelMatrixMaps_data()
{
    QTest::addColumn<quint16>("version");

    // The expected map is the same for all rows, because it is built whatever the version is, even
    // at 275.
    QTest::newRow("26") << quint16(26);
    QTest::newRow("273") << quint16(273);
    QTest::newRow("275") << quint16(275);
}

void tst_ImportedProjectUpgrade::pixelMatrixMaps()
{
    QFETCH(quint16, version);

    // As loaded: placements, but no cell map yet.
    addMatrixOfOneElement();
    // A matrix without placements has an empty map even when it is current. It is here to show
    // that an empty map is not taken for a missing one on the second run.
    add(DraftelArray::PixelMatrix, 1, new PixelMatrix);

    ImportedProjectUpgrade::finishImportedProject(m_db, version);
    const Archive::ObjectPtr<PixelMatrix> upgraded = Archive::findObject(DraftelArray::PixelMatrix, 0, m_db);
    QCOMPARE(upgraded->insideCells().size(), size_t(1));
    QCOMPARE(upgraded->insideCells().at(QPoint(2, 3)), (QList<PixelMatrix::ElementRef>{{4, 40}}));

    // Maps that are current already are not touched again.
    const Archive::ObjectPtr<PixelMatrix> empty = Archive::findObject(DraftelArray::PixelMatrix, 1, m_db);
    ImportedProjectUpgrade::finishImportedProject(m_db, version);
    // The addresses are compared, not the contents: a map built a second time would be equal, but
    // would show up as another object.
    QCOMPARE(Archive::findObject(DraftelArray::PixelMatrix, 0, m_db).get(), upgraded.get());
    QCOMPARE(Archive::findObject(DraftelArray::PixelMatrix, 1, m_db).get(), empty.get());
}

void tst_ImportedProjectUpgrade::reopenedPixelMatrixUntouched()
{
    QTemporaryDir dir;
    Archive::LoadParameters start;
    start.path = dir.filePath(QStringLiteral("project"));
    // Starts a new project in the folder and ties it to m_db, which gives the later save its
    // place.
    start.openExisting = false;
    Archive::loadDatabase(start, m_db);
    addMatrixOfOneElement();
    ImportedProjectUpgrade::finishImportedProject(m_db, 275);
    Archive::saveDatabase(m_db);

    // The map is not stored: the load builds it, so the upgrade finds it current.
    const int loaded = ImportedProjectDatabase::load(start.path);
    const Archive::ObjectPtr<PixelMatrix> before = Archive::findObject(DraftelArray::PixelMatrix, 0, loaded);
    // Checked before the upgrade runs, so the map can have come from nowhere but the load.
    QCOMPARE(before->insideCells().size(), size_t(1));
    ImportedProjectUpgrade::finishImportedProject(loaded, 275);
    QVERIFY(!Archive::database(loaded)->isModified());
    QCOMPARE(Archive::findObject(DraftelArray::PixelMatrix, 0, loaded).get(), before.get());
    // cleanup() knows m_db alone, so the second database is deleted here.
    Archive::deleteDatabase(loaded);
}

void tst_ImportedProjectUpgrade::failedImportLeavesNoCarryOver()
{
    // Misc object 2 of the wrong class makes the defaults fail half-way.
    add(DraftelArray::Misc, 2, new Group);
    // A planted entry, to see that the table is emptied even when the import ends with an
    // exception.
    CarryOver::legacyFixtureSpecs().insert(7, FixtureModelSpec());
    QVERIFY_EXCEPTION_THROWN(ImportedProjectUpgrade::finishImportedProject(m_db, 40), Archive::archive_exception);
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
    // Group 0 is one of the default objects. Its absence shows that the changes made before the
    // failure were not kept.
    QVERIFY(!Archive::findObject(DraftelArray::Group, 0, m_db).isValid());

    // An import into another database must work after the failed one and must not leave or pick up
    // carry-over entries.
    const int other = ImportedProjectDatabase::create();
    ImportedProjectUpgrade::finishImportedProject(other, 40);
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
    Archive::deleteDatabase(other);
}

void tst_ImportedProjectUpgrade::openProjectFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("project"));
    Archive::LoadParameters start;
    start.path = folder;
    start.openExisting = false;
    Archive::loadDatabase(start, m_db);
    add(DraftelArray::Group, 4, new Group);
    Archive::saveDatabase(m_db);

    // This entry stands for a leftover of an earlier import, planted before the folder is opened.
    CarryOver::legacyFixtureSpecs().insert(7, FixtureModelSpec());
    const int opened = ImportedProjectUpgrade::openImportedProject(folder);
    // Group 4 was saved in the folder and must come through the upgrade. Group 0 and Misc object 2
    // were not added by this test, so they show that opening also fills in the defaults.
    QVERIFY(Archive::findObject(DraftelArray::Group, 4, opened).isValid());
    QVERIFY(Archive::findObject(DraftelArray::Group, 0, opened).isValid());
    QVERIFY(Archive::findObject(DraftelArray::Misc, 2, opened).isValid());
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
    Archive::deleteDatabase(opened);
}

void tst_ImportedProjectUpgrade::openMissingProjectFolder()
{
    QTemporaryDir dir;
    // Here the load itself fails, before there is a database to upgrade, and the table must still
    // end up empty.
    CarryOver::legacyFixtureSpecs().insert(7, FixtureModelSpec());
    QVERIFY_EXCEPTION_THROWN(ImportedProjectUpgrade::openImportedProject(dir.filePath(QStringLiteral("missing"))),
                             Archive::archive_exception);
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
}

// The tests need no window, so a plain core application is enough.
QTEST_GUILESS_MAIN(tst_ImportedProjectUpgrade)
#include "tst_importedprojectupgrade.moc"

/*
 * Checks the step that finishes an imported project: it fills a fresh database with objects as an
 * old reader leaves them, runs finishImportedProject for a given version and looks at the objects
 * afterwards. Old fixtures also depend on the CarryOver tables, where their types and element
 * records are parked until that step consumes them. Those tables are shared by all tests, so
 * cleanup empties them along with deleting the database. In each test all objects must be added
 * before finish is called, and the version passed there decides which upgrades run.
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/function.h"
#include "lx_objects/group.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/scene.h"

#include "archive/archive.h"

#include <QtTest>

class tst_FixtureUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void oldFixturesShareOneModel();
    void newProjectIgnoresParkedTypes();
    void groupKeys_data();
    void groupKeys();
    void colourFunctions_data();
    void colourFunctions();
    void existingFunctionKept();
    void sceneLevels_data();
    void sceneLevels();

private:
    // Takes over the raw pointer, so callers pass a new object and must not delete it.
    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object);
    void addOldFixture(quint32 fixtureId, quint32 key, const std::vector<quint32> &elementIds, bool parkElements);
    void addModelFixture(quint32 fixtureId, quint16 elementFlags, quint32 functionId);
    void finish(quint16 version);
    // Gives a pointer that tests false when no object has this id; colourFunctions uses that to
    // check that a function was not made.
    template <typename T>
    Archive::ObjectPtr<T> find(Archive::ArrayId arrayId, Archive::ObjectId id) const
    {
        return Archive::findObject(arrayId, id, m_db);
    }

    int m_db = -1;
    // Holds only the titles of the reported messages, in the order in which they arrive.
    QStringList m_messages;
};

namespace {

// A level of the element on the function; codeKind goes to bits 8 to 11 of the function code.
Lkel level(quint16 elementId, quint8 functionId, quint8 codeKind = 0)
{
    Lkel l;
    l.field1 = elementId;
    l.field2 = functionId;
    l.field3 = quint16(0x120 | codeKind);
    // Bit 0x10 is clear in this value, so sceneLevels can see when the upgrade sets it.
    l.setLevelFlags(0x0201);
    return l;
}

// Puts the manufacturer at bit 15 and the model at bit 25 and leaves the lower 15 bits zero. For
// example 12/7 gives 0x60000 | 0x0E000000 = 0x0E060000. Seven bits remain for the model, which is
// enough for 65.
quint32 builtInKey(quint32 manufacturer, quint32 model)
{
    return (manufacturer << 15) | (model << 25);
}
} // namespace

void tst_FixtureUpgrade::initTestCase()
{
    registerLxObjectClasses();
    registerInterfaceClasses();
}

// Qt Test calls this before each test function and again for each data row, so no row sees the
// objects or messages of another.
void tst_FixtureUpgrade::init()
{
    m_db = ImportedProjectDatabase::create();
    m_messages.clear();
}

void tst_FixtureUpgrade::cleanup()
{
    Archive::deleteDatabase(m_db);
    CarryOver::clearAll();
}

void tst_FixtureUpgrade::add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object)
{
    // Each object is added and committed in a transaction of its own, so all of them are in the
    // database before finish starts.
    Archive::EditTransaction transaction(m_db);
    Archive::addObject(arrayId, id, Archive::ObjectPtr<>(object), m_db);
    transaction.commit();
}

// A fixture as an old project's reader leaves it: the type parked, each element's record too.
void tst_FixtureUpgrade::addOldFixture(quint32 fixtureId, quint32 key, const std::vector<quint32> &elementIds,
                                       bool parkElements)
{
    auto *fixture = new Fixture;
    fixture->elementIds = elementIds;
    // The size of the patch map and the text below both repeat the fixture id, which lets a test
    // tell from which fixture a model was built.
    fixture->patchMap.resize(fixtureId);
    add(DraftelArray::Fixture, fixtureId, fixture);
    FixtureModelSpec spec;
    spec.modelKey.value = key;
    CarryOver::legacyFixtureSpecs().insert(fixtureId, spec);
    CarryOver::legacyFixtureTexts().insert(fixtureId, {{1, QStringLiteral("fixture %1").arg(fixtureId)}});
    for (const quint32 elementId : elementIds) {
        auto *element = new FixtureElement;
        element->fixtureId = fixtureId;
        // 99 here and position 77 below are markers: if either is still there after the upgrade,
        // that number was not assigned.
        element->elementNumber = 99;
        add(DraftelArray::FixtureElement, elementId, element);
        // Without a parked record the element exists only as an object, and the test can add
        // single records itself.
        if (!parkElements)
            continue;
        FixtureModelElement record;
        record.name = QStringLiteral("element %1").arg(elementId);
        record.position = 77;
        CarryOver::legacyElementRecords().insert(elementId, record);
    }
}

// Stores the model and its fixture under the same id, which works because they are in different
// arrays. Flags and parameter are on the second element only, so the upgrade has to look beyond
// the first.
void tst_FixtureUpgrade::addModelFixture(quint32 fixtureId, quint16 elementFlags, quint32 functionId)
{
    auto *model = new FixtureModel;
    model->elements.resize(2);
    model->elements[1].flags = elementFlags;
    model->elements[1].parameters[functionId];
    add(DraftelArray::FixtureModel, fixtureId, model);
    auto *fixture = new Fixture;
    fixture->fixtureModelId = fixtureId;
    add(DraftelArray::Fixture, fixtureId, fixture);
}

void tst_FixtureUpgrade::finish(quint16 version)
{
    ImportedProjectUpgrade::finishImportedProject(m_db, version,
                                                  [this](const QString &title, const QString &) { m_messages << title; });
}

// Fixtures 3 and 5 have the same key 40 and must end up with one model. Fixture 5 is added first,
// yet the model has the contents of fixture 3: three elements, a patch map of three and the text
// "fixture 3".
void tst_FixtureUpgrade::oldFixturesShareOneModel()
{
    addOldFixture(5, 40, {20}, true);
    // The ids are deliberately out of order: element 12 must land at index 1, which shows that the
    // model follows the fixture's list and not the sorted ids.
    addOldFixture(3, 40, {10, 12, 11}, true);
    addOldFixture(4, 41, {30, 31}, false);
    CarryOver::legacyElementRecords().insert(31, FixtureModelElement());
    finish(61);

    const auto first = find<Fixture>(DraftelArray::Fixture, 3);
    QCOMPARE(find<Fixture>(DraftelArray::Fixture, 5)->fixtureModelId, first->fixtureModelId);
    const auto model = find<FixtureModel>(DraftelArray::FixtureModel, first->fixtureModelId);
    QVERIFY(model);
    QCOMPARE(model->spec.modelKey.value, 40u);
    QCOMPARE(model->elements.size(), size_t(3));
    QCOMPARE(model->elements[1].name, QStringLiteral("element 12"));
    QCOMPARE(model->patchMap.size(), size_t(3));
    QCOMPARE(model->texts.at(1), QStringLiteral("fixture 3"));
    // The markers 77 and 99 must be replaced by the index, so that each element's number points at
    // the model element in the same place.
    for (quint16 i = 0; i < 3; ++i) {
        QCOMPARE(model->elements[i].position, i);
        QCOMPARE(find<FixtureElement>(DraftelArray::FixtureElement, first->elementIds[i])->elementNumber, i);
    }
    QCOMPARE(find<FixtureElement>(DraftelArray::FixtureElement, 20)->elementNumber, quint16(0));

    // Element 30 has no parked record: the model holds the one of element 31 at position 0.
    const auto other = find<FixtureModel>(DraftelArray::FixtureModel, find<Fixture>(DraftelArray::Fixture, 4)->fixtureModelId);
    QVERIFY(other && other != model);
    QCOMPARE(other->elements.size(), size_t(1));
    // Numbers go by the place in the fixture's list. Element 30 is first and gets 0; element 31 is
    // second, the model has just one element, and 31 keeps its 99.
    QCOMPARE(find<FixtureElement>(DraftelArray::FixtureElement, 30)->elementNumber, quint16(0));
    QCOMPARE(find<FixtureElement>(DraftelArray::FixtureElement, 31)->elementNumber, quint16(99));

    // The parked entries must be gone afterwards, including the record of element 31.
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
    QCOMPARE(CarryOver::legacyElementRecords().size(), size_t(0));
}

// From version 62 on the parked type is not used: the fixture keeps its "no model" id of all ones.
// The tables are emptied all the same.
void tst_FixtureUpgrade::newProjectIgnoresParkedTypes()
{
    addOldFixture(3, 40, {10}, true);
    finish(62);
    QCOMPARE(find<Fixture>(DraftelArray::Fixture, 3)->fixtureModelId, quint32(-1));
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
}

// Groups store a model key of their own, and it is converted up to version 272, whereas the models
// in tst_fixturemodel.cpp stop at 265. A key of all ones means no model and must not be taken for
// a pair to convert.
void tst_FixtureUpgrade::groupKeys_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("272: 12/7 becomes 65") << quint16(272) << builtInKey(12, 7) << builtInKey(12, 65);
    QTest::newRow("273: 12/7 stays") << quint16(273) << builtInKey(12, 7) << builtInKey(12, 7);
    QTest::newRow("272: 12/10 stays") << quint16(272) << builtInKey(12, 10) << builtInKey(12, 10);
    QTest::newRow("272: none stays") << quint16(272) << quint32(-1) << quint32(-1);
}

void tst_FixtureUpgrade::groupKeys()
{
    QFETCH(quint16, version);
    QFETCH(quint32, key);
    QFETCH(quint32, expected);

    auto *group = new Group;
    group->modelKey.value = key;
    add(DraftelArray::Group, 7, group);
    finish(version);
    QCOMPARE(find<Group>(DraftelArray::Group, 7)->modelKey.value, expected);
}

// Below 36, a model that uses a colour function gets the set its flags call for: 25, 26 and 27
// with 0x200, otherwise 23 and 24. Function 22 is just outside the colour range and causes
// nothing.
void tst_FixtureUpgrade::colourFunctions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint16>("flags");
    QTest::addColumn<quint32>("function");
    QTest::addColumn<QList<int>>("made");

    QTest::newRow("35: hue without 0x200 gets whites") << quint16(35) << quint16(0) << 25u << QList<int>{23, 24};
    QTest::newRow("35: 0x200 gets hue") << quint16(35) << quint16(0x200) << 23u << QList<int>{25, 26, 27};
    QTest::newRow("35: no colour function") << quint16(35) << quint16(0x200) << 22u << QList<int>{};
    QTest::newRow("36: nothing") << quint16(36) << quint16(0x200) << 25u << QList<int>{};
}

void tst_FixtureUpgrade::colourFunctions()
{
    QFETCH(quint16, version);
    QFETCH(quint16, flags);
    QFETCH(quint32, function);
    QFETCH(QList<int>, made);

    // Two fixtures with the same need check that the functions are made once and that a single
    // message is reported for both.
    addModelFixture(1, flags, function);
    addModelFixture(2, flags, function);
    finish(version);
    const QMap<int, QString> names = {{23, QStringLiteral("Warm White")}, {24, QStringLiteral("Cool White")},
                                      {25, QStringLiteral("Hue")},        {26, QStringLiteral("Saturation")},
                                      {27, QStringLiteral("Brightness")}};
    // The loop runs one id past each end of 23 to 27, so a function made outside the range is
    // caught too.
    for (int id = 22; id < 29; ++id) {
        const auto created = find<Function>(DraftelArray::Function, id);
        QCOMPARE(bool(created), made.contains(id));
        if (created) {
            QCOMPARE(created->functionFlags, 0x80);
            QCOMPARE(created->name, names.value(id));
        }
    }
    const QStringList expected = made.isEmpty() ? QStringList() : QStringList{"Unsupported fixture types"};
    QCOMPARE(m_messages, expected);
}

// Function 25 already exists with its own name and flags 3, and both must stay. The missing 26
// must still be added, so the check is made per function and not for the whole set.
void tst_FixtureUpgrade::existingFunctionKept()
{
    auto *hue = new Function;
    hue->name = QStringLiteral("Mine");
    hue->functionFlags = 3;
    add(DraftelArray::Function, 25, hue);
    addModelFixture(1, 0x200, 25);
    finish(35);
    QCOMPARE(find<Function>(DraftelArray::Function, 25)->name, QStringLiteral("Mine"));
    QCOMPARE(find<Function>(DraftelArray::Function, 25)->functionFlags, 3);
    QCOMPARE(find<Function>(DraftelArray::Function, 26)->name, QStringLiteral("Saturation"));
}

void tst_FixtureUpgrade::sceneLevels_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("upgraded");

    QTest::newRow("35") << quint16(35) << true;
    QTest::newRow("261") << quint16(261) << true;
    QTest::newRow("262") << quint16(262) << false;
    QTest::newRow("275") << quint16(275) << false;
}

void tst_FixtureUpgrade::sceneLevels()
{
    QFETCH(quint16, version);
    QFETCH(bool, upgraded);

    constexpr quint8 Flagged = 30;
    constexpr quint8 Plain = 31;
    // Only function 30 has bit 0x80, one of the conditions for a changed level; 31 serves as the
    // counterexample.
    for (const auto &[id, flags] : {std::pair<quint32, qint32>{Flagged, 0x80}, {Plain, 0x01}}) {
        auto *function = new Function;
        function->functionFlags = flags;
        add(DraftelArray::Function, id, function);
    }
    auto *hueModel = new FixtureModel;
    // Model 0 has a hue table and model 1 has none. Elements 10 and 12 belong to model 0 through
    // fixture 0, element 11 to model 1.
    hueModel->hueTables.resize(1);
    add(DraftelArray::FixtureModel, 0, hueModel);
    add(DraftelArray::FixtureModel, 1, new FixtureModel);
    for (const quint32 fixtureId : {0u, 1u}) {
        auto *fixture = new Fixture;
        fixture->fixtureModelId = fixtureId;
        add(DraftelArray::Fixture, fixtureId, fixture);
    }
    for (const auto &[elementId, fixtureId] : {std::pair<quint32, quint32>{10, 0}, {11, 1}, {12, 0}}) {
        auto *element = new FixtureElement;
        element->fixtureId = fixtureId;
        add(DraftelArray::FixtureElement, elementId, element);
    }
    // Element 13 is gone; function 99 does not exist.
    const std::vector<Lkel> levels{level(10, Flagged), level(13, Flagged), level(11, Flagged),
                                   level(10, Plain),   level(12, Flagged, 1), level(10, 99)};
    auto *scene = new Scene;
    scene->look.elements = levels;
    // Not part of the levels; it must still be 9 after the list was rewritten.
    scene->look.lookValue2 = 9;
    add(DraftelArray::Scene, 0, scene);

    finish(version);
    const auto after = find<Scene>(DraftelArray::Scene, 0);
    QCOMPARE(after->look.lookValue2, quint16(9));
    std::vector<std::pair<quint32, quint32>> expected;
    for (const Lkel &l : levels)
        expected.emplace_back(l.elementId(), l.levelFlags());
    // Up to 261 the expected list loses index 1, the level of the missing element 13, and its
    // first entry gains 0x10. From 262 on the levels must come back as they were, including the
    // one for element 13.
    if (upgraded) {
        expected.erase(expected.begin() + 1);
        expected.front().second |= 0x10;
    }
    std::vector<std::pair<quint32, quint32>> actual;
    for (const Lkel &l : after->look.elements)
        actual.emplace_back(l.elementId(), l.levelFlags());
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(tst_FixtureUpgrade)
#include "tst_fixtureupgrade.moc"

/*
 * Checks pixel matrices, pixture containers and pixture groups, from the stored form to the
 * derived data. A matrix holds placements; rebuilding turns them into cells through the fixture
 * and its model in the database, and sorts the cells into those inside and outside the grid. Round
 * trips cover the current layout, while the tests of old layouts write the fields by hand at a
 * given version and read them back. Each test gets its own database from init, and addFixture must
 * have run before cells of a whole fixture can be computed.
 */
#include "lx_objects/carryovertables.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/pixturecontainer.h"
#include "lx_objects/pixturegroup.h"

#include "oldstreams.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "streams/streamcontainers.h"
#include "utils/bitvector.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

using Cells = QList<QPoint>;
constexpr quint32 FixtureId = 1;
constexpr quint32 ModelId = 0;

// Leaves elementId at its default, which is WholeFixture: roundTrip finds the placement under that
// key.
PixmatFixtureInfo wholeFixture(quint32 fixture, QPoint position, quint16 rotation = 0)
{
    PixmatFixtureInfo p;
    p.fixtureId = fixture;
    p.position = position;
    p.rotation = rotation;
    return p;
}

PixmatFixtureInfo singleElement(quint32 fixture, quint32 element, QPoint position)
{
    PixmatFixtureInfo p;
    p.fixtureId = fixture;
    p.elementId = element;
    p.position = position;
    return p;
}

// Returns the cells in the order of the map's keys, so the expected lists in the tests have to be
// written in that order too.
Cells cellsOf(const PixelMatrix::CellMap &map)
{
    Cells cells;
    for (const auto &cell : map)
        cells.append(cell.first);
    return cells;
}

// Lays out one pixture for the given version: the number exists from 68 on and the extra byte
// value from 198 on. Used on its own and inside both old container forms.
void writePixture(OutStream &out, quint16 v, quint32 number, qint16 model)
{
    out.writeOpeningTag(256, true);
    if (v >= 68)
        out << number;
    if (v >= 198)
        out << quint16(0x17);
    // The model goes out as 16 bits without sign, so -1 is stored as 65535 and has to come back as
    // -1.
    out << qint32(5) << qint32(6) << quint16(7) << quint16(model);
    out.writeClosingTag(256);
}

} // namespace

class tst_PixelMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void matrixValueGate_data();
    void matrixValueGate();
    void cellsOfARotatedFixture_data();
    void cellsOfARotatedFixture();
    void mapKeepsOutsideCellsApart();
    void growingTheGridBringsCellsInside();
    void shrinkingTheWidthKeepsRowsOutside();
    void flaggedElementsAndFilter();
    void removePlacement();
    void cloneCopiesTheMap();
    void rebuildAllMaps();
    void displayName_data();
    void displayName();
    void pixtureGates_data();
    void pixtureGates();
    void containerRoundTrip_data();
    void containerRoundTrip();
    void flatContainerForm();
    void legacyContainerForm();
    void damagedContainers_data();
    void damagedContainers();
    void addPixture();
    void fullContainer();
    void setCapacity();
    void pixtureGroupRoundTrip_data();
    void pixtureGroupRoundTrip();

private:
    // A fixture (id 1) of a type (id 0) with elements 100, 101, 102 at the given whole cells;
    // the element flags mark pixel-flagged elements.
    void addFixture(const Cells &cells, const QList<quint16> &flags = {});

    // Made anew by init for each test function and data row; -1 means there is none.
    int m_db = -1;
};

void tst_PixelMatrix::initTestCase()
{
    registerLxObjectClasses();
}

void tst_PixelMatrix::init()
{
    m_db = ImportedProjectDatabase::create();
}

// legacyContainerForm leaves a table parked in CarryOver, so the tables are cleared along with the
// database. The check for an existing database lets a test delete its own.
void tst_PixelMatrix::cleanup()
{
    CarryOver::clearAll();
    if (m_db >= 0 && Archive::databaseExists(m_db))
        Archive::deleteDatabase(m_db);
    m_db = -1;
}

void tst_PixelMatrix::addFixture(const Cells &cells, const QList<quint16> &flags)
{
    Archive::EditTransaction transaction(m_db);
    auto *model = new FixtureModel;
    // Drops the positions a new model starts with, so that position i belongs to element i.
    model->spec.elementPositions.clear();
    for (int i = 0; i < cells.size(); ++i) {
        // Positions are in units of 1/65536 cell, so cell 2 is stored as 131072.
        model->spec.elementPositions.emplace_back(cells[i].x() * 65536, cells[i].y() * 65536);
        FixtureModelElement element;
        // The flag list may be shorter than the cell list; the remaining elements get 0.
        element.flags = i < flags.size() ? flags[i] : 0;
        model->elements.push_back(element);
    }
    auto *fixture = new Fixture;
    fixture->fixtureModelId = ModelId;
    for (int i = 0; i < cells.size(); ++i) {
        // Element ids are 100 plus the index, while both fixture lists name the same ids in the
        // same order. No FixtureElement objects are added for them.
        fixture->elementIds.push_back(quint32(100 + i));
        fixture->positionElementIds.push_back(quint32(100 + i));
    }
    Archive::ObjectId modelId = ModelId, fixtureId = FixtureId;
    Archive::addObject(DraftelArray::FixtureModel, modelId, Archive::ObjectPtr<>(model), m_db);
    Archive::addObject(DraftelArray::Fixture, fixtureId, Archive::ObjectPtr<>(fixture), m_db);
    transaction.commit();
}

void tst_PixelMatrix::roundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_PixelMatrix::roundTrip()
{
    QFETCH(bool, binary);
    PixelMatrix m;
    m.name = QStringLiteral("Facade");
    m.number = 3;
    m.size = QSize(120, 8);
    m.matrixValue = 9;
    // Fixture 4 is placed once as a whole and once through its element 40. The key is the pair of
    // both ids, so the two placements do not replace each other.
    m.addPlacement(wholeFixture(4, QPoint(-2, 5), 270));
    m.addPlacement(singleElement(4, 40, QPoint(1, 1)));
    const auto loaded = OldStreams::roundTrip(m, binary);
    QCOMPARE(loaded->name, m.name);
    QCOMPARE(loaded->number, 3u);
    QCOMPARE(loaded->size, QSize(120, 8));
    QCOMPARE(loaded->matrixValue, 9u);
    QCOMPARE(int(loaded->placements().size()), 2);
    const PixmatFixtureInfo &whole = loaded->placements().at({4, PixmatFixtureInfo::WholeFixture});
    QCOMPARE(whole.position, QPoint(-2, 5));
    QCOMPARE(whole.rotation, quint16(270));
    // Computed cells are not part of the stored form: a loaded placement is marked dirty until
    // they are worked out.
    QVERIFY(whole.cellsDirty);
    // The cell map is not built by loading either. It still has its starting size of 50 by 50
    // although the matrix is 120 by 8, and it is empty.
    QCOMPARE(loaded->mapSize(), QSize(50, 50));
    QVERIFY(loaded->insideCells().empty());
}

void tst_PixelMatrix::matrixValueGate_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("25") << 25;
    QTest::newRow("26") << 26;
}

void tst_PixelMatrix::matrixValueGate()
{
    QFETCH(int, version);
    const auto m = readAt<PixelMatrix>(quint16(version), [&](OutStream &out) {
        out << QStringLiteral("M") << quint32(1) << QSize(10, 10);
        out.writeOpeningTag(9, true);
        // Announces two entries although both have the same key, so the loader must read both
        // records and still end with one placement.
        out << quint32(2);
        for (quint32 fixture : {5u, 5u}) { // the same key twice keeps one
            out.writeOpeningTag(178, true);
            out << fixture << quint32(0xFFFFFFFF) << QPoint(1, 2) << quint16(90);
            out.writeClosingTag(178);
        }
        out.writeClosingTag(9);
        if (version >= 26)
            out << quint32(12);
    });
    // Version 25 does not store the value, and the matrix then keeps its default of 4.
    QCOMPARE(m->matrixValue, version >= 26 ? 12u : 4u);
    QCOMPARE(int(m->placements().size()), 1);
}

void tst_PixelMatrix::cellsOfARotatedFixture_data()
{
    QTest::addColumn<Cells>("positions");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<Cells>("cells");
    // The fixture turns about the middle of its elements, not about its position. For the row at
    // (10, 4) the middle is (11, 4), so at 90 degrees the left cell, one to the left of it, moves
    // to one above it: (11, 3).
    const Cells row = {{0, 0}, {1, 0}, {2, 0}};
    const QPoint at(10, 4);
    QTest::newRow("row, 0") << row << at << 0 << Cells{{10, 4}, {11, 4}, {12, 4}};
    QTest::newRow("row, 90") << row << at << 90 << Cells{{11, 3}, {11, 4}, {11, 5}};
    QTest::newRow("row, 180") << row << at << 180 << Cells{{12, 4}, {11, 4}, {10, 4}};
    QTest::newRow("row, 270") << row << at << 270 << Cells{{11, 5}, {11, 4}, {11, 3}};
    QTest::newRow("row, 360") << row << at << 360 << Cells{{10, 4}, {11, 4}, {12, 4}};
    // At 45 degrees the outer cells lie about 0.7 off the middle in both directions, which rounds
    // to a full cell: (10, 3) and (12, 5).
    QTest::newRow("row, 45") << row << at << 45 << Cells{{10, 3}, {11, 4}, {12, 5}};
    // With an even number of cells the middle lies between them, at (10.5, 4.5). The first cell is
    // half a cell left and above and turns to half a cell right and above, which is (11, 4).
    const Cells square = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    QTest::newRow("square, 90") << square << at << 90 << Cells{{11, 4}, {11, 5}, {10, 4}, {10, 5}};
    // A damaged file may place a fixture at the end of the coordinate range.
    QTest::newRow("far out") << row << QPoint(INT_MAX - 1, 4) << 0
                             << Cells{{INT_MAX - 1, 4}, {INT_MAX, 4}, {INT_MAX, 4}};
}

void tst_PixelMatrix::cellsOfARotatedFixture()
{
    QFETCH(Cells, positions);
    QFETCH(QPoint, position);
    QFETCH(int, rotation);
    QFETCH(Cells, cells);
    addFixture(positions);
    PixmatFixtureInfo placement = wholeFixture(FixtureId, position, quint16(rotation));
    placement.computeCells(m_db);
    QVERIFY(!placement.cellsDirty);
    // The order counts, since entry i is the cell of element i. In the far-out row the third cell
    // would be INT_MAX + 1; it is held at INT_MAX and so shares a cell with the second element.
    QCOMPARE(placement.cells, cells);
}

void tst_PixelMatrix::mapKeepsOutsideCellsApart()
{
    addFixture({{0, 0}, {1, 0}, {2, 0}});
    PixelMatrix m;
    // The grid has columns 0 to 11, and the row placed at column 10 reaches 10, 11 and 12.
    m.size = QSize(12, 10);
    m.addPlacement(wholeFixture(FixtureId, QPoint(10, 4))); // the third cell lies outside
    // Fixture 7 is not in the database. A single element needs no fixture type to find its cell,
    // so it is mapped at its own position.
    m.addPlacement(singleElement(7, 700, QPoint(0, 0)));
    m.rebuildMap(m_db);
    QCOMPARE(cellsOf(m.insideCells()), (Cells{{0, 0}, {10, 4}, {11, 4}}));
    QCOMPARE(cellsOf(m.outsideCells()), (Cells{{12, 4}}));
    // Column 11 is the second cell of the row and therefore belongs to element 101.
    QCOMPARE(m.insideCells().at(QPoint(11, 4)), (QList<PixelMatrix::ElementRef>{{FixtureId, 101}}));
    bitvector mask;
    m.addElementsToMask(mask); // built for this size: no rebuild from the default database
    QVERIFY(mask.test(100) && mask.test(101) && mask.test(700));
    // Element 102 lies outside the grid and must not be in the mask.
    QVERIFY(!mask.test(102));
}

void tst_PixelMatrix::growingTheGridBringsCellsInside()
{
    addFixture({{0, 0}, {1, 0}, {2, 0}});
    PixelMatrix m;
    m.size = QSize(12, 10);
    m.addPlacement(wholeFixture(FixtureId, QPoint(10, 4)));
    m.rebuildMap(m_db);
    m.size = QSize(13, 10);
    // Gets no database: the cells already computed are sorted again by the new size. Column 12 now
    // fits a width of 13.
    m.resizeMap(m.size);
    QVERIFY(m.outsideCells().empty());
    QCOMPARE(cellsOf(m.insideCells()), (Cells{{10, 4}, {11, 4}, {12, 4}}));
    QCOMPARE(m.mapSize(), QSize(13, 10));
    // Width 11 ends at column 10, so column 11, which was inside from the start, moves out as
    // well.
    m.size = QSize(11, 10);
    m.resizeMap(m.size);
    QCOMPARE(cellsOf(m.outsideCells()), (Cells{{11, 4}, {12, 4}}));
}

void tst_PixelMatrix::shrinkingTheWidthKeepsRowsOutside()
{
    // A cell below the grid must stay outside when only the width grows.
    addFixture({{0, 0}});
    PixelMatrix m;
    // The cell (6, 8) lies beyond the grid in both directions.
    m.size = QSize(5, 5);
    m.addPlacement(wholeFixture(FixtureId, QPoint(6, 8)));
    m.rebuildMap(m_db);
    QCOMPARE(cellsOf(m.outsideCells()), (Cells{{6, 8}}));
    // Width 10 now covers column 6, but row 8 is still below a height of 5. Both directions have
    // to fit before a cell moves inside.
    m.resizeMap(QSize(10, 5));
    QCOMPARE(cellsOf(m.outsideCells()), (Cells{{6, 8}}));
    QVERIFY(m.insideCells().empty());
    // Height 9 covers row 8, so the cell finally comes in.
    m.resizeMap(QSize(10, 9));
    QCOMPARE(cellsOf(m.insideCells()), (Cells{{6, 8}}));
}

void tst_PixelMatrix::flaggedElementsAndFilter()
{
    // The third element carries another bit beside the flag and must still count, so the flag has
    // to be tested as a bit and not by comparing the whole value.
    addFixture({{0, 0}, {1, 0}, {2, 0}}, {PixelMatrix::FlaggedElement, 0, PixelMatrix::FlaggedElement | 1});
    PixelMatrix m;
    m.addPlacement(wholeFixture(FixtureId, QPoint(0, 0)));
    m.rebuildMap(m_db);
    QCOMPARE(m.flaggedCount(), 2);
    // The filter leaves out element 100, which takes away both its cell and its share of the
    // flagged count. The rebuild starts over rather than adding to the previous map.
    m.rebuildMap(m_db, [](quint32 element) { return element != 100; });
    QCOMPARE(m.flaggedCount(), 1);
    QCOMPARE(cellsOf(m.insideCells()), (Cells{{1, 0}, {2, 0}}));
}

void tst_PixelMatrix::removePlacement()
{
    addFixture({{0, 0}, {1, 0}}, {PixelMatrix::FlaggedElement, 0});
    PixelMatrix m;
    m.addPlacement(wholeFixture(FixtureId, QPoint(0, 0)));
    // Element 101 is now mapped twice: at (1, 0) through the whole fixture and at (0, 0) through
    // its own placement, where it meets element 100.
    m.addPlacement(singleElement(FixtureId, 101, QPoint(0, 0))); // shares a cell
    m.rebuildMap(m_db);
    QCOMPARE(m.flaggedCount(), 1);
    QCOMPARE(m.insideCells().at(QPoint(0, 0)).size(), 2);
    // Takes away the references of this placement alone. Cell (1, 0) becomes empty and disappears
    // from the map, while (0, 0) keeps the reference from the single placement.
    m.removePlacement(FixtureId, PixmatFixtureInfo::WholeFixture, m_db);
    // Element 100 was the flagged one, so the count has to follow the removal without a rebuild.
    QCOMPARE(m.flaggedCount(), 0);
    QCOMPARE(cellsOf(m.insideCells()), (Cells{{0, 0}}));
    QCOMPARE(m.insideCells().at(QPoint(0, 0)), (QList<PixelMatrix::ElementRef>{{FixtureId, 101}}));
    QCOMPARE(int(m.placements().size()), 1);
    m.removePlacement(FixtureId, 101, m_db);
    QVERIFY(m.insideCells().empty());
    QVERIFY(m.placements().empty());
    m.removePlacement(FixtureId, 101, m_db); // nothing left to remove
}

void tst_PixelMatrix::cloneCopiesTheMap()
{
    addFixture({{0, 0}});
    PixelMatrix m;
    m.addPlacement(wholeFixture(FixtureId, QPoint(3, 3)));
    m.rebuildMap(m_db);
    std::unique_ptr<PixelMatrix> copy(m.clone());
    // A copy is not yet stored in a database, so it must not carry an object id.
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QCOMPARE(cellsOf(copy->insideCells()), (Cells{{3, 3}}));
    // The copied placements are clean as well, so the copy can use its map without a rebuild.
    QVERIFY(!copy->placements().begin()->second.cellsDirty);
}

void tst_PixelMatrix::rebuildAllMaps()
{
    addFixture({{0, 0}, {1, 0}});
    {
        Archive::EditTransaction transaction(m_db);
        for (int i = 0; i < 2; ++i) {
            auto *m = new PixelMatrix;
            m->addPlacement(wholeFixture(FixtureId, QPoint(i, 0)));
            // NoObject asks for a free id. The two matrices get 0 and 1, and the lookup below
            // relies on that.
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(DraftelArray::PixelMatrix, id, Archive::ObjectPtr<>(m), m_db);
        }
        // Runs before the commit and must reach the matrices added in the same transaction.
        rebuildAllPixelMaps(m_db);
        transaction.commit();
    }
    const Archive::ObjectPtr<PixelMatrix> second = Archive::findObject(DraftelArray::PixelMatrix, 1, m_db);
    QCOMPARE(cellsOf(second->insideCells()), (Cells{{1, 0}, {2, 0}}));
}

void tst_PixelMatrix::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("usedDefault");
    // The default name is made from the matrix number 7, not from the object id 5.
    QTest::newRow("default") << "" << "Pixel Matrix 7" << true;
    QTest::newRow("own name") << "Canopy" << "Canopy" << false;
}

void tst_PixelMatrix::displayName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(bool, usedDefault);
    Archive::ObjectId id = 5;
    {
        Archive::EditTransaction transaction(m_db);
        auto *m = new PixelMatrix;
        m->name = name;
        m->number = 7;
        Archive::addObject(DraftelArray::PixelMatrix, id, Archive::ObjectPtr<>(m), m_db);
        transaction.commit();
    }
    // Starts as the opposite of the expected value, so the check fails if the function does not
    // write it.
    bool used = !usedDefault;
    QCOMPARE(pixelMatrixDisplayName(5, &used, m_db), expected);
    QCOMPARE(used, usedDefault);
    // An id without a matrix gives an empty name and leaves the flag alone: set to true here, it
    // must still be true at the end. The flag pointer may also be null.
    used = true;
    QCOMPARE(pixelMatrixDisplayName(6, &used, m_db), QString());
    QCOMPARE(pixelMatrixDisplayName(-1, nullptr, m_db), QString());
    QVERIFY(used);
}

void tst_PixelMatrix::pixtureGates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<int>("byte");
    QTest::newRow("67: no number") << 67 << 0u << 255;
    // Just the lower 24 bits are kept, so 0xAB123456 is read as 0x123456.
    QTest::newRow("68: number, 24 bits") << 68 << 0xAB123456u << 255;
    QTest::newRow("197: no byte") << 197 << 0x12u << 255;
    QTest::newRow("198: byte") << 198 << 0x12u << 0x17;
}

// Where a version does not store a field, the pixture must keep its default: number 0 below 68 and
// byte 255 below 198.
void tst_PixelMatrix::pixtureGates()
{
    QFETCH(int, version);
    QFETCH(quint32, number);
    QFETCH(int, byte);
    Pixture p;
    OldStreams::readValueAt(
        quint16(version), [&](OutStream &out) { writePixture(out, quint16(version), number, -1); },
        [&](InStream &in) { Archive::readRecord(in, p); });
    QCOMPARE(p.pixtureNumber, number & 0xFFFFFF);
    QCOMPARE(int(p.pixtureByte), byte);
    QCOMPARE(p.pixtureValueB, 6);
    QCOMPARE(p.fixtureModelId, qint16(-1));
}

void tst_PixelMatrix::containerRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_PixelMatrix::containerRoundTrip()
{
    QFETCH(bool, binary);
    PixtureContainer c;
    c.setCapacity(1000);
    Pixture p;
    p.pixtureNumber = 77;
    p.fixtureModelId = 3;
    FixtureModel model;
    model.elements.resize(4);
    QCOMPARE(c.addPixture(-1, p, &model), 0);
    // Blocks hold 10240 slots each, so index 10245 is slot 5 of block 1. The capacity of 1000 does
    // not stop addPixture from using it.
    QCOMPARE(c.addPixture(10245, p, &model), 10245);
    const auto loaded = OldStreams::roundTrip(c, binary);
    QCOMPARE(loaded->capacity(), 1000);
    // Each pixture counts the four elements of the model passed with it, so two of them make 8.
    QCOMPARE(loaded->elementTotal(), 8);
    QCOMPARE(loaded->pixtureCount(), 2);
    QVERIFY(loaded->pixtureAt(10245) == p);
    QVERIFY(loaded->isUsed(0));
    QVERIFY(!loaded->isUsed(1));
    QCOMPARE(loaded->block(1).highestSlot, qint16(5));
    std::unique_ptr<PixtureContainer> copy(c.clone());
    QVERIFY(copy->pixtureAt(0) == p);
}

void tst_PixelMatrix::flatContainerForm()
{
    const quint16 v = 150;
    const auto c = readAt<PixtureContainer>(v, [&](OutStream &out) {
        out << quint32(256000);
        // One block of 10240 plus six entries: the last index, 10245, falls into slot 5 of block
        // 1. The flat list must be split into blocks while it is read.
        const int count = 10246;
        out.writeOpeningTag(6, true);
        out << quint32(count);
        for (int i = 0; i < count; ++i)
            writePixture(out, v, quint32(i + 1), i == 3 || i == 10245 ? 2 : -1);
        out.writeClosingTag(6);
        // Set bits mean free slots, so the two used indices 3 and 10245 are cleared. Entries whose
        // bit stays set do not count as pixtures, although the list holds a record for them.
        bitvector free(count);
        free.set();
        free.reset(3);
        free.reset(10245);
        out.writeBitvector(free);
        // The stored element total is taken as it stands; this database has no model to count
        // from.
        out << quint32(12);
    });
    QCOMPARE(c->capacity(), 256000);
    QCOMPARE(c->block(0).used, qint16(1));
    QCOMPARE(c->block(1).used, qint16(1));
    QCOMPARE(c->block(0).highestSlot, qint16(3));
    QCOMPARE(c->block(1).highestSlot, qint16(5));
    QCOMPARE(c->pixtureAt(3).pixtureNumber, 4u);
    QCOMPARE(c->pixtureAt(10245).pixtureNumber, 10246u);
    QVERIFY(!c->isUsed(4));
    QCOMPARE(c->elementTotal(), 12);
}

void tst_PixelMatrix::legacyContainerForm()
{
    const quint16 v = 70;
    // At this version the container itself stays empty. Its table is parked in CarryOver under the
    // object id, 6 here, until the upgrade can turn it into pixtures.
    const auto c = readAt<PixtureContainer>(
        v,
        [&](OutStream &out) {
            out.writeOpeningTag(34, true);
            out << quint32(2);
            writePixture(out, v, 9, -1);
            writePixture(out, v, 10, 4);
            out.writeClosingTag(34);
            out.writeOpeningTag(254, true);
            bitvector numbers(16);
            out.writeBitvector(numbers);
            out << quint32(0) << quint32(1) << quint32(16);
            out.writeClosingTag(254);
            out << quint32(99); // dropped below 72
        },
        6);
    QCOMPARE(c->pixtureCount(), 0);
    QCOMPARE(c->elementTotal(), 0);
    const auto table = CarryOver::legacyPixtures().value(6);
    QVERIFY(table);
    // Two entries were stored, but the parked table has its full size, with the remaining entries
    // at their defaults.
    QCOMPARE(int(table->size()), PixtureContainer::LegacyTableSize);
    QCOMPARE((*table)[1].fixtureModelId, qint16(4));
    QCOMPARE((*table)[1].pixtureNumber, 10u);
    QVERIFY((*table)[2] == Pixture());
}

void tst_PixelMatrix::damagedContainers_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("damage");
    QTest::newRow("legacy table beyond 256000") << 70 << 0;
    QTest::newRow("block used beyond 10240") << 275 << 1;
    QTest::newRow("block vector beyond 10240") << 275 << 2;
    QTest::newRow("block bit set beyond 10240") << 275 << 3;
    QTest::newRow("highest slot beyond the block") << 275 << 4;
    QTest::newRow("flat vector beyond 512000") << 150 << 5;
}

// Each row breaks one bound and expects the same stream error. The data before the broken value
// has to be valid for its version, or the read would fail for another reason.
void tst_PixelMatrix::damagedContainers()
{
    QFETCH(int, version);
    QFETCH(int, damage);
    const quint16 v = quint16(version);
    // Counts are stored without the entries they announce: the bound must be checked first.
    const auto fields = [&](OutStream &out) {
        // From version 72 on the container starts with its capacity.
        if (v >= 72)
            out << quint32(0);
        // Cases 0, 1, 2 and 5 stop right after a count that is one too high. The others fall
        // through to a complete container in which a single later value is wrong.
        switch (damage) {
        case 0:
            out.writeOpeningTag(34, true);
            out << quint32(256001);
            return;
        case 1:
            out << quint16(10241);
            return;
        case 2:
            out << quint16(1);
            out.writeOpeningTag(6, true);
            out << quint32(10241);
            return;
        case 5:
            out.writeOpeningTag(6, true);
            out << quint32(512001);
            return;
        default:
            break;
        }
        out << quint16(1);
        out.writeOpeningTag(6, true);
        out << quint32(1);
        writePixture(out, v, 1, 1);
        out.writeClosingTag(6);
        // A block has 10240 slots, so a bit list of 10241 is one too long. The highest slot may be
        // at most 10239, which is why 10240 is refused in the next value.
        out.writeBitvector(bitvector(damage == 3 ? 10241 : 10240));
        out << qint16(damage == 4 ? 10240 : 0);
        // The container has 50 blocks. The other 49 are empty, and an empty block is stored as its
        // used count alone.
        for (int b = 1; b < 50; ++b)
            out << quint16(0);
        out << quint32(0);
    };
    // Enough bytes behind the damage that only the bound can refuse it.
    const auto padded = [&](OutStream &out) {
        fields(out);
        out.writeRaw(QByteArray(600000, '\0').constData(), 600000);
    };
    const QString error = OldStreams::streamError([&] { readAt<PixtureContainer>(v, padded); });
    QCOMPARE(error, QStringLiteral("Error reading from file"));
}

void tst_PixelMatrix::addPixture()
{
    PixtureContainer c;
    Pixture p;
    QCOMPARE(c.addPixture(5, p, nullptr), 5);
    // With -1 the first free index is taken: 0 and then 1, although 5 is already in use.
    QCOMPARE(c.addPixture(-1, p, nullptr), 0);
    QCOMPARE(c.addPixture(-1, p, nullptr), 1);
    QCOMPARE(c.addPixture(5, p, nullptr), -1); // taken
    // Valid indices end one below MaxPixtures, and -1 is the one negative value with a meaning.
    // Refused calls return -1 and leave the count unchanged.
    QCOMPARE(c.addPixture(PixtureContainer::MaxPixtures, p, nullptr), -1);
    QCOMPARE(c.addPixture(-2, p, nullptr), -1);
    QCOMPARE(c.pixtureCount(), 3);
    QCOMPARE(c.block(0).highestSlot, qint16(5));
    // Without a model a pixture adds no elements to the total.
    QCOMPARE(c.elementTotal(), 0);
}

void tst_PixelMatrix::fullContainer()
{
    PixtureContainer c;
    Pixture p;
    for (int i = 0; i < PixtureContainer::MaxPixtures; ++i) {
        // Indices must come out in rising order without gaps, also across the borders between
        // blocks.
        if (c.addPixture(-1, p, nullptr) != i)
            QFAIL("a pixture did not get the next index");
    }
    // With each slot taken, asking for a free index is refused like any other bad call.
    QCOMPARE(c.addPixture(-1, p, nullptr), -1);
    QCOMPARE(c.pixtureCount(), PixtureContainer::MaxPixtures);
}

void tst_PixelMatrix::setCapacity()
{
    PixtureContainer c;
    FixtureModel model;
    model.elements.resize(2);
    for (int i = 0; i < 3; ++i)
        c.addPixture(-1, Pixture(), &model);
    // The three pixtures at indices 0 to 2 just fit, so nothing is lost.
    c.setCapacity(3);
    QCOMPARE(c.capacity(), 3);
    QCOMPARE(c.pixtureCount(), 3);
    QCOMPARE(c.elementTotal(), 6);
    // A capacity too small for the contents empties the whole container, not just the pixture that
    // no longer fits. The element total and the highest slot are reset too, and the slots of the
    // block are released.
    c.setCapacity(2);
    QCOMPARE(c.capacity(), 2);
    QCOMPARE(c.pixtureCount(), 0);
    QCOMPARE(c.elementTotal(), 0);
    QCOMPARE(c.block(0).highestSlot, qint16(-1));
    QVERIFY(c.block(0).slots.empty());
}

void tst_PixelMatrix::pixtureGroupRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_PixelMatrix::pixtureGroupRoundTrip()
{
    QFETCH(bool, binary);
    PixtureGroup g;
    g.groupValue = 1;
    g.name = QStringLiteral("Ring");
    g.groupRef = 0xFFFFFFFF;
    // The indices lie in the first block, in the second and at the very end of a container: 50
    // blocks of 10240 slots make 511999 the last index.
    g.pixtureIndices = {0, 10245, 511999};
    const auto loaded = OldStreams::roundTrip(g, binary);
    QCOMPARE(loaded->name, g.name);
    QCOMPARE(loaded->groupRef, g.groupRef);
    QVERIFY(loaded->pixtureIndices == g.pixtureIndices);
}

QTEST_GUILESS_MAIN(tst_PixelMatrix)
#include "tst_pixelmatrix.moc"

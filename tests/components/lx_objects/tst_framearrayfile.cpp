/*
 * Tests the files that hold scaled colour frames: a master with every cell of a pixel map, and
 * per-controller copies with just the cells that a controller outputs. FrameArrayWriter::create()
 * looks up a value range for each cell in the project database, and setPixel() then scales colours
 * into the master. writeControllerFrameArray() later picks cells out of that master using an
 * element mask. Each test runs on its own small project and temporary folder, made by init() and
 * removed by cleanup(). Expected files are compared byte for byte, so the header and pixel layout
 * are fixed here too.
 */
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/framearrayfile.h"
#include "lx_objects/framearraywriter.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/mappedfile.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "utils/bitvector.h"

#include "filetesthelpers.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QUuid Content(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
// Also the name of the subfolder that receives this controller's copy.
constexpr qint32 ControllerId = 7;

// One colour-mixing model element whose functions 1, 2 and 3 have a first range each.
struct Range
{
    // Without inversion an input of 0 becomes low and 255 becomes high; with it the two ends
    // change places.
    quint16 low;
    quint16 high;
    bool inverted;
};

// The three functions share one range, so equal inputs give three equal output bytes. The second
// range, 1 to 2, would show in the results at once if it were used, as the tests expect values
// from 10 to 200.
FixtureModelElement colourElement(const Range &range, quint16 flags = 0x0001)
{
    FixtureModelElement element;
    element.flags = flags;
    for (quint32 function = 1; function <= 3; ++function) {
        ParamRange first;
        first.low = range.low;
        first.high = range.high;
        first.flags = range.inverted ? ParamRange::Inverted : 0;
        ParamRange second; // only the first range counts
        second.low = 1;
        second.high = 2;
        element.parameters[function].ranges = {first, second};
    }
    return element;
}

// Builds the 12 bytes that start every frame array file: four fixed bytes, then width and height
// with four bytes each.
QByteArray header(quint32 width, quint32 height)
{
    QByteArray bytes = QByteArray::fromHex("5a556966");
    for (quint32 value : {width, height}) {
        // The highest byte comes first, so a width of 0x0102 is written as 00 00 01 02 on any
        // platform.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xFF));
    }
    return bytes;
}

// Lays the cells out in a single row, with the list index as x. For example {{10}, {11, 20}} puts
// element 10 at (0, 0) and elements 11 and 20, in that order, at (1, 0). The order matters because
// the first usable element decides a cell's range.
PixelMatrix::CellMap cellMap(const QList<QList<quint32>> &cells)
{
    PixelMatrix::CellMap map;
    int x = 0;
    for (const QList<quint32> &elements : cells) {
        QList<PixelMatrix::ElementRef> refs;
        for (quint32 element : elements)
            refs.append({0, element});
        map[QPoint(x++, 0)] = refs;
    }
    return map;
}

bitvector maskOf(const QList<quint32> &elements)
{
    // The mask is longer than the supported number of output bits, so a test can set an element
    // beyond that limit and check that it is ignored.
    bitvector mask(FrameArrayFiles::OutputMaskBits + 100);
    for (quint32 element : elements)
        mask.set(element);
    return mask;
}

} // namespace

// The database number and the folder belong to a single test or data row. QtTest calls cleanup()
// after a failed check as well, so one failure leaves nothing behind for the next test.
class tst_FrameArrayFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void emptyMapGivesTheHeaderAlone();
    void widestFileAtHeightOne();
    void sizeArithmeticDoesNotWrap();
    void scaling_data();
    void scaling();
    void cellsAndFramesOutsideWriteNothing();
    void firstQualifyingElementDecides_data();
    void firstQualifyingElementDecides();
    void secondCreateIsRefused();
    void existingMasterGivesZeroAndCopies();
    void controllerCopyHoldsItsCells();
    void controllerWithoutCellsGetsWidthZero();
    void existingCopyIsLeftAlone();
    void damagedMasterGivesNoCopy_data();
    void damagedMasterGivesNoCopy();
    void removeDeletesTheMasterOnly();

private:
    // Fixture 0 (model 0) with elements 10, 11, 12 at positions 0, 1, 2, and fixture 1 without a
    // model holding element 20. Model elements: 0 ascending, 1 inverted, 2 without colour mixing.
    void addProject();
    // The trailing slash is part of the value, as the subfolder name is appended to it directly.
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
    QString masterPath() const { return frameArrayFileName(folder(), Content); }
    // The copy has the same file name as the master and differs only in its folder.
    QString copyPath() const
    {
        return frameArrayFileName(folder() + QString::number(ControllerId) + QLatin1Char('/'), Content);
    }
    // Writes a master of three cells and two frames: cell c of frame f holds c*16+f*4+{0,1,2}.
    void writeRawMaster(quint32 width = 3, quint32 height = 2, int extraBytes = 0);

    // -1 means that no database is open; cleanup() relies on it if init() did not get that far.
    int m_db = -1;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FrameArrayFile::initTestCase()
{
    registerLxObjectClasses();
}

void tst_FrameArrayFile::init()
{
    m_db = ImportedProjectDatabase::create();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The controller's subfolder is made up front, so the copy tests start with a folder that
    // exists and is empty.
    QVERIFY(QDir(m_dir->path()).mkdir(QString::number(ControllerId)));
    addProject();
}

void tst_FrameArrayFile::cleanup()
{
    if (m_db >= 0 && Archive::databaseExists(m_db))
        Archive::deleteDatabase(m_db);
    m_db = -1;
    m_dir.reset();
}

// Builds the smallest project that covers each way of resolving an element: element to fixture,
// fixture to model, then position to model element. Some of the links lead nowhere on purpose. The
// raw pointers are handed over to Archive::ObjectPtr and must not be deleted here.
void tst_FrameArrayFile::addProject()
{
    Archive::EditTransaction transaction(m_db);
    auto *model = new FixtureModel;
    // The place in this vector is what elementNumber refers to. Flags 0x0001 and 0x0004 both make
    // an element usable for colour, while 0x0002 does not.
    model->elements.push_back(colourElement({10, 200, false}));
    model->elements.push_back(colourElement({10, 200, true}, 0x0004));
    model->elements.push_back(colourElement({10, 200, false}, 0x0002));
    Archive::ObjectId modelId = 0;
    Archive::addObject(DraftelArray::FixtureModel, modelId, Archive::ObjectPtr<>(model), m_db);

    auto *fixture = new Fixture;
    fixture->fixtureModelId = 0;
    Archive::ObjectId fixtureId = 0;
    Archive::addObject(DraftelArray::Fixture, fixtureId, Archive::ObjectPtr<>(fixture), m_db);
    auto *orphan = new Fixture;
    // No model 5 is ever added, so this fixture is found but its model is not.
    orphan->fixtureModelId = 5;
    Archive::ObjectId orphanId = 1;
    Archive::addObject(DraftelArray::Fixture, orphanId, Archive::ObjectPtr<>(orphan), m_db);

    const auto addElement = [&](Archive::ObjectId id, quint32 fixtureOf, quint16 position) {
        auto *element = new FixtureElement;
        element->fixtureId = fixtureOf;
        element->elementNumber = position;
        Archive::addObject(DraftelArray::FixtureElement, id, Archive::ObjectPtr<>(element), m_db);
    };
    addElement(10, 0, 0);
    addElement(11, 0, 1);
    addElement(12, 0, 2);
    addElement(13, 0, 9); // no model element at this position
    addElement(14, 3, 0); // no such fixture
    addElement(20, 1, 0); // fixture without its model
    transaction.commit();
}

// Writes the master by hand, without scaling, so each byte tells where it came from. Frames follow
// one another and each holds all its cells: cell 2 of frame 1 has 2 * 16 + 1 * 4 = 36, giving the
// bytes 24 25 26 in hex.
void tst_FrameArrayFile::writeRawMaster(quint32 width, quint32 height, int extraBytes)
{
    QByteArray bytes = header(width, height);
    for (quint32 f = 0; f < height; ++f) {
        for (quint32 c = 0; c < width; ++c) {
            for (int k = 0; k < 3; ++k)
                bytes.append(char(c * 16 + f * 4 + quint32(k)));
        }
    }
    bytes.append(QByteArray(extraBytes, '\x55'));
    FileTest::writeFile(masterPath(), bytes);
}

void tst_FrameArrayFile::emptyMapGivesTheHeaderAlone()
{
    {
        // The writer lives in an inner scope here and in other tests, so its view of the file is
        // closed before the file is read.
        FrameArrayWriter writer;
        QCOMPARE(writer.create(folder(), Content, PixelMatrix::CellMap(), 1, m_db), 1);
    }
    // Width 0 and height 1 are still a valid file of 12 bytes; no pixel data follows.
    QCOMPARE(FileTest::readFile(masterPath()).toHex(), QByteArray("5a55696600000000" "00000001"));
    QCOMPARE(QFileInfo(masterPath()).fileName(), Content.toString() + QStringLiteral(".fa"));
}

void tst_FrameArrayFile::widestFileAtHeightOne()
{
    // The division rounds down, so this is the largest cell count whose three bytes each still fit
    // behind the header. One cell more would pass the size limit.
    const quint32 widest = quint32((MappedFile::MaximumSize - MappedFile::HeaderSize) / 3);
    {
        FrameArrayWriter refused;
        // The refusal has to come before anything is created: the writer holds no file and none
        // appears on disk.
        QCOMPARE(createFrameArrayFile(folder(), Content, widest + 1, 1, refused), -1);
        QVERIFY(!refused.holdsFile());
    }
    QVERIFY(!QFile::exists(masterPath()));
    {
        FrameArrayWriter writer;
        QCOMPARE(createFrameArrayFile(folder(), Content, widest, 1, writer), 1);
        QVERIFY(writer.holdsFile());
    }
    QFile file(masterPath());
    QCOMPARE(file.size(), qint64(widest) * 3 + 12);
    QVERIFY(file.size() <= MappedFile::MaximumSize);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(12), header(widest, 1));
    file.close();
    QVERIFY(file.remove());
}

void tst_FrameArrayFile::sizeArithmeticDoesNotWrap()
{
    // (w × h + 4) × 3 wraps in 64 bits to 5 for this pair; it must be refused, not made tiny.
    const quint32 width = 0x926f554bu;
    const quint32 height = 0x952e6319u;
    // Adding 4 before multiplying by 3 accounts for the 12 header bytes. The product of the two
    // sides still fits in 64 bits and only the multiplication by 3 overflows. A size of 5 would
    // pass a simple upper limit, so the overflow must be caught earlier.
    QCOMPARE(((quint64(width) * height + 4) * 3), quint64(5));
    QCOMPARE(MappedFile::fileSize(width, height), qint64(-1));
    FrameArrayWriter writer;
    QCOMPARE(createFrameArrayFile(folder(), Content, width, height, writer), -1);
    QVERIFY(!QFile::exists(masterPath()));
}

void tst_FrameArrayFile::scaling_data()
{
    QTest::addColumn<quint32>("element");
    QTest::addColumn<quint8>("value");
    QTest::addColumn<quint8>("expected");
    QTest::newRow("0 gives the minimum") << 10u << quint8(0) << quint8(10);
    QTest::newRow("255 gives the maximum") << 10u << quint8(255) << quint8(200);
    // 10 + 190 * 128 / 255 is about 105.4, which is stored as 105.
    QTest::newRow("midway rounds") << 10u << quint8(128) << quint8(105);
    QTest::newRow("inverted: 0 gives the maximum") << 11u << quint8(0) << quint8(200);
    QTest::newRow("inverted: 255 gives the minimum") << 11u << quint8(255) << quint8(10);
}

void tst_FrameArrayFile::scaling()
{
    QFETCH(quint32, element);
    QFETCH(quint8, value);
    QFETCH(quint8, expected);
    {
        FrameArrayWriter writer;
        QCOMPARE(writer.create(folder(), Content, cellMap({{element}}), 1, m_db), 1);
        writer.setPixel(0, 0, value, value, value);
    }
    // The first 12 bytes are the header; the single pixel after it has three equal bytes, because
    // its channels share both range and input.
    QCOMPARE(FileTest::readFile(masterPath()).mid(12), QByteArray(3, char(expected)));
}

// A pixel outside the file must be dropped, not written to some other place. Without a check on x,
// cell 2 of frame 0 would land on cell 0 of frame 1, at byte (0 * 2 + 2) * 3 = 6 of the data.
void tst_FrameArrayFile::cellsAndFramesOutsideWriteNothing()
{
    {
        FrameArrayWriter writer;
        QCOMPARE(writer.create(folder(), Content, cellMap({{10}, {10}}), 2, m_db), 1);
        writer.setPixel(2, 0, 255, 255, 255);
        writer.setPixel(0, 2, 255, 255, 255);
        // This is 0xFFFFFFFF, a value at which careless offset arithmetic could wrap back into the
        // file.
        writer.setPixel(quint32(-1), 0, 255, 255, 255);
        writer.setPixel(1, 1, 255, 0, 255);
    }
    // Pixel (1, 1) starts at data byte (1 * 2 + 1) * 3 = 9. Its inputs 255, 0, 255 become 200, 10,
    // 200, or c8 0a c8. The nine bytes before it stay 0, which is below the minimum of 10, so
    // untouched pixels are not scaled.
    const QByteArray expected = header(2, 2) + QByteArray(9, '\0') + QByteArray::fromHex("c80ac8");
    QCOMPARE(FileTest::readFile(masterPath()).toHex(), expected.toHex());
}

// Elements are tried in list order. One whose fixture, model or model element cannot be found is
// passed over, as is one without colour mixing. Element 11 is the inverted one, so the inverted
// column tells which element was chosen.
void tst_FrameArrayFile::firstQualifyingElementDecides_data()
{
    QTest::addColumn<QList<quint32>>("elements");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("inverted");
    QTest::newRow("one element") << QList<quint32>{10} << true << false;
    QTest::newRow("the first of two decides") << QList<quint32>{11, 10} << true << true;
    QTest::newRow("no colour mixing: the next decides") << QList<quint32>{12, 11} << true << true;
    QTest::newRow("no colour mixing alone") << QList<quint32>{12} << false << false;
    QTest::newRow("missing element left out") << QList<quint32>{99, 10} << true << false;
    QTest::newRow("missing fixture left out") << QList<quint32>{14, 11} << true << true;
    QTest::newRow("missing model left out") << QList<quint32>{20, 11} << true << true;
    QTest::newRow("missing model element left out") << QList<quint32>{13, 11} << true << true;
    QTest::newRow("nothing qualifies") << QList<quint32>{99, 14, 20, 13} << false << false;
}

void tst_FrameArrayFile::firstQualifyingElementDecides()
{
    QFETCH(QList<quint32>, elements);
    QFETCH(bool, set);
    QFETCH(bool, inverted);
    FrameArrayWriter writer;
    QCOMPARE(writer.create(folder(), Content, cellMap({elements}), 1, m_db), 1);
    // There is one range per cell, also when no element qualifies; such a range merely lacks the
    // IsSet flag.
    QCOMPARE(int(writer.ranges().size()), 1);
    const ChannelRange &range = writer.ranges().front();
    QCOMPARE(bool(range.flags & ChannelRange::IsSet), set);
    QCOMPARE(bool(range.flags & ChannelRange::invertBit(2)), inverted);
    if (set) {
        // The model gives all three channels the same limits, so checking one channel is enough.
        QCOMPARE(range.minimum[1], quint16(10));
        QCOMPARE(range.maximum[1], quint16(200));
    }
}

// A writer serves one file for its lifetime. The second call must neither create a file nor
// disturb the state of the first.
void tst_FrameArrayFile::secondCreateIsRefused()
{
    FrameArrayWriter writer;
    QCOMPARE(writer.create(folder(), Content, cellMap({{10}}), 1, m_db), 1);
    const QUuid other = QUuid::createUuid();
    QCOMPARE(writer.create(folder(), other, cellMap({{10}, {10}}), 1, m_db), -1);
    QVERIFY(!QFile::exists(frameArrayFileName(folder(), other)));
    writer.setPixel(0, 0, 255, 255, 255);
    // The refused map has two cells, so a size of 2 would mean that its ranges had replaced the
    // first ones.
    QCOMPARE(int(writer.ranges().size()), 1);
}

void tst_FrameArrayFile::existingMasterGivesZeroAndCopies()
{
    writeRawMaster();
    const QByteArray before = FileTest::readFile(masterPath());
    {
        FrameArrayWriter writer;
        // The result 0 tells an existing master from a new one (1) and a refusal (-1). The writer
        // then holds no file, so the setPixel() below must change nothing.
        QCOMPARE(writer.create(folder(), Content, cellMap({{10}, {11}, {12}}), 2, m_db), 0);
        QVERIFY(!writer.holdsFile());
        writer.setPixel(0, 0, 255, 255, 255);
    }
    QCOMPARE(FileTest::readFile(masterPath()), before);
    QVERIFY(writeControllerFrameArray(folder(), Content, ControllerId, cellMap({{10}, {11}, {12}}), maskOf({12})));
    // Only cell 2 holds element 12, so the copy is one cell wide: 20 21 22 from frame 0 and 24 25
    // 26 from frame 1.
    QCOMPARE(FileTest::readFile(copyPath()).toHex(), (header(1, 2) + QByteArray::fromHex("202122242526")).toHex());
}

void tst_FrameArrayFile::controllerCopyHoldsItsCells()
{
    // Cell 1 is chosen through its second element, 20, although element 11 decides its range. Cell
    // 3 is left out because 60010 lies beyond the output mask limit, and cell 2 because 12 is not
    // in the mask.
    const PixelMatrix::CellMap cells = cellMap({{10}, {11, 20}, {12}, {60010}});
    FrameArrayWriter writer;
    QCOMPARE(writer.create(folder(), Content, cells, 2, m_db), 1);
    writer.setPixel(0, 0, 0, 0, 0);
    writer.setPixel(1, 1, 0, 0, 0);
    // The copy reads the master through its own mapping while the writer's view is open.
    QVERIFY(writeControllerFrameArray(folder(), Content, ControllerId, cells, maskOf({20, 10, 60010})));
    const QByteArray copy = FileTest::readFile(copyPath());
    // In frame 0 only cell 0 was set, and input 0 gives its minimum 0a. In frame 1 only cell 1 was
    // set, and as element 11 is inverted, input 0 gives the maximum c8. The other pixels are still
    // 0.
    QCOMPARE(copy.toHex(), (header(2, 2) + QByteArray::fromHex("0a0a0a000000" "000000c8c8c8")).toHex());
}

void tst_FrameArrayFile::controllerWithoutCellsGetsWidthZero()
{
    const PixelMatrix::CellMap cells = cellMap({{10}, {11}});
    FrameArrayWriter writer;
    QCOMPARE(writer.create(folder(), Content, cells, 5, m_db), 1);
    // An empty mask is no error: the call succeeds and the copy keeps the master's height of 5
    // with a width of 0.
    QVERIFY(writeControllerFrameArray(folder(), Content, ControllerId, cells, bitvector()));
    QCOMPARE(FileTest::readFile(copyPath()).toHex(), header(0, 5).toHex());
}

// An existing copy counts as success whatever it contains. Getting a new copy therefore requires
// removing the old one first.
void tst_FrameArrayFile::existingCopyIsLeftAlone()
{
    writeRawMaster();
    FileTest::writeFile(copyPath(), QByteArrayLiteral("kept"));
    QVERIFY(writeControllerFrameArray(folder(), Content, ControllerId, cellMap({{10}, {11}, {12}}), maskOf({10})));
    QCOMPARE(FileTest::readFile(copyPath()), QByteArrayLiteral("kept"));
}

void tst_FrameArrayFile::damagedMasterGivesNoCopy_data()
{
    QTest::addColumn<QByteArray>("master");
    QTest::addColumn<int>("cellCount");
    // An intact master of 3 cells and 2 frames has 3 * 2 * 3 = 18 data bytes. The rows below each
    // break one thing about it or pair it with a cell map of another size.
    QByteArray good = header(3, 2) + QByteArray(18, '\x11');
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    // An empty array stands for no file at all; the test then skips writing the master.
    QTest::newRow("missing master") << QByteArray() << 3;
    QTest::newRow("shorter than the header") << QByteArray::fromHex("5a5569660000") << 3;
    QTest::newRow("without the magic") << wrongMagic << 3;
    QTest::newRow("one byte short") << good.left(good.size() - 1) << 3;
    QTest::newRow("one byte long") << good + '\0' << 3;
    QTest::newRow("height beyond the data") << header(3, 0x7FFFFFFF) + QByteArray(18, '\x11') << 3;
    // Three times the product of these sides does not fit in 64 bits, so the size check must not
    // depend on plain multiplication.
    QTest::newRow("width beyond the data") << header(0xFFFFFFFF, 0xFFFFFFFF) + QByteArray(18, '\x11') << 3;
    // The file itself is intact here, but its 3 cells do not match the map, so cell positions
    // could not be carried over.
    QTest::newRow("narrower than the cell map") << good << 4;
    QTest::newRow("wider than the cell map") << good << 2;
}

void tst_FrameArrayFile::damagedMasterGivesNoCopy()
{
    QFETCH(QByteArray, master);
    QFETCH(int, cellCount);
    if (!master.isEmpty())
        FileTest::writeFile(masterPath(), master);
    // Every cell holds an element from the mask, so an accepted master would leave a copy behind
    // for the last check to find.
    QList<QList<quint32>> cells;
    for (int i = 0; i < cellCount; ++i)
        cells.append({10});
    QVERIFY(!writeControllerFrameArray(folder(), Content, ControllerId, cellMap(cells), maskOf({10})));
    QVERIFY(!QFile::exists(copyPath()));
}

void tst_FrameArrayFile::removeDeletesTheMasterOnly()
{
    writeRawMaster();
    QVERIFY(writeControllerFrameArray(folder(), Content, ControllerId, cellMap({{10}, {11}, {12}}), maskOf({10})));
    removeFrameArrayFile(folder(), Content);
    QVERIFY(!QFile::exists(masterPath()));
    QVERIFY(QFile::exists(copyPath()));
    removeFrameArrayFile(folder(), Content); // a missing file is no error
    // Removal works on the folder it is given. A copy disappears only through a call of its own
    // with the controller's folder.
    removeFrameArrayFile(folder() + QString::number(ControllerId) + QLatin1Char('/'), Content);
    QVERIFY(!QFile::exists(copyPath()));
}

QTEST_GUILESS_MAIN(tst_FrameArrayFile)
#include "tst_framearrayfile.moc"

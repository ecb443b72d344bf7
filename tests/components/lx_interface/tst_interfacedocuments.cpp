/*
 * Checks the configuration and page documents and the template record for new ones. Old layouts
 * are written field by field for a chosen stream version and loaded through readAt, with the
 * checks aimed at the fields that follow a version-dependent part, since those go wrong first when
 * too much or too little is read. Current layouts are tested by saving and loading, and by
 * comparing the end of the saved bytes with an expected tail. Further tests cover defaults, font
 * slots, serial numbers and render dispatch on objects in memory.
 */
#include "lx_interface/interfaceconfiguration.h"
#include "lx_interface/interfacepage.h"
#include "lx_interface/interfaceregistry.h"
#include "lx_interface/interfacerenderer.h"
#include "lx_interface/newinterfacedata.h"

#include "../lx_objects/oldstreams.h"

#include "streams/registry.h"
#include "streams/streamcontainers.h"

#include <QtTest>

using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// Records which operation a render call reached.
class RecordingRenderer : public InterfaceRenderer
{
public:
    void renderConfiguration(InterfaceConfiguration &) override { calls << QStringLiteral("configuration"); }
    void renderPage(InterfacePage &) override { calls << QStringLiteral("page"); }
    void renderButton(InterfaceButton &) override { calls << QStringLiteral("button"); }
    void renderSlider(InterfaceSlider &) override { calls << QStringLiteral("slider"); }
    void renderColourPicker(InterfaceColourPicker &) override { calls << QStringLiteral("picker"); }
    void renderKeypad(InterfaceKeypad &) override { calls << QStringLiteral("keypad"); }
    void renderLabel(InterfaceLabel &) override { calls << QStringLiteral("label"); }
    void renderClock(InterfaceClock &) override { calls << QStringLiteral("clock"); }
    void renderPageSwitcher(InterfacePageSwitcher &) override { calls << QStringLiteral("switcher"); }

    // Names are appended in call order, so one comparison checks which operations ran, how often
    // and in what order.
    QStringList calls;
};

// A document in the layout of the stream's version; the header's font part is written by the
// caller's function.
void writeConfiguration(OutStream &out, quint8 orientation, const std::function<void(OutStream &)> &fonts)
{
    // The version is taken from the stream itself, so the layout can't disagree with the version
    // the reader is told.
    const quint16 v = out.version();
    out.writeOpeningTag(InterfaceConfigurationHeader::TypeCode, true);
    // The header holds the orientation but no size; the loaded size has to be derived from the
    // orientation.
    out << QStringLiteral("Panel") << orientation;
    fonts(out);
    out.writeClosingTag(InterfaceConfigurationHeader::TypeCode);
    out << quint32(1) << quint32(2);
    out.writeOpeningTag(Archive::StreamCode::Vector, true);
    // A container is its element count followed by the elements, between its own tags: two page
    // ids, 10 and 11, here, and one switcher id, 4, in the set below.
    out << quint32(2) << quint32(10) << quint32(11);
    out.writeClosingTag(Archive::StreamCode::Vector);
    out.writeOpeningTag(Archive::StreamCode::Set, true);
    out << quint32(1) << quint32(4);
    out.writeClosingTag(Archive::StreamCode::Set);
    out << quint32(3);
    // Versions below 24 have an extra counted list between setting3 and text1. The reader must
    // step over its three entries of byte, number and byte to find the text.
    if (v < 24) {
        out << quint16(3);
        for (int i = 0; i < 3; ++i)
            out << quint8(i) << quint32(i) << quint8(i);
    }
    // These load into text1, setting4 and setting5. The -5 shows that the last one is read as
    // signed.
    out << QStringLiteral("text") << quint8(7) << qint32(-5);
    if (v >= 30)
        out << true;
}

// The font part has three forms: a text up to version 101, one id up to 119 with 0xFFFFFFFF for no
// font, and from 120 a counted map, empty here. The limits must match those in fontForms.
const auto noFonts = [](OutStream &out) {
    if (out.version() <= 101)
        out << QStringLiteral("old font");
    else if (out.version() <= 119)
        out << quint32(0xFFFFFFFF);
    else
        out << quint8(0);
};

} // namespace

class tst_InterfaceDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void defaults();
    void roundTrips_data();
    void roundTrips();
    void orientation_data();
    void orientation();
    void fontForms_data();
    void fontForms();
    void obsoleteListAndFlag_data();
    void obsoleteListAndFlag();
    void fontOperations();
    void serials();
    void pageNumberGate_data();
    void pageNumberGate();
    void renderDispatch();
    void templates();
};

// Registration precedes the other slots, as defaults looks up factories by type code.
void tst_InterfaceDocuments::initTestCase()
{
    registerInterfaceClasses();
}

void tst_InterfaceDocuments::defaults()
{
    const InterfaceConfiguration configuration;
    QCOMPARE(configuration.header.orientation, 1);
    // A new configuration has an orientation but no valid size yet. The size appears on loading,
    // as roundTrips shows.
    QVERIFY(!configuration.header.size.isValid());
    QCOMPARE(configuration.setting2, 0xFFFFFFFFu);
    QCOMPARE(configuration.setting4, 3);
    const InterfacePage page;
    QCOMPARE(page.setting4, 2);
    // Default gradients share one set of data, so a new page doesn't carry a copy of its own.
    QVERIFY(page.backgroundGradient.isSharedWith(Gradient()));
    QCOMPARE(NewInterfaceData().pages.size(), size_t(1));
    // These codes are only checked for a factory, while 136 and 145 below are also created and
    // asked for their type.
    for (quint32 code : {135u, 144u, 271u, 272u, 296u})
        QVERIFY(Archive::Registry::hasFactory(code));
    for (quint32 code : {136u, 145u}) {
        std::unique_ptr<Archive::ObjectBase> made = Archive::Registry::makeAs<Archive::ObjectBase>(code);
        QCOMPARE(made->typeId(), code);
    }
}

void tst_InterfaceDocuments::roundTrips_data()
{
    OldStreams::addFormRows();
}

void tst_InterfaceDocuments::roundTrips()
{
    QFETCH(bool, binary);
    InterfaceConfiguration configuration;
    configuration.header.name = QStringLiteral("Lobby");
    // Orientation 0 is what leads to the 272 by 480 size expected after loading; the size is never
    // set on the source object.
    configuration.header.orientation = 0;
    configuration.header.fontIds = {{0, 4}, {200, 9}};
    // The unsorted ids check that page order survives, since this is a vector. The switcher ids
    // are a set, in which order carries no meaning.
    configuration.pageIds = {3, 1, 2};
    configuration.pageSwitcherIds = {8, 5};
    configuration.text1 = QStringLiteral("t");
    configuration.setting4 = 200;
    configuration.flag1 = true;
    const auto loaded = OldStreams::roundTrip(configuration, binary);
    QCOMPARE(loaded->header.name, QStringLiteral("Lobby"));
    QCOMPARE(loaded->header.size, QSize(272, 480));
    QCOMPARE(loaded->header.fontIds, configuration.header.fontIds);
    QCOMPARE(loaded->pageIds, configuration.pageIds);
    QCOMPARE(loaded->pageSwitcherIds, configuration.pageSwitcherIds);
    QCOMPARE(loaded->setting4, 200);
    QVERIFY(loaded->flag1);

    InterfacePage page;
    page.name = QStringLiteral("Home");
    page.number = 12;
    page.backgroundGradient = Gradient(QStringLiteral("g"), {{0.0, RGBData{1, 2, 3, 255, 128, 31}}});
    page.controlIds = {7, 9};
    page.text2 = QStringLiteral("x");
    page.navigationButtons.setting1 = 3;
    page.navigationButtons.buttons = {1, 2, 255};
    const auto loadedPage = OldStreams::roundTrip(page, binary);
    QCOMPARE(loadedPage->number, 12u);
    QCOMPARE(loadedPage->backgroundGradient, page.backgroundGradient);
    QCOMPARE(loadedPage->controlIds, page.controlIds);
    QCOMPARE(loadedPage->navigationButtons.buttons, page.navigationButtons.buttons);
    QCOMPARE(loadedPage->navigationButtons.setting1, 3);
    std::unique_ptr<InterfacePage> copy(page.clone());
    // Cloning a page shares the gradient data instead of copying it, while the object id is not
    // taken over.
    QVERIFY(copy->backgroundGradient.isSharedWith(page.backgroundGradient));
    QCOMPARE(copy->objectId(), Archive::NoObject);
}

// Only a stored 1 gives the wide size, 480 by 272. The other values tested, 0, 2 and 255, give 272
// by 480.
void tst_InterfaceDocuments::orientation_data()
{
    QTest::addColumn<quint8>("stored");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1") << quint8(1) << QSize(480, 272);
    QTest::newRow("0") << quint8(0) << QSize(272, 480);
    QTest::newRow("2") << quint8(2) << QSize(272, 480);
    QTest::newRow("255") << quint8(255) << QSize(272, 480);
}

void tst_InterfaceDocuments::orientation()
{
    QFETCH(quint8, stored);
    QFETCH(QSize, size);
    const auto configuration = readAt<InterfaceConfiguration>(
        275, [&](OutStream &out) { writeConfiguration(out, stored, noFonts); });
    QCOMPARE(configuration->header.size, size);
    // The stored number is kept even when it is neither 0 nor 1: 255 stays 255 and is not read as
    // a negative byte.
    QCOMPARE(configuration->header.orientation, int(stored));
}

// The column slot0 is the font id expected in slot 0. In the 101 row the stored id goes unused,
// because that version writes a text, which yields no font.
void tst_InterfaceDocuments::fontForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("storedId");
    QTest::addColumn<quint32>("slot0");
    QTest::newRow("101: a text") << 101 << 7u << 0xFFFFFFFFu;
    // Row values must have exactly the column's type, hence the u on the numbers.
    QTest::newRow("110: no font") << 110 << 0xFFFFFFFFu << 0xFFFFFFFFu;
    QTest::newRow("110: font 7") << 110 << 7u << 7u;
    QTest::newRow("120: a map") << 120 << 7u << 7u;
}

void tst_InterfaceDocuments::fontForms()
{
    QFETCH(int, version);
    QFETCH(quint32, storedId);
    QFETCH(quint32, slot0);
    const auto configuration = readAt<InterfaceConfiguration>(quint16(version), [&](OutStream &out) {
        writeConfiguration(out, 1, [&](OutStream &o) {
            if (version <= 101) {
                o << QStringLiteral("font");
            } else if (version <= 119) {
                o << storedId;
            } else {
                // The map has a count of 2, then key 0 with storedId and key 0 again with 99. The
                // first entry wins, so slot 0 holds 7 and the map ends up with one entry.
                o << quint8(2) << quint8(0) << storedId << quint8(0) << quint32(99); // a repeated key
            }
        });
    });
    QCOMPARE(configuration->fontId(0), slot0);
    // A missing font is expressed by having no entry, not by an entry holding 0xFFFFFFFF.
    QCOMPARE(configuration->header.fontIds.size(), size_t(slot0 == 0xFFFFFFFF ? 0 : 1));
}

// The versions sit next to the two limits: 23 is the last with the obsolete list, 29 the last
// without the flag and 30 the first with it.
void tst_InterfaceDocuments::obsoleteListAndFlag_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("23: obsolete list") << 23;
    QTest::newRow("29: no flag") << 29;
    QTest::newRow("30") << 30;
}

void tst_InterfaceDocuments::obsoleteListAndFlag()
{
    QFETCH(int, version);
    const auto configuration =
        readAt<InterfaceConfiguration>(quint16(version), [](OutStream &out) { writeConfiguration(out, 1, noFonts); });
    // The text lies directly behind the obsolete list, so at version 23 it comes out right only if
    // the list was skipped in full.
    QCOMPARE(configuration->text1, QStringLiteral("text"));
    QCOMPARE(configuration->setting4, 7);
    QCOMPARE(configuration->setting5, -5);
    QCOMPARE(configuration->pageIds, (std::vector<quint32>{10, 11}));
    // Below version 30 the flag isn't in the stream and stays false.
    QCOMPARE(configuration->flag1, version >= 30);
    // The current form: no obsolete list, the flag always present.
    InterfaceConfiguration current;
    current.setting3 = 3;
    current.text1 = QStringLiteral("text");
    const QByteArray bytes = writtenBytes([&](OutStream &out) { current.save(out); });
    // The tail is setting3, text1, the default 3 of setting4, 0 for setting5 and a false flag. An
    // obsolete list would sit between the first two and break the match. Comparing just the end
    // keeps the header out of this test.
    const QByteArray tail = writtenBytes([](OutStream &out) {
        out << quint32(3) << QStringLiteral("text") << quint8(3) << qint32(0) << false;
    });
    QVERIFY(bytes.endsWith(tail));
}

void tst_InterfaceDocuments::fontOperations()
{
    InterfaceConfiguration configuration;
    QCOMPARE(configuration.fontId(5), 0xFFFFFFFFu);
    configuration.setFontId(5, 3);
    // A slot that is already taken keeps its font: 9 is ignored and 3 stays. Replacing a font
    // therefore means clearing the slot first.
    configuration.setFontId(5, 9);
    QCOMPARE(configuration.fontId(5), 3u);
    // Setting 0xFFFFFFFF removes the entry, which leaves the map empty, and reading the slot then
    // gives the same value as a slot never set.
    configuration.setFontId(5, 0xFFFFFFFF);
    QCOMPARE(configuration.fontId(5), 0xFFFFFFFFu);
    QVERIFY(configuration.header.fontIds.empty());
    configuration.pageSwitcherIds = {1, 2};
    configuration.removePageSwitcher(1);
    // Removing an id that isn't in the set changes nothing.
    configuration.removePageSwitcher(7);
    QCOMPARE(configuration.pageSwitcherIds, (std::set<quint32>{2}));
}

// Serials number the configurations as they are constructed. A clone keeps the serial of its
// source, whereas loading gives a new one.
void tst_InterfaceDocuments::serials()
{
    const InterfaceConfiguration first;
    const InterfaceConfiguration second;
    // Holds as long as no other configuration is constructed between the two declarations.
    QCOMPARE(second.serial(), first.serial() + 1);
    std::unique_ptr<InterfaceConfiguration> copy(second.clone());
    QCOMPARE(copy->serial(), second.serial());
    const auto loaded = OldStreams::roundTrip(*copy, true);
    QVERIFY(loaded->serial() > second.serial()); // a loaded document is a new object
}

// At version 2 the stream has just the dropped value, at 3 the number and the dropped value, and
// at 41 the number alone. Without a stored number the page reports 0.
void tst_InterfaceDocuments::pageNumberGate_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("number");
    QTest::newRow("2: no number") << 2 << 0u;
    QTest::newRow("3: a number, the dropped value") << 3 << 6u;
    QTest::newRow("41") << 41 << 6u;
}

void tst_InterfaceDocuments::pageNumberGate()
{
    QFETCH(int, version);
    QFETCH(quint32, number);
    const auto page = readAt<InterfacePage>(quint16(version), [&](OutStream &out) {
        out << QStringLiteral("P");
        if (version > 2)
            out << quint32(6);
        // Versions below 41 hold one more value, which the reader must consume and discard.
        if (version < 41)
            out << qint32(-1);
        // The leading 1 is setting1 and directly follows the version-dependent part, so it is the
        // first field to go wrong if that part is misread. The 4 is setting4.
        out << quint32(1) << QStringLiteral("t") << Gradient() << quint32(2) << quint32(3) << quint8(4);
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Set);
        out << quint32(5) << quint32(6) << QStringLiteral("u");
        // The navigation buttons are a tagged object nested in the page, so their closing tag has
        // to follow the button list.
        out.writeOpeningTag(NavigationButtons::TypeCode, true);
        out << quint8(1) << quint8(2);
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Vector);
        out.writeClosingTag(NavigationButtons::TypeCode);
    });
    QCOMPARE(page->number, number);
    QCOMPARE(page->setting1, 1u);
    QCOMPARE(page->setting4, 4);
    QCOMPARE(page->text2, QStringLiteral("u"));
    QCOMPARE(page->navigationButtons.setting2, 2);
}

void tst_InterfaceDocuments::renderDispatch()
{
    RecordingRenderer renderer;
    InterfaceConfiguration configuration;
    InterfacePage page;
    // The calls go through the common base type, so this checks that the virtual call finds the
    // right operation. The array only points to the local objects and doesn't own them.
    RenderableInterfaceObject *objects[] = {&configuration, &page};
    for (RenderableInterfaceObject *object : objects)
        object->render(renderer);
    QCOMPARE(renderer.calls, (QStringList{QStringLiteral("configuration"), QStringLiteral("page")}));
}

void tst_InterfaceDocuments::templates()
{
    NewInterfaceData data;
    data.name = QStringLiteral("New");
    data.orientation = 0;
    // The first page can be used straight away, because new data starts with one page.
    data.pages[0].data1 = QByteArray("abc");
    data.pages[0].setting7 = -7;
    data.pages[0].navigation = {{3, 4}, {5, 6}};
    data.pages.emplace_back();
    data.switcherIds = {2};
    const QByteArray bytes = writtenBytes([&](OutStream &out) { Archive::writeRecord(out, data); });
    NewInterfaceData back;
    // Drops the page that a new object brings along, so that the two pages counted below come from
    // the stream.
    back.pages.clear();
    OldStreams::readBytes(bytes, [&](InStream &in) { Archive::readRecord(in, back); });
    QCOMPARE(back.pages.size(), size_t(2));
    QCOMPARE(back.pages[0].data1, QByteArray("abc"));
    QCOMPARE(back.pages[0].setting7, -7);
    QCOMPARE(back.pages[0].navigation[1].value, 6u);
    QCOMPARE(back.orientation, 0);
    // Writing the loaded record again must reproduce the bytes, which also covers written fields
    // not compared above, such as the switcher ids and the second page.
    QCOMPARE(writtenBytes([&](OutStream &out) { Archive::writeRecord(out, back); }), bytes);
}

QTEST_GUILESS_MAIN(tst_InterfaceDocuments)
#include "tst_interfacedocuments.moc"

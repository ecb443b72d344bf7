/*
 * Checks stored interface records in two ways. Old layouts are written field by field by hand and
 * read through OldStreams::readAt(), which also fails when a reader takes more or fewer bytes than
 * were written. The current layout is checked by saving a record, reading it back and comparing
 * the saved bytes of both. The data rows sit on either side of a version where a field appears or
 * disappears, and the expected values are worked out from the same version number. The interface
 * classes are registered once, before the first record is read.
 */
#include "lx_interface/fontdata.h"
#include "lx_interface/interfacefont.h"
#include "lx_interface/interfacemanagerstate.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfaceregistry.h"
#include "lx_interface/interfacerenderer.h"

#include "../lx_objects/oldstreams.h"

#include "streams/streamcontainers.h"

#include <QtTest>

using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

template <typename T>
QByteArray bytesOf(T &record)
{
    // save() writes the body without the record's own tags, so equal bytes mean equal stored
    // fields. Both sides are written at OldStreams::Current, whatever version a record was first
    // read from.
    return writtenBytes([&](OutStream &out) { record.save(out); });
}

// A switcher in the layout of the stream's version.
void writeSwitcher(OutStream &out)
{
    // The conditions below mirror the reader's own. A field written at the wrong version shifts
    // everything after it, which shows up as wrong values, a stream error or a lost sentinel.
    const quint16 v = out.version();
    // Name and number lead the record from version 14 on. Below that the reader is left with an
    // empty name and number 0.
    if (v >= 14)
        out << QStringLiteral("Bar") << quint32(2);
    out << quint8(1) << quint8(4);
    Archive::writeElement(out, std::vector<quint32>{7, 8});
    // A word that exists only below version 4. The reader has to step over it, or configurationId,
    // the next word, would come out as 0xABCDEF instead of 3.
    if (v < 4)
        out << quint32(0xABCDEF);
    out << quint32(3) << InterfacePageSwitcher::defaultBackground() << 0.25 << quint32(12);
    if (v >= 76)
        out << QStringLiteral("Serif");
    // The second colour comes back as buttonHighlight and the last word, 9, as dateTimeFontSize.
    // As the final field, that 9 also shows that nothing before it was misaligned.
    out << QStringLiteral("#010203") << QStringLiteral("#040506") << 0.75 << false << true << true
        << QStringLiteral("h") << QStringLiteral("d") << false << quint32(9);
}

// An old bitmap font: strip height H, the entries as (x, width), the strip's bytes.
void writeStripFont(OutStream &out, qint32 height, const QVector<QPair<qint32, qint32>> &entries,
                    const std::vector<quint8> &pixels)
{
    out << QStringLiteral("F") << quint32(1) << QStringLiteral("t") << quint32(16) << quint8(2);
    out.writeOpeningTag(BitmapFont::TypeCode, true);
    // The height and the entry table have a tag pair of their own inside the font's. The pixel
    // bytes follow after that pair is closed, but still within the font's tags.
    out.writeOpeningTag(205, true);
    out << height << qint32(6);
    // The table has a fixed 224 entries, for codes 32 to 255, so entry i describes code 32 + i.
    // Entries the caller leaves out are written with x 0 and width 0, which gives empty glyphs.
    for (int i = 0; i < 224; ++i) {
        const QPair<qint32, qint32> entry = i < entries.size() ? entries[i] : qMakePair(0, 0);
        out << entry.first << entry.second << qint32(i) << qint32(2) << qint32(3);
    }
    out.writeClosingTag(205);
    Archive::writeElement(out, pixels);
    // The last of these three, 44, comes back as the font's setting1.
    out << qint32(-1) << qint32(-2) << qint32(44);
    out.writeClosingTag(BitmapFont::TypeCode);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name.
class tst_SwitchersAndFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void switcherDefaults();
    void switcherVersions_data();
    void switcherVersions();
    void switcherRoundTrip_data();
    void switcherRoundTrip();
    void fontSlotFromVersion120();
    void fontDataRoundTrip_data();
    void fontDataRoundTrip();
    void stripBecomesGlyphs();
    void damagedStrips_data();
    void damagedStrips();
    void interfaceManagerGates_data();
    void interfaceManagerGates();
    void resetNewInterface();
};

void tst_SwitchersAndFonts::initTestCase()
{
    registerInterfaceClasses();
}

void tst_SwitchersAndFonts::switcherDefaults()
{
    const InterfacePageSwitcher switcher;
    QCOMPARE(switcher.fontFamily, QStringLiteral("DejaVu Sans"));
    QCOMPARE(switcher.setting2, 3);
    QCOMPARE(switcher.configurationId, 0xFFFFFFFFu);
    // A new switcher shares the default gradient's data instead of building a gradient of its own.
    QVERIFY(switcher.backgroundGradient.isSharedWith(InterfacePageSwitcher::defaultBackground()));
    const Gradient::Stops stops = switcher.backgroundGradient.stops();
    QCOMPARE(stops.keys(), (QList<double>{0.0, 0.3, 1.0}));
    // The lookup is by exact key. A stop stored under a slightly different double would give a
    // default colour here, and the checks below would fail.
    const RGBData middle = stops.value(0.3);
    QCOMPARE(middle.r, quint8(0x3F));
    QCOMPARE(middle.a, quint8(0));
    QCOMPARE(middle.temperature, quint8(0x80));
    QCOMPARE(middle.mask, quint8(0x1F));
}

void tst_SwitchersAndFonts::switcherVersions_data()
{
    // Each gate has a row just below it and one at it: 3 and 4 for the obsolete word, 13 and 14
    // for name and number, 75 and 76 for the font family.
    QTest::addColumn<quint16>("version");
    QTest::newRow("3: the obsolete word") << quint16(3);
    QTest::newRow("4") << quint16(4);
    QTest::newRow("13: no name or number") << quint16(13);
    QTest::newRow("14") << quint16(14);
    QTest::newRow("75: no font family") << quint16(75);
    QTest::newRow("76") << quint16(76);
}

void tst_SwitchersAndFonts::switcherVersions()
{
    QFETCH(quint16, version);
    const auto switcher = readAt<InterfacePageSwitcher>(version, writeSwitcher);
    QCOMPARE(switcher->name, version >= 14 ? QStringLiteral("Bar") : QString());
    QCOMPARE(switcher->number, version >= 14 ? 2u : 0u);
    QCOMPARE(switcher->setting2, 4);
    QCOMPARE(switcher->pageIds, (std::vector<quint32>{7, 8}));
    QCOMPARE(switcher->configurationId, 3u);
    // A family missing from the stream leaves the constructor's default in place, not an empty
    // text.
    QCOMPARE(switcher->fontFamily, version >= 76 ? QStringLiteral("Serif") : QStringLiteral("DejaVu Sans"));
    QCOMPARE(switcher->buttonHighlight, QStringLiteral("#040506"));
    QCOMPARE(switcher->dateTimeFontSize, 9u);
    // Saving writes the current form, font family included.
    const auto again = readAt<InterfacePageSwitcher>(OldStreams::Current,
                                                     [&](OutStream &out) { switcher->save(out); });
    QCOMPARE(again->fontFamily, switcher->fontFamily);
}

void tst_SwitchersAndFonts::switcherRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_SwitchersAndFonts::switcherRoundTrip()
{
    QFETCH(bool, binary);
    InterfacePageSwitcher switcher;
    switcher.name = QStringLiteral("n");
    switcher.pageIds = {1, 2};
    switcher.showDate = true;
    switcher.setObjectId(5);
    const std::unique_ptr<InterfacePageSwitcher> copy(switcher.clone());
    // The object id belongs to the stored original. A clone starts without one, even though the
    // source has id 5.
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QVERIFY(copy->backgroundGradient.isSharedWith(switcher.backgroundGradient));
    // The text form gives null texts back as empty ones.
    switcher.backgroundGradient.setName(QStringLiteral("g"));
    const auto loaded = OldStreams::roundTrip(switcher, binary);
    QCOMPARE(bytesOf(*loaded), bytesOf(switcher));
}

void tst_SwitchersAndFonts::fontSlotFromVersion120()
{
    for (quint16 version : {quint16(119), quint16(120)}) {
        const QUuid uuid = QUuid::createUuid();
        const auto font = readAt<InterfaceFont>(version, [&](OutStream &out) {
            out << QStringLiteral("Sans") << quint32(4);
            // The slot byte sits between the word and the uuid. A reader that expected it at 119
            // would swallow the first byte of the uuid, so the uuid check guards the gate as well.
            if (version >= 120)
                out << quint8(3);
            out << uuid << QStringLiteral("Default");
        });
        QCOMPARE(font->slot, version >= 120 ? 3 : 0);
        QCOMPARE(font->uuid, uuid);
        QCOMPARE(font->text1, QStringLiteral("Default"));
        QCOMPARE(font->setting1, 4u);
    }
}

void tst_SwitchersAndFonts::fontDataRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_SwitchersAndFonts::fontDataRoundTrip()
{
    QFETCH(bool, binary);
    FontData font;
    font.name = QStringLiteral("f");
    font.text1 = QStringLiteral("t"); // the text form gives null texts back as empty ones
    font.bitmap.height = 2;
    BitmapGlyph glyph;
    glyph.width = 3;
    // The mask has one bit per pixel, 3 wide by 2 high, and levels holds one value for each set
    // bit. Bit 4 is the only one set, so there is a single level.
    glyph.mask = bitvector(6);
    glyph.mask.set(4);
    glyph.levels = {200};
    font.bitmap.glyphs[66] = glyph;
    const auto loaded = OldStreams::roundTrip(font, binary);
    QCOMPARE(bytesOf(*loaded), bytesOf(font));
    QVERIFY(loaded->bitmap.glyphs.at(66) == glyph);
    // This field is not assigned above, so the value is the default carried through the stream.
    QCOMPARE(loaded->bitmap.setting3, -3);
}

void tst_SwitchersAndFonts::stripBecomesGlyphs()
{
    // H = 2; code 32 at x 1, width 1: pixels P[2] and P[3]; code 33 of width 0.
    const auto font = readAt<FontData>(136, [](OutStream &out) {
        writeStripFont(out, 2, {{1, 1}, {0, 0}, {0, 2}}, {1, 2, 0, 7});
    });
    QCOMPARE(font->setting4, quint8(1));
    QCOMPARE(font->bitmap.height, 2);
    QCOMPARE(font->bitmap.setting2, 6);
    QCOMPARE(font->bitmap.setting1, 44);
    QCOMPARE(font->bitmap.glyphs.size(), size_t(224));
    const BitmapGlyph &space = font->bitmap.glyphs.at(32);
    QCOMPARE(space.width, 1);
    QCOMPARE(space.mask.size(), size_t(2));
    // The strip is stored column by column, so pixel (x, y) is P[x * H + y]. For code 32 that
    // gives P[2] = 0 and P[3] = 7: a zero pixel clears its mask bit and adds no level, leaving the
    // mask 0, 1 and the levels {7}.
    QVERIFY(!space.mask.test(0));
    QVERIFY(space.mask.test(1));
    QCOMPARE(space.levels, std::vector<quint8>{7});
    QCOMPARE(space.setting3, 3);
    const BitmapGlyph &empty = font->bitmap.glyphs.at(33);
    QCOMPARE(empty.mask.size(), size_t(0));
    QVERIFY(empty.levels.empty());
    const BitmapGlyph &wide = font->bitmap.glyphs.at(34);
    // Two columns from x 0 cover all of P = 1, 2, 0, 7. The zero is dropped, so three levels
    // remain.
    QCOMPARE(wide.levels, (std::vector<quint8>{1, 2, 7}));
    QCOMPARE(wide.setting1, 2);
    // Saved in the current form and read back.
    const auto again = readAt<FontData>(OldStreams::Current, [&](OutStream &out) { font->save(out); });
    QCOMPARE(bytesOf(*again), bytesOf(*font));
}

void tst_SwitchersAndFonts::damagedStrips_data()
{
    QTest::addColumn<qint32>("height");
    QTest::addColumn<qint32>("x");
    QTest::addColumn<qint32>("width");
    // Four bytes at height 2 make two columns. Starting at x 1 with width 2 would need a third
    // column, that is bytes 4 and 5.
    QTest::newRow("past the end") << 2 << 1 << 2;
    QTest::newRow("negative x") << 2 << -1 << 1;
    QTest::newRow("negative width") << 2 << 0 << -1;
    QTest::newRow("negative height") << -2 << 0 << 0;
    // Width times height is 4294967294 here, more than a signed 32-bit product can hold, so a
    // bounds check done in 32 bits could be fooled.
    QTest::newRow("huge width") << 2 << 0 << 0x7FFFFFFF;
}

void tst_SwitchersAndFonts::damagedStrips()
{
    QFETCH(qint32, height);
    QFETCH(qint32, x);
    QFETCH(qint32, width);
    // streamError() catches std::runtime_error only. The std::logic_error that readAt() throws on
    // a lost sentinel passes through and fails the test, so a misread record is not mistaken for a
    // detected one.
    const QString error = OldStreams::streamError([&] {
        readAt<FontData>(136, [&](OutStream &out) { writeStripFont(out, height, {{x, width}}, {1, 2, 3, 4}); });
    });
    QVERIFY(!error.isEmpty());
}

void tst_SwitchersAndFonts::interfaceManagerGates_data()
{
    QTest::addColumn<quint16>("version");
    QTest::newRow("74") << quint16(74);
    QTest::newRow("75") << quint16(75);
    QTest::newRow("106") << quint16(106);
    QTest::newRow("107") << quint16(107);
}

void tst_SwitchersAndFonts::interfaceManagerGates()
{
    QFETCH(quint16, version);
    NewInterfaceData stored;
    stored.name = QStringLiteral("template");
    const auto state = readAt<InterfaceManagerState>(version, [&](OutStream &out) {
        Archive::writeElement(out, std::vector<quint32>{22});
        out << quint32(22);
        // The template for new interfaces is in the stream from version 107, ahead of the new
        // pages, which are there from 75. Version 106 therefore has the pages without the
        // template.
        if (version >= 107)
            Archive::writeRecord(out, stored);
        if (version >= 75)
            Archive::writeElement(out, std::map<quint32, NewInterfacePageData>{{4, {}}});
    });
    QCOMPARE(state->currentTab(), 22);
    QCOMPARE(state->newInterface().name, version >= 107 ? QStringLiteral("template") : QString());
    // The template has one page at every version, also below 107 where the stream holds no
    // template at all.
    QCOMPARE(state->newInterface().pages.size(), size_t(1));
    QCOMPARE(state->newPages.size(), size_t(version >= 75 ? 1 : 0));
    const auto again = OldStreams::roundTrip(*state, true);
    QCOMPARE(bytesOf(*again), bytesOf(*state));
}

void tst_SwitchersAndFonts::resetNewInterface()
{
    NewInterfaceData from;
    from.name = QStringLiteral("n");
    // Three pages and a changed first name tell a fresh page apart from one that was merely kept
    // when the list was cut to one.
    from.pages.resize(3);
    from.pages[0].name = QStringLiteral("changed");
    from.switcherIds = {1, 2};
    InterfaceManagerState state;
    state.resetNewInterface(from);
    QCOMPARE(state.newInterface().name, QStringLiteral("n"));
    // Only the name is taken over here: the pages collapse to a single new one and the switcher
    // ids are dropped.
    QCOMPARE(state.newInterface().pages.size(), size_t(1));
    QVERIFY(state.newInterface().pages[0].name != QStringLiteral("changed"));
    QVERIFY(state.newInterface().switcherIds.empty());
}

QTEST_GUILESS_MAIN(tst_SwitchersAndFonts)
#include "tst_switchersandfonts.moc"

/*
 * Tests the saved states of the user interface's views: registration, cloning, saving and loading,
 * and the fields that depend on the stream version. writeLegacy() produces the older combined
 * record field by field, and the legacy tests load it and split it into the separate states. Most
 * expectations concern the stream layout, where a field read at the wrong version shifts
 * everything after it. States are compared through the bytes they save, so a field that save()
 * leaves out is not covered by those comparisons.
 */
#include "lx_objects/browserstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/daliviewstate.h"
#include "lx_objects/exportwizardstate.h"
#include "lx_objects/layoutmanagerstate.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/patchviewstate.h"
#include "lx_objects/pixelmatrixviewstate.h"
#include "lx_objects/reportwidgetstate.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/triggerviewstate.h"
#include "lx_objects/userinterfacestate.h"

#include "oldstreams.h"

#include "streams/registry.h"
#include "streams/streamcontainers.h"

#include <QtTest>

using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// A tab bar is stored as the list of tabs followed by the current one. A current value of
// 0xFFFFFFFF comes back as -1, meaning no tab.
void writeTabs(OutStream &out, const std::vector<quint32> &tabs, quint32 current)
{
    Archive::writeElement(out, tabs);
    out << current;
}

QByteArray bytesOf(Archive::ObjectBase &record)
{
    return writtenBytes([&](OutStream &out) { record.save(out); });
}

// A legacy record with every field set, in the layout of the version.
void writeLegacy(OutStream &out)
{
    const quint16 v = out.version();
    Archive::writeElement(out, std::vector<quint32>{1, 2});
    Archive::writeElement(out, std::vector<quint32>{3});
    // The first byte is the key's kind. The entries have the same bytes 5 and 6 at the same
    // places, so the kind alone explains why one is rearranged on loading and the other is not.
    const std::list<std::pair<FixOrGroupKey, bool>> keys{{FixOrGroupKey{{{7, 0, 0, 5, 6, 9, 9, 9}}}, true},
                                                         {FixOrGroupKey{{{3, 0, 0, 5, 6, 0, 0, 0}}}, false}};
    Archive::writeElement(out, keys);
    writeTabs(out, {23, 24}, 24);
    PlanTransformData view;
    view.zoom = 40;
    // Views before version 32 lack a field; those layouts are the plan-state test's.
    std::map<quint32, PlanTransformData> views;
    if (v >= 32)
        views[23] = view;
    // The map is written even when it is empty, since the field itself exists in all versions
    // written here.
    Archive::writeElement(out, views);
    writeTabs(out, {12}, 12);
    writeTabs(out, {8}, 0xFFFFFFFF);
    Archive::writeElement(out, views);
    // This field lies in the middle of the record. Writing it for a version before 62 would make
    // the reader take it for the tabs that follow.
    if (v >= 62)
        writeTabs(out, {99}, 99);
    writeTabs(out, {14}, 14);
    Archive::writeElement(out, std::map<quint32, TimelineTransformData>{{14, {1, 2}}});
    writeTabs(out, {22}, 22);
    Archive::writeElement(out, std::vector<qint32>{-4});
    writeTabs(out, {29, 30}, 30);
    if (v >= 2)
        Archive::writeElement(out, std::vector<ReportWidgetState::Table>{{{1, {2, 3}}}});
    if (v >= 18)
        Archive::writeElement(out, std::map<quint32, std::set<QString>>{{5, {QStringLiteral("x")}}});
}

} // namespace

class tst_GuiStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void registryMakesEveryState_data();
    void registryMakesEveryState();
    void patchWidthsDefaultAndStoredMapReplaces();
    void timelineStateGates_data();
    void timelineStateGates();
    void triggerEditorsFromVersion101();
    void listAWidensAndNarrows();
    void browserPathOrder_data();
    void browserPathOrder();
    void legacyStateGates_data();
    void legacyStateGates();
    void legacyKeysOfKindSevenMove();
    void legacyStateSplits();
};

void tst_GuiStates::initTestCase()
{
    registerLxObjectClasses();
}

void tst_GuiStates::registryMakesEveryState_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<bool>("binary");
    // Each code gets a binary and a text row, because the two stream forms write the same fields
    // differently.
    for (quint32 code : {103u, 259u, 260u, 261u, 263u, 264u, 265u, 266u, 267u, 268u, 330u, 334u}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 binary").arg(code))) << code << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 text").arg(code))) << code << false;
    }
}

void tst_GuiStates::registryMakesEveryState()
{
    QFETCH(quint32, code);
    QFETCH(bool, binary);
    std::unique_ptr<Archive::ObjectBase> state = Archive::Registry::makeAs<Archive::ObjectBase>(code);
    QVERIFY(state);
    // The casts below are not exclusive: a state is filled through every base that it has. The aim
    // is to have something other than defaults in the fields, so that a lost field shows. A state
    // that matches no cast is compared with its defaults.
    if (auto *tabs = dynamic_cast<AbstractTabBarState *>(state.get())) {
        tabs->setTabs({4, 7});
        tabs->setCurrentTab(7);
    }
    if (auto *plan = dynamic_cast<AbstractPlanState *>(state.get()))
        plan->setViewPosition(4, QPointF(1, 2));
    if (auto *timeline = dynamic_cast<TimelineViewState *>(state.get())) {
        timeline->transforms[4] = {};
        timeline->listA = {1};
        timeline->listB = {2};
    }
    if (auto *trigger = dynamic_cast<TriggerViewState *>(state.get()))
        trigger->editors[4] = {};
    if (auto *browser = dynamic_cast<BrowserState *>(state.get()))
        browser->paths.insert({QByteArray(16, 2)});
    if (auto *report = dynamic_cast<ReportWidgetState *>(state.get()))
        report->tables = {{{1, {2, 3}}}, {}};
    if (auto *legacy = dynamic_cast<UserInterfaceState *>(state.get())) {
        legacy->extraTabs.tabs = {1};
        legacy->reportTables.resize(1);
    }
    const std::unique_ptr<Archive::ObjectBase> copy(state->clone());
    // Comparing the clone before the round trip tells a fault in clone() from one in saving or
    // loading.
    QCOMPARE(bytesOf(*copy), bytesOf(*state));
    const std::unique_ptr<Archive::ObjectBase> loaded = OldStreams::roundTrip(*state, binary);
    QCOMPARE(loaded->typeId(), code);
    QCOMPARE(bytesOf(*loaded), bytesOf(*state));
}

void tst_GuiStates::patchWidthsDefaultAndStoredMapReplaces()
{
    const PatchViewState state;
    QCOMPARE(state.columnWidths, (std::map<quint16, qint32>{{1, 150}, {3, 150}, {4, 150}, {6, 175}, {7, 150}}));
    const auto empty = readAt<PatchViewState>(
        OldStreams::Current, [](OutStream &out) { OldStreams::writeEmptyContainer(out, Archive::StreamCode::Map); });
    // The stored map replaces the five default widths. If loading merged the two, the defaults
    // would still be here.
    QVERIFY(empty->columnWidths.empty());
}

// The rows stand directly before and at the versions where a list is added: listA from 106 and
// listB from 180.
void tst_GuiStates::timelineStateGates_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("hasListA");
    QTest::addColumn<bool>("hasListB");
    QTest::newRow("105") << quint16(105) << false << false;
    QTest::newRow("106") << quint16(106) << true << false;
    QTest::newRow("179") << quint16(179) << true << false;
    QTest::newRow("180") << quint16(180) << true << true;
}

void tst_GuiStates::timelineStateGates()
{
    QFETCH(quint16, version);
    QFETCH(bool, hasListA);
    QFETCH(bool, hasListB);
    const auto state = readAt<TimelineViewState>(version, [&](OutStream &out) {
        writeTabs(out, {14}, 14);
        Archive::writeElement(out, std::map<quint32, TimelineTransformData>{{14, {}}});
        if (hasListA)
            Archive::writeElement(out, std::vector<quint16>{5, 6});
        if (hasListB)
            Archive::writeElement(out, std::vector<quint32>{7});
    });
    QCOMPARE(state->tabs(), QVector<qint32>{14});
    // The default of value1 is written and read back unchanged, so the transform was read from the
    // right position.
    QCOMPARE(state->transforms.at(14).value1, 0x7FFFFFFF);
    QCOMPARE(state->listA.size(), size_t(hasListA ? 2 : 0));
    QCOMPARE(state->listB.size(), size_t(hasListB ? 1 : 0));
}

void tst_GuiStates::triggerEditorsFromVersion101()
{
    // Version 100 is the last without the editors map and 101 the first with it.
    for (quint16 version : {quint16(100), quint16(101)}) {
        const auto state = readAt<TriggerViewState>(version, [&](OutStream &out) {
            writeTabs(out, {}, 0xFFFFFFFF);
            Archive::writeElement(out, std::vector<qint32>{-1});
            if (version >= 101)
                Archive::writeElement(out, std::map<quint32, SourceCodeEditorData>{{3, {}}});
        });
        QCOMPARE(state->currentTab(), -1);
        QCOMPARE(state->listA, std::vector<qint32>{-1});
        QCOMPARE(state->editors.size(), size_t(version >= 101 ? 1 : 0));
    }
}

// The list is stored with 16 bits per entry but handed out with 32. Reading must not treat 65535
// as negative.
void tst_GuiStates::listAWidensAndNarrows()
{
    TimelineViewState state;
    state.listA = {5, 65535};
    QCOMPARE(state.listAValues(), (QVector<qint32>{5, 65535}));
    state.setListAValues({1, 0x12345, -1});
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345 and -1 becomes 0xFFFF, which would be
    // handed out again as 65535.
    QCOMPARE(state.listA, (std::vector<quint16>{1, 0x2345, 0xFFFF}));
}

// Paths are compared in whole words of eight bytes, each read as a little-endian number. Bytes
// left over after the last full word are ignored, so seven bytes contain nothing to compare and
// equal any other seven.
void tst_GuiStates::browserPathOrder_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("order"); // -1 a before b, 0 equal, 1 b before a
    const QByteArray one = QByteArray::fromHex("0100000000000000");
    const QByteArray high = QByteArray::fromHex("0000000000000001");
    QTest::newRow("seven bytes each are equal") << QByteArray(7, 1) << QByteArray(7, 2) << 0;
    // As little-endian numbers, one is 1 and high is 2 to the power of 56. A comparison byte by
    // byte would put them the other way round.
    QTest::newRow("words compare little-endian") << high << one << 1;
    QTest::newRow("prefix is less") << one << one + one << -1;
    QTest::newRow("trailing bytes do not count") << one + "ab" << one + "z" << 0;
}

void tst_GuiStates::browserPathOrder()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, order);
    const BrowserModelPath x{a};
    const BrowserModelPath y{b};
    // Both directions are checked, since two paths are equal for a set exactly when neither is
    // less than the other.
    QCOMPARE(x < y, order < 0);
    QCOMPARE(y < x, order > 0);
    if (order == 0) {
        BrowserState state;
        state.paths.insert(x);
        state.paths.insert(y);
        QCOMPARE(state.paths.size(), size_t(1));
        // The set keeps the path inserted first, so a later one that differs only in ignored bytes
        // is dropped.
        QCOMPARE(state.paths.begin()->path, a);
    }
}

// Versions 1, 17 and 61 each lie just before a field appears, at 2, 18 and 62; 66 has them all.
void tst_GuiStates::legacyStateGates_data()
{
    QTest::addColumn<quint16>("version");
    QTest::newRow("1") << quint16(1);
    QTest::newRow("17") << quint16(17);
    QTest::newRow("61") << quint16(61);
    QTest::newRow("66") << quint16(66);
}

void tst_GuiStates::legacyStateGates()
{
    QFETCH(quint16, version);
    const auto state = readAt<UserInterfaceState>(version, writeLegacy);
    QCOMPARE(state->colourListA, (std::vector<quint32>{1, 2}));
    QCOMPARE(state->keyFlags.size(), size_t(2));
    QCOMPARE(state->extraTabs.tabs.size(), size_t(version >= 62 ? 1 : 0));
    QCOMPARE(state->reportTables.size(), size_t(version >= 2 ? 1 : 0));
    QCOMPARE(state->exportSelections.size(), size_t(version >= 18 ? 1 : 0));
    // The trigger tabs come after the field added in version 62, so 30 is read only if that field
    // was handled correctly.
    QCOMPARE(state->triggerTabs.current, 30u);
}

// For version 36 a key of kind 7 has its bytes 3 and 4 moved to places 1 and 2, so 7 0 0 5 6
// becomes 7 5 6 0 0 while the last three bytes stay. From 37 on it is taken as stored. Kind 3 is
// left alone in both.
void tst_GuiStates::legacyKeysOfKindSevenMove()
{
    for (quint16 version : {quint16(36), quint16(37)}) {
        const auto state = readAt<UserInterfaceState>(version, writeLegacy);
        const FixOrGroupKey moved = state->keyFlags.front().first;
        const FixOrGroupKey other = state->keyFlags.back().first;
        if (version < 37)
            QCOMPARE(moved.bytes, (std::array<quint8, 8>{7, 5, 6, 0, 0, 9, 9, 9}));
        else
            QCOMPARE(moved.bytes, (std::array<quint8, 8>{7, 0, 0, 5, 6, 9, 9, 9}));
        QCOMPARE(other.bytes, (std::array<quint8, 8>{3, 0, 0, 5, 6, 0, 0, 0}));
    }
}

void tst_GuiStates::legacyStateSplits()
{
    const auto legacy = readAt<UserInterfaceState>(66, writeLegacy);
    ColourDataState colours;
    LayoutManagerState layouts;
    DaliViewState interfaces; // any tab bar receives the interface tabs
    ReportWidgetState reports;
    ExportWizardState exports;
    PixelMatrixViewState matrices;
    DaliViewState dali;
    TimelineViewState timelines;
    TriggerViewState triggers;
    // The order of this list matters. Both interfaces and dali are of the same type, yet they
    // receive different tabs, 22 and 12, so the type alone cannot tell them apart.
    legacy->splitInto({&colours, &layouts, &interfaces, &reports, &exports, &matrices, &dali, &timelines, &triggers});
    QCOMPARE(colours.listB, std::vector<quint32>{3});
    QCOMPARE(layouts.tabs(), (QVector<qint32>{23, 24}));
    QCOMPARE(layouts.currentTab(), 24);
    QCOMPARE(layouts.views().at(23).zoom, 40);
    QCOMPARE(interfaces.tabs(), QVector<qint32>{22});
    QCOMPARE(reports.tables.size(), size_t(1));
    QCOMPARE(exports.selections.at(5).size(), size_t(1));
    // The legacy record has tab 8 here but no current tab.
    QCOMPARE(matrices.currentTab(), -1);
    QCOMPARE(matrices.views().size(), size_t(1)); // a copy of the layout view
    QCOMPARE(dali.tabs(), QVector<qint32>{12});
    QCOMPARE(timelines.transforms.at(14).value2, 2);
    // These lists get nothing from the legacy record; its own list holding -4 does not end up in
    // the trigger state.
    QVERIFY(timelines.listA.empty());
    QCOMPARE(triggers.tabs(), (QVector<qint32>{29, 30}));
    QVERIFY(triggers.listA.empty());
}

QTEST_GUILESS_MAIN(tst_GuiStates)
#include "tst_guistates.moc"

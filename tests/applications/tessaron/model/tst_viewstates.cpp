/*
 * Checks the view state objects of the show model in two ways: streams written by hand must load
 * into expected values, and objects saved through their own writer must come back equal. The
 * hand-written layouts fix field order, widths and tags independently of the writer; round trips
 * alone would miss a mistake that writer and reader share. Classes are registered once, and each
 * test then works in its own temporary folder. One sample location serves the comparison, layout
 * and round-trip tests.
 */
#include "model/overrideproperties.h"
#include "model/panoramaviewstate.h"
#include "model/projectviewstate.h"
#include "model/scheduleviewstate.h"
#include "model/showmodelregistry.h"

#include "streamfiletesthelpers.h"

#include <QtTest>

using namespace Vesk;

namespace {

// Written after the last object of a round trip, so a reader that takes too little or too much
// makes this value come back wrong.
constexpr quint32 Sentinel = 0xC0FFEE;

// Serves as input and as expected value, so a change here must also be made in the numbers that
// scheduleViewStateReadsTheStoredLayout() writes. The offset is in minutes: 600 is ten hours.
LocationData sydney()
{
    LocationData data;
    data.latitude = {1, 33, 52, 4};
    data.longitude = {0, 151, 12, 36};
    data.gmtOffset = 600;
    data.name = QStringLiteral("Sydney");
    data.daylightSavingStart = {10, 0, 1, 1, 120};
    data.daylightSavingEnd = {4, 0, 1, 1, 180};
    data.daylightSaving = true;
    return data;
}

} // namespace

class tst_ViewStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void overridePropertiesVersions_data();
    void overridePropertiesVersions();
    void columnWidths();
    void locationDataComparison_data();
    void locationDataComparison();
    void scheduleViewStateReadsTheStoredLayout();
    void panoramaViewStateReadsTheStoredLayout();
    void projectViewStateReadsTheStoredLayout();
    void roundTrips_data();
    void roundTrips();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_ViewStates::initTestCase()
{
    registerShowModelClasses();
}

void tst_ViewStates::init()
{
    // Runs before every test function and data row. Replacing the QTemporaryDir deletes the
    // previous folder, so no row can read a file left by another.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Each flag tells whether the field is stored at that version. The rows sit on both sides of each
// step: spacing starts at 170, the background fields at 171, the sort order at 187 and the text
// colour at 196.
void tst_ViewStates::overridePropertiesVersions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("spacing");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("sort");
    QTest::addColumn<bool>("textColour");
    QTest::newRow("169") << quint16(169) << false << false << false << false;
    QTest::newRow("170") << quint16(170) << true << false << false << false;
    QTest::newRow("171") << quint16(171) << true << true << false << false;
    QTest::newRow("186") << quint16(186) << true << true << false << false;
    QTest::newRow("187") << quint16(187) << true << true << true << false;
    QTest::newRow("190") << quint16(190) << true << true << true << false;
    QTest::newRow("195") << quint16(195) << true << true << true << false;
    QTest::newRow("196") << quint16(196) << true << true << true << true;
}

void tst_ViewStates::overridePropertiesVersions()
{
    QFETCH(quint16, version);
    QFETCH(bool, spacing);
    QFETCH(bool, background);
    QFETCH(bool, sort);
    QFETCH(bool, textColour);
    const QUuid image = QUuid::createUuid();
    const auto properties = StreamFileTest::readWrittenObject<OverrideProperties>(
        m_dir->filePath(QStringLiteral("o.tolm")), version, [&](OutStream &out) {
            out << quint8(5) << quint8(6);
            if (spacing)
                out << quint8(2);
            out << quint32(20) << quint32(21) << false;
            if (background)
                out << quint32(0xff123456) << image << QStringLiteral("back.png");
            // The text colour goes before the sort byte although it needs a higher version: at 195
            // the sort byte directly follows the image path, at 196 the colour's 32 bits lie
            // between them.
            if (textColour)
                out << quint32(0xffabcdef);
            if (sort)
                out << quint8(1);
        });
    QVERIFY(properties);
    QCOMPARE(properties->rowCount(), quint8(5));
    QCOMPARE(properties->columnCount(), quint8(6));
    // A field that the version lacks must keep its default: at 169 the spacing is 10, from 170 on
    // it is the stored 2.
    QCOMPARE(properties->gridSpacing(), quint8(spacing ? 2 : 10));
    QCOMPARE(properties->fontSize(), 20u);
    QCOMPARE(properties->footerFontSize(), 21u);
    QVERIFY(!properties->isMasterStatusVisible());
    QCOMPARE(properties->backgroundColour(), background ? 0xff123456u : 0xffffffffu);
    QCOMPARE(properties->backgroundImageResource(), background ? image : QUuid());
    QCOMPARE(properties->backgroundImagePath(), background ? QStringLiteral("back.png") : QString());
    QCOMPARE(properties->backgroundTextColour(), textColour ? 0xffabcdefu : 0xff000000u);
    QCOMPARE(properties->playlistSort(), sort ? OverrideProperties::User : OverrideProperties::Alphabetical);
}

void tst_ViewStates::columnWidths()
{
    ProjectViewState state;
    QCOMPARE(state.columnWidth(3), -1);
    QCOMPARE(state.sortColumn(), quint16(1));
    QVERIFY(state.isSortAscending());
    state.setColumnWidth(3, 120);
    // Setting a column again replaces its width, so one entry remains, with 140.
    state.setColumnWidth(3, 140);
    QCOMPARE(state.columnWidth(3), 140);
    QCOMPARE(state.columnWidths().size(), size_t(1));
}

void tst_ViewStates::locationDataComparison_data()
{
    QTest::addColumn<int>("change");
    // The bound must match the last case in locationDataComparison(): a number without a case
    // would leave the value unchanged and fail its row.
    for (int change = 0; change <= 8; ++change)
        QTest::addRow("field %d", change) << change;
}

// Each row changes one field; every change makes the values differ.
void tst_ViewStates::locationDataComparison()
{
    QFETCH(int, change);
    LocationData other = sydney();
    switch (change) {
    case 0: other.latitude.flag = 0; break;
    case 1: other.longitude.seconds = 37; break;
    case 2: other.gmtOffset = 570; break;
    case 3: other.name = QStringLiteral("Sydney "); break;
    case 4: other.daylightSavingStart.minutes = 121; break;
    case 5: other.daylightSavingStart.timeReference = 2; break;
    case 6: other.daylightSavingEnd.weekday = 1; break;
    case 7: other.daylightSavingEnd.month = 3; break;
    case 8: other.daylightSaving = false; break;
    }
    QVERIFY(other != sydney());
    // Catches an operator that calls every pair different, which would pass all the rows by
    // itself.
    QVERIFY(!(sydney() != sydney()));
}

void tst_ViewStates::scheduleViewStateReadsTheStoredLayout()
{
    const auto state = StreamFileTest::readWrittenObject<ScheduleViewState>(
        m_dir->filePath(QStringLiteral("s.tolm")), 275, [](OutStream &out) {
            // The same values as sydney(), in the order of its fields. Only the GMT offset and the
            // two minute values take 16 bits; the other numbers take 8.
            out.writeOpeningTag(378, true);
            out << quint8(1) << quint8(33) << quint8(52) << quint8(4);
            out << quint8(0) << quint8(151) << quint8(12) << quint8(36);
            out << qint16(600) << QStringLiteral("Sydney");
            out << quint8(10) << quint8(0) << quint8(1) << quint8(1) << quint16(120);
            out << quint8(4) << quint8(0) << quint8(1) << quint8(1) << quint16(180);
            out << true;
            out.writeClosingTag(378);
        });
    QVERIFY(state);
    QVERIFY(state->locationData() == sydney());
}

// The plan state's fields: the tab vector, the current tab and the map of saved views.
void tst_ViewStates::panoramaViewStateReadsTheStoredLayout()
{
    const auto state = StreamFileTest::readWrittenObject<PanoramaViewState>(
        m_dir->filePath(QStringLiteral("p.tolm")), 275, [](OutStream &out) {
            out.writeOpeningTag(6, true);
            // The element count comes first: two tabs, 4 and 9.
            out << quint32(2) << quint32(4) << quint32(9);
            out.writeClosingTag(6);
            // The current tab is stored by its number, not its position: 9 is the second tab.
            out << quint32(9);
            out.writeOpeningTag(8, true);
            out << quint32(1) << quint32(4);
            out.writeOpeningTag(165, true);
            // The position is in the stream although the flag after it is false, so the reader has
            // to consume it regardless.
            out << quint32(300) << QPointF(-1, 2) << false;
            out.writeClosingTag(165);
            out.writeClosingTag(8);
        });
    QVERIFY(state);
    QCOMPARE(state->tabs(), (QVector<qint32>{4, 9}));
    QCOMPARE(state->currentTab(), 9);
    PlanTransformData view;
    QVERIFY(state->findView(4, view));
    QCOMPARE(view.zoom, 300);
    QCOMPARE(view.position, QPointF(-1, 2));
    QVERIFY(!view.hasPosition);
}

// The column widths as a map of column to width, then the sort column and direction.
void tst_ViewStates::projectViewStateReadsTheStoredLayout()
{
    const auto state = StreamFileTest::readWrittenObject<ProjectViewState>(
        m_dir->filePath(QStringLiteral("c.tolm")), 275, [](OutStream &out) {
            out.writeOpeningTag(8, true);
            out << quint32(2) << quint16(0) << qint32(50) << quint16(7) << qint32(-1);
            out.writeClosingTag(8);
            out << quint16(4) << false;
        });
    QVERIFY(state);
    // Compares the whole map, because columnWidth(7) would return -1 whether or not the entry had
    // been loaded.
    QCOMPARE(state->columnWidths(), (std::map<quint16, qint32>{{0, 50}, {7, -1}}));
    QCOMPARE(state->sortColumn(), quint16(4));
    QVERIFY(!state->isSortAscending());
}

void tst_ViewStates::roundTrips_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_ViewStates::roundTrips()
{
    QFETCH(bool, text);
    // The spacing, colours, image and sort order differ from the defaults that
    // overridePropertiesVersions() expects, so a field lost on the way shows up: a lost spacing
    // would read 10 instead of 0.
    OverrideProperties properties;
    properties.setRowCount(1);
    properties.setColumnCount(9);
    properties.setGridSpacing(0);
    properties.setFontSize(30);
    properties.setFooterFontSize(31);
    properties.setMasterStatusVisible(false);
    properties.setBackgroundColour(0x11223344);
    properties.setBackgroundImagePath(QStringLiteral("ü.png"));
    properties.setBackgroundImageResource(QUuid::createUuid());
    properties.setBackgroundTextColour(0x55667788);
    properties.setPlaylistSort(OverrideProperties::User);
    PanoramaViewState panoramas;
    panoramas.insertTab(0, 4);
    panoramas.setCurrentTab(4);
    panoramas.setViewZoom(4, 300);
    ProjectViewState projects;
    projects.setColumnWidth(0, 50);
    // 65535 is the largest quint16, and the explicit -1 has to survive as an entry.
    projects.setColumnWidth(65535, -1);
    projects.setSortColumn(4);
    projects.setSortAscending(false);
    ScheduleViewState schedule;
    schedule.setLocationData(sydney());

    auto write = [&](OutStream &out) {
        out.writeObject(&properties);
        out.writeObject(&panoramas);
        out.writeObject(&projects);
        out.writeObject(&schedule);
        out << Sentinel;
    };
    // Reads in the order of write(). The originals are captured by reference, so even the random
    // image UUID can be compared. A failed check returns from this lambda only, not from
    // roundTrips().
    auto read = [&](InStream &in) {
        const auto o = in.readObjectAs<OverrideProperties>();
        const auto p = in.readObjectAs<PanoramaViewState>();
        const auto j = in.readObjectAs<ProjectViewState>();
        const auto s = in.readObjectAs<ScheduleViewState>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(o->rowCount(), quint8(1));
        QCOMPARE(o->columnCount(), quint8(9));
        QCOMPARE(o->gridSpacing(), quint8(0));
        QCOMPARE(o->fontSize(), 30u);
        QCOMPARE(o->footerFontSize(), 31u);
        QVERIFY(!o->isMasterStatusVisible());
        QCOMPARE(o->backgroundColour(), 0x11223344u);
        QCOMPARE(o->backgroundImagePath(), properties.backgroundImagePath());
        QCOMPARE(o->backgroundImageResource(), properties.backgroundImageResource());
        QCOMPARE(o->backgroundTextColour(), 0x55667788u);
        QCOMPARE(o->playlistSort(), OverrideProperties::User);
        QCOMPARE(p->tabs(), panoramas.tabs());
        QCOMPARE(p->currentTab(), 4);
        QVERIFY(p->views() == panoramas.views());
        QCOMPARE(j->columnWidths(), projects.columnWidths());
        QCOMPARE(j->sortColumn(), quint16(4));
        QVERIFY(!j->isSortAscending());
        QVERIFY(s->locationData() == sydney());
        // The caller owns what clone() returns, hence the unique_ptr.
        const std::unique_ptr<ScheduleViewState> copy(s->clone());
        QVERIFY(copy->locationData() == sydney());
    };
    StreamFileTest::writeThenReadIn(text, m_dir->filePath(QStringLiteral("v.tolmt")), write, read);
}

// Runs without a GUI application, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ViewStates)
#include "tst_viewstates.moc"

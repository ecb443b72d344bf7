/*
 * Exercises Timeline directly, through its calls for fragments, targets, numbers and clones, and
 * through streams. The stream tests either save a timeline and load it back, or let writeTimeline
 * lay out the bytes for a chosen version number, which readAt then loads, so that neighbouring
 * versions show where the format changes. fragmentWith builds live fragments for the first way,
 * while OldFragment describes stored ones for the second. QtTest runs initTestCase first, so the
 * object classes are registered before a stream is read.
 */
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/timeline.h"

#include "oldelements.h"
#include "oldstreams.h"

#include <QtTest>

#include <stdexcept>

using OldElements::Bytes;
using OldElements::OldFragment;
using OldElements::writeTimeline;
using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// value2 is fixed with bits in its top hex digit; targetsAndTouchedValues relies on that when it
// expects 0x70000002 to be reported as 0x20000002. The caller owns the result until insertFragment
// accepts it.
std::unique_ptr<TimelineFragment> fragmentWith(qint32 value1, std::initializer_list<Bytes> targets = {})
{
    auto fragment = std::make_unique<TimelineFragment>();
    fragment->value1 = value1;
    fragment->value2 = 0x70000002;
    for (const Bytes &key : targets)
        fragment->el.targets.insert(FixOrGroupKey{key});
    return fragment;
}

QByteArray saved(Timeline &timeline)
{
    return writtenBytes([&](OutStream &out) { out.writeObject(&timeline); });
}

} // namespace

class tst_Timeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newTimeline();
    void roundTrip_data();
    void roundTrip();
    void loadRenumbersFragments();
    void timelineValueGate();
    void negativeFirstValue_data();
    void negativeFirstValue();
    void pairIndexDropsDuplicates();
    void oldNumbersRebuilt();
    void storedNumbers();
    void nextNumberLimit();
    void missingElement();
    void targetsAndTouchedValues();
    void frameArraysAndCompositions();
    // Qt defines slots as a macro unless its keywords are switched off, so a method of this name,
    // like the Q_SLOTS spelling above, depends on a build without Qt keywords.
    void slots();
    void surplusFragmentsDropped();
    void cloneIsDeep();
};

void tst_Timeline::initTestCase()
{
    registerLxObjectClasses();
}

void tst_Timeline::newTimeline()
{
    Timeline timeline;
    QCOMPARE(timeline.typeId(), 110u);
    // Slots are set aside ahead of use: 256 exist although no fragment does.
    QCOMPARE(timeline.slotCount(), 256u);
    QCOMPARE(timeline.fragmentCount(), 0);
    QCOMPARE(timeline.timelineValue, -1);
    QCOMPARE(timeline.properties.value3, quint16(5));
    QCOMPARE(timeline.options.value3, 200);
    QCOMPARE(timeline.options.value5, quint16(2));
}

// The rows must supply the bool column named binary that roundTrip fetches.
void tst_Timeline::roundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Timeline::roundTrip()
{
    QFETCH(bool, binary);
    Timeline timeline;
    timeline.name = QStringLiteral("Evening");
    timeline.number = 7;
    timeline.timelineValue = 12;
    timeline.properties.value2 = -4;
    timeline.options.flag = true;
    timeline.timelineFlag = true;
    auto fragment = fragmentWith(5, {Bytes{{7, 0, 1, 2}}});
    fragment->frameArray = 3;
    fragment->el.part.setKind(100);
    QCOMPARE(timeline.insertFragment(fragment, 4), 4);
    timeline.pairIndexA.insert(-3, 9);
    timeline.pairIndexA.insert(2, 10);
    timeline.pairIndexB.insert(1, 1);
    timeline.texts = {{0xFFFFFFFF, QStringLiteral("last")}, {2, QStringLiteral("two")}};
    WaypointSection section;
    section.value1 = 8;
    // The keys 0x8000 and 0xFFFF have the top bit of a 16-bit number set, so a signed 16-bit read
    // would file these entries under negative keys and the lookups after loading would throw.
    section.points[0x8000].value2 = -2;
    section.points[3].value1 = 1;
    timeline.waypoints[0xFFFF] = section;
    timeline.waypoints[1] = WaypointSection();
    // The list must not be empty here, because loading turns an empty one into {0} and the
    // comparison would fail.
    timeline.numbers = {0, 4, 9};
    const auto loaded = OldStreams::roundTrip(timeline, binary);
    QCOMPARE(loaded->name, timeline.name);
    QCOMPARE(loaded->timelineValue, 12);
    QCOMPARE(loaded->fragmentCount(), 1);
    QCOMPARE(loaded->fragment(0).frameArray, 3); // renumbered from 4
    QCOMPARE(loaded->element(0).part.kind(), 100);
    QCOMPARE(loaded->pairIndexA.pairs(), timeline.pairIndexA.pairs());
    QCOMPARE(loaded->texts, timeline.texts);
    QCOMPARE(loaded->waypoints.at(0xFFFF).points.at(0x8000).value2, qint16(-2));
    QCOMPARE(loaded->waypoints.at(0xFFFF).points.at(3).value1, quint8(1));
    QCOMPARE(loaded->numbers, timeline.numbers);
    // the pairs in ascending signed order
    const QByteArray bytes = saved(timeline);
    // The count 2 leads, then each key is followed by its value. Compared as unsigned, -3 would be
    // 0xFFFFFFFD and come after 2.
    QVERIFY(bytes.contains(writtenBytes([](OutStream &out) {
        out << quint32(2) << qint32(-3) << quint32(9) << qint32(2) << quint32(10);
    })));
}

// value1 repeats the id used for insertion, so it tells where a loaded fragment came from. Ids 9,
// 0 and 5 are saved in ascending order and handed out again without gaps: 0 stays 0, 5 becomes 1
// and 9 becomes 2. An id is therefore not stable across a save.
void tst_Timeline::loadRenumbersFragments()
{
    Timeline timeline;
    for (qint32 id : {9, 0, 5}) {
        auto fragment = fragmentWith(id);
        QCOMPARE(timeline.insertFragment(fragment, id), id);
    }
    const auto loaded = OldStreams::roundTrip(timeline, true);
    QCOMPARE(loaded->fragmentCount(), 3);
    for (quint32 id = 0; id < 3; ++id)
        QCOMPARE(loaded->fragment(id).value1, qint32(QList<int>{0, 5, 9}[int(id)]));
    QVERIFY(!loaded->contains(3));
}

// At version 10 timelineValue keeps the -1 of a new timeline; from 11 it is read. The number list
// is {0} because these versions rebuild it from the fragments, and there are none.
void tst_Timeline::timelineValueGate()
{
    const auto old = readAt<Timeline>(10, [](OutStream &out) { writeTimeline(out, {}); });
    QCOMPARE(old->timelineValue, -1);
    QCOMPARE(old->number, quint16(4));
    QCOMPARE(old->texts.at(5), QStringLiteral("five"));
    QCOMPARE(old->numbers, (std::vector<qint32>{0}));
    const auto current = readAt<Timeline>(11, [](OutStream &out) { writeTimeline(out, {}); });
    QCOMPARE(current->timelineValue, 99);
}

void tst_Timeline::negativeFirstValue_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<qint32>("value1");
    QTest::newRow("200") << 200 << 0;
    QTest::newRow("201") << 201 << qint32(0x80000000);
}

// The smallest qint32 loads as 0 at version 200 and is kept unchanged from 201.
void tst_Timeline::negativeFirstValue()
{
    QFETCH(int, version);
    QFETCH(qint32, value1);
    OldFragment f;
    f.value1 = qint32(0x80000000);
    const auto timeline = readAt<Timeline>(quint16(version), [&](OutStream &out) { writeTimeline(out, {f}); });
    QCOMPARE(timeline->fragment(0).value1, value1);
}

// A pair is accepted only if neither its key nor its value is taken, and the earlier pair wins.
// Here {2, 7} goes because key 1 already holds 7, {1, 8} goes because key 1 exists, and {3, 9}
// stays.
void tst_Timeline::pairIndexDropsDuplicates()
{
    const auto timeline = readAt<Timeline>(150, [](OutStream &out) {
        writeTimeline(out, {}, {{1, 7}, {2, 7}, {1, 8}, {3, 9}});
    });
    QCOMPARE(timeline->pairIndexA.pairs(), (std::map<qint32, quint32>{{1, 7}, {3, 9}}));
}

// Version 26 is the last one whose numbers are derived from targets. Only fragments of kind 100
// with a key starting with 5 count, so the 8 of kind 13 and the 6 under a key starting with 3 are
// ignored. The result is sorted, holds 1 and 3 once each and ends with 4, one above the highest.
void tst_Timeline::oldNumbersRebuilt()
{
    const auto numbered = [](quint8 n) {
        OldFragment f;
        f.kind = 100;
        f.targets = {Bytes{{5, 0, n}}};
        return f;
    };
    OldFragment other = numbered(8);
    other.kind = 13;
    OldFragment wrongKey;
    wrongKey.kind = 100;
    wrongKey.targets = {Bytes{{3, 0, 6}}};
    const auto timeline = readAt<Timeline>(26, [&](OutStream &out) {
        writeTimeline(out, {numbered(3), numbered(1), numbered(3), other, wrongKey}, {}, {});
    });
    QCOMPARE(timeline->numbers, (std::vector<qint32>{1, 3, 4}));
}

// From version 27 the stored list is taken as it is, without a further number added, except that
// an empty one becomes {0}.
void tst_Timeline::storedNumbers()
{
    const auto empty = readAt<Timeline>(27, [](OutStream &out) { writeTimeline(out, {}, {}, {}); });
    QCOMPARE(empty->numbers, (std::vector<qint32>{0}));
    const auto kept = readAt<Timeline>(27, [](OutStream &out) { writeTimeline(out, {}, {}, {2, 5}); });
    QCOMPARE(kept->numbers, (std::vector<qint32>{2, 5}));
}

// nextNumber returns one more than the highest number and also appends it. After 1023 it gives
// 1024, the last one allowed; the next call returns -1 and leaves the list alone.
void tst_Timeline::nextNumberLimit()
{
    Timeline timeline;
    QCOMPARE(timeline.nextNumber(), 0);
    timeline.numbers = {1023};
    QCOMPARE(timeline.nextNumber(), 1024);
    QCOMPARE(timeline.nextNumber(), -1);
    QCOMPARE(timeline.numbers, (std::vector<qint32>{1023, 1024}));
}

// Ids 0 and 1 are filled. Id 3 lies within the 256 slots but is empty, while 100000 lies beyond
// them; both must end in the same exception. The check on touched shows that the failing calls
// report no values.
void tst_Timeline::missingElement()
{
    Timeline timeline;
    for (int i = 0; i < 2; ++i) {
        auto fragment = fragmentWith(i);
        timeline.insertFragment(fragment);
    }
    std::set<quint32> touched;
    const FixOrGroupKey key{{{7, 0, 1}}};
    for (const auto &call : std::vector<std::function<void()>>{
             [&] { timeline.addTarget(3, key, touched); },
             [&] { timeline.removeTarget(3, key, touched); },
             [&] { timeline.element(3); },
             [&] { timeline.element(100000); },
         }) {
        try {
            call();
            // QFAIL ends the test method here, so a call that does not throw cannot pass
            // unnoticed.
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("element doesn't exist"));
        }
    }
    QVERIFY(touched.empty());
}

// Both values of the fragment are reported with 2 as their top hex digit: 0xF0000001 becomes
// 0x20000001.
void tst_Timeline::targetsAndTouchedValues()
{
    Timeline timeline;
    auto fragment = fragmentWith(qint32(0xF0000001));
    timeline.insertFragment(fragment);
    std::set<quint32> touched;
    const FixOrGroupKey key{{{7, 0, 1}}};
    timeline.addTarget(0, key, touched);
    QCOMPARE(timeline.element(0).targets.count(key), size_t(1));
    QCOMPARE(touched, (std::set<quint32>{0x20000001, 0x20000002}));
    touched.clear();
    // The key is not among the targets, so nothing is removed, yet both values are still reported.
    // Clearing touched beforehand proves that this call filled it.
    timeline.removeTarget(0, FixOrGroupKey{{{7, 0, 2}}}, touched);
    QCOMPARE(timeline.element(0).targets.size(), size_t(1));
    QCOMPARE(touched.size(), size_t(2));
    timeline.removeTarget(0, key, touched);
    QVERIFY(timeline.element(0).targets.empty());
}

// A frame array is visited with the number from its fragment's key starting with 4, high byte
// first, so 0x01 and 0x02 give 0x0102. Without such a key the number is 0xFFFFFFFF. Fragment 5 has
// the key but no frame array and is not visited.
void tst_Timeline::frameArraysAndCompositions()
{
    Timeline timeline;
    std::vector<std::unique_ptr<TimelineFragment>> made;
    made.push_back(fragmentWith(0, {Bytes{{4, 0x01, 0x02}}, Bytes{{7, 0, 1}}}));
    made.push_back(fragmentWith(1, {Bytes{{7, 0, 1}}}));
    made.push_back(fragmentWith(2));
    made.push_back(fragmentWith(3, {Bytes{{10, 0, 5}}}));
    made.push_back(fragmentWith(4, {Bytes{{10, 0, 6}}}));
    made.push_back(fragmentWith(5, {Bytes{{4, 0, 9}}}));
    made[0]->frameArray = 20;
    made[1]->frameArray = 21;
    made[2]->frameArray = 22;
    for (auto &f : made)
        timeline.insertFragment(f);
    std::vector<std::pair<quint32, quint32>> visits;
    timeline.forEachFrameArray([&](quint32 frameArray, quint32 number) { visits.emplace_back(frameArray, number); });
    QCOMPARE(visits, (std::vector<std::pair<quint32, quint32>>{{20, 0x0102}, {21, 0xFFFFFFFF}, {22, 0xFFFFFFFF}}));
    // The map goes from the number in a key starting with 10 to a composition. Fragment 3 has
    // number 5 and gets 50; fragment 4 has number 6, which the map lacks, and keeps -1.
    timeline.assignCompositions({{5, 50}});
    QCOMPARE(timeline.element(3).composition, 50);
    QCOMPARE(timeline.element(4).composition, -1);
    QCOMPARE(timeline.element(0).composition, -1);
}

void tst_Timeline::slots()
{
    Timeline timeline;
    auto first = fragmentWith(1);
    QCOMPARE(timeline.insertFragment(first, 300), 300);
    QCOMPARE(timeline.slotCount(), 512u);
    auto taken = fragmentWith(2);
    QCOMPARE(timeline.insertFragment(taken, 300), -1);
    QVERIFY(taken); // the caller keeps it
    // 16384 is the first id out of range. The slots still grow to their limit before the insertion
    // is refused, so slotCount changes even though the call returns -1.
    auto beyond = fragmentWith(3);
    QCOMPARE(timeline.insertFragment(beyond, 16384), -1);
    QCOMPARE(timeline.slotCount(), 16384u);
    // Without an id the lowest free slot is used, which is 0 because only 300 is occupied.
    QCOMPARE(timeline.insertFragment(taken), 0);
    QCOMPARE(timeline.fragment(300).id, quint16(300));
    QCOMPARE(timeline.fragmentCount(), 2);
}

// Two fragments more than there are slots are stored. Their bytes have to be consumed even though
// the fragments are dropped, or the pair index after them would be read from the wrong position.
void tst_Timeline::surplusFragmentsDropped()
{
    const int count = int(Timeline::MaxSlots) + 2;
    const auto timeline = readAt<Timeline>(275, [&](OutStream &out) {
        std::vector<OldFragment> fragments(static_cast<size_t>(count));
        fragments.back().value1 = 77;
        writeTimeline(out, fragments, {{1, 1}});
    });
    QCOMPARE(timeline->fragmentCount(), int(Timeline::MaxSlots));
    QCOMPARE(timeline->slotCount(), Timeline::MaxSlots);
    QCOMPARE(timeline->pairIndexA.pairs().size(), size_t(1)); // the rest of the stream still read
}

// A clone keeps the slot ids, unlike a load, but not the object id. Kind 208 is used because it
// has a payload, so the test can show that targets and payload text are both separate.
void tst_Timeline::cloneIsDeep()
{
    Timeline timeline;
    timeline.setObjectId(4);
    auto fragment = fragmentWith(1, {Bytes{{7, 0, 1}}});
    fragment->el.part.setKind(208);
    timeline.insertFragment(fragment, 7);
    std::unique_ptr<Timeline> copy(timeline.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QCOMPARE(copy->slotCount(), timeline.slotCount());
    std::set<quint32> touched;
    copy->addTarget(7, FixOrGroupKey{{{7, 0, 2}}}, touched);
    copy->element(7).part.payload()->text.text = QStringLiteral("copy");
    QCOMPARE(timeline.element(7).targets.size(), size_t(1));
    QVERIFY(timeline.element(7).part.payload()->text.text.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Timeline)
#include "tst_timeline.moc"

/*
 * Checks the playlist, its actions and its directory, first in memory and then in the stored form.
 * An action's id is the index of its slot, while a separate list of ids gives the playing order;
 * startCount and endStart divide that list into start, main and end sections, and a loop is a jump
 * action closing the main section. The editing tests compare ids, order and bounds, and use
 * RecordingVisitor to see what is played. The storage tests write playlists or single fields, by
 * hand for older or damaged layouts, and need the classes that initTestCase registers.
 */
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/jumpplayaction.h"
#include "model/mediaplayaction.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/playlistvisitor.h"
#include "model/showmodelregistry.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"

#include "showtesthelpers.h"
#include "streamfiletesthelpers.h"

#include "streams/binaryoutstream.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Vesk;

namespace {

// Follows a stored playlist. It comes back intact only if the reader stopped exactly where the
// playlist ends.
constexpr quint32 Sentinel = 0xC0FFEE;

MediaPlayAction media(quint32 clip)
{
    MediaPlayAction action;
    action.setMediaClipId(clip);
    return action;
}

DelayPlayAction delay(qint32 ms)
{
    DelayPlayAction action;
    action.setDelay(ms);
    return action;
}

// Records every visit as "kind:id" with the fields that tell the actions apart.
class RecordingVisitor : public PlaylistVisitor
{
public:
    // One entry per visit, in visiting order, so a single list comparison checks ids, kinds,
    // fields and sequence together.
    QStringList visits;

    void visitJump(const JumpPlayAction &a) override { add(QStringLiteral("jump %1").arg(a.target())); }
    void visitMedia(const MediaPlayAction &a) override { add(QStringLiteral("media %1").arg(a.mediaClipId())); }
    void visitDelay(const DelayPlayAction &a) override { add(QStringLiteral("delay %1").arg(a.delay())); }
    void visitTrigger(const TriggerPlayAction &a) override { add(QStringLiteral("trigger %1").arg(a.name())); }
    void visitTimeline(const TimelinePlayAction &a) override
    {
        add(QStringLiteral("timeline %1 %2").arg(a.number()).arg(int(a.operation())));
    }
    void visitIntensity(const IntensityPlayAction &a) override { add(QStringLiteral("intensity %1").arg(a.level())); }

private:
    // currentActionId belongs to the base visitor. During Playlist::accept it is the id of the
    // visited action; when an action is visited directly, without a playlist, it is -1.
    void add(const QString &text) { visits << QStringLiteral("%1:%2").arg(currentActionId).arg(text); }
};

QStringList visit(const Playlist &playlist, qint32 section)
{
    RecordingVisitor visitor;
    playlist.accept(section, visitor);
    return visitor.visits;
}

// The closing jump is the last entry of the main section, just before endStart. Needs endStart to
// be at least 1: at 0 the subtraction wraps round and at() throws. Returns -2, which no test
// expects, if another kind of action stands there.
qint32 closingJumpTarget(const Playlist &playlist)
{
    const quint32 id = playlist.order().at(playlist.endStart() - 1);
    const auto jump = std::dynamic_pointer_cast<JumpPlayAction>(playlist.action(id));
    return jump ? jump->target() : -2;
}

} // namespace

class tst_Playlist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void newPlaylist();
    void loopInAnEmptyPlaylist();
    void startSectionMovesTheClosingJump();
    void sectionsAndVisits();
    void removedIdIsReused();
    void trailingFreeSlotsAreNotStored();
    void insertBeyondTheEndAppends();
    void moveWithinASection_data();
    void moveWithinASection();
    void moveNamingTheWrongSectionStaysInTheOrder();
    void replaceAction();
    void actionOutOfRange();
    void enableAndDisableSections();
    void shownOnOverride();
    void copiesAreIndependent();
    void intensityLevel();
    void everyActionKindRoundTrips_data();
    void everyActionKindRoundTrips();
    void olderVersions_data();
    void olderVersions();
    void priorityIsOneSignedByte();
    void damagedPlaylists_data();
    void damagedPlaylists();
    void actionSlotOfAnotherFamily_data();
    void actionSlotOfAnotherFamily();
    void actionsReadTheStoredLayout_data();
    void actionsReadTheStoredLayout();
    void directoryReadsTheStoredLayout();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes a playlist field by field at version (with its actions and order given), then a
    // sentinel, and reads it back; throws what the reader throws.
    std::unique_ptr<Playlist> readWritten(quint16 version, const std::function<void(OutStream &)> &fields);

    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_Playlist::initTestCase()
{
    // Reading creates objects from their type codes, so the classes must be known before the first
    // test reads one.
    registerShowModelClasses();
}

void tst_Playlist::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_Playlist::newPlaylist()
{
    const Playlist playlist;
    for (qint32 section : {Playlist::Main, Playlist::Start, Playlist::End, Playlist::All})
        QCOMPARE(playlist.actionCount(section), 0);
    QCOMPARE(playlist.fade(), 2000);
    QCOMPARE(playlist.panoramaId(), Archive::NoObject);
    QCOMPARE(playlist.buttonTextColour(), 0xff000000u);
    QCOMPARE(playlist.buttonBackgroundColour(), 0xffffffffu);
    QCOMPARE(playlist.number(), 0u);
    QCOMPARE(playlist.priority(), Playlist::Normal);
    QCOMPARE(playlist.flags(), 0u);
    // Main counts as enabled although the flags are 0; start and end each have to be switched on.
    // All is no section that could be enabled.
    QVERIFY(playlist.isSectionEnabled(Playlist::Main));
    QVERIFY(!playlist.isSectionEnabled(Playlist::Start));
    QVERIFY(!playlist.isSectionEnabled(Playlist::All));
}

void tst_Playlist::loopInAnEmptyPlaylist()
{
    Playlist playlist;
    playlist.setLoop(true);
    QVERIFY(playlist.isLooping());
    // The loop adds an action of its own. It takes a slot and a place in the order, but
    // actionCount and actionIds leave it out for the main section, while a visit does include it.
    QCOMPARE(playlist.order().size(), size_t(1));
    QCOMPARE(playlist.actionCount(Playlist::Main), 0);
    QVERIFY(playlist.actionIds(Playlist::Main).empty());
    // The target is a place in the order, not an id. With nothing else in the main section the
    // jump points at its own place, 0.
    QCOMPARE(closingJumpTarget(playlist), 0);
    QCOMPARE(visit(playlist, Playlist::Main), QStringList{QStringLiteral("0:jump 0")});

    // Ending the loop takes the jump out again and frees its slot, so the playlist is as empty as
    // before.
    playlist.setLoop(false);
    QVERIFY(!playlist.isLooping());
    QVERIFY(playlist.order().empty());
    QVERIFY(!playlist.hasAction(0));
    QCOMPARE(playlist.endStart(), 0u);
}

void tst_Playlist::startSectionMovesTheClosingJump()
{
    Playlist playlist;
    playlist.enableSection(Playlist::Start);
    playlist.insertAction(media(1), Playlist::Main, quint32(-1));
    playlist.setLoop(true);
    // The jump goes back to the first main action, whose place equals startCount. Without a start
    // action that is 0.
    QCOMPARE(closingJumpTarget(playlist), 0);
    // One action before the main section moves its beginning to place 1, so the target has to
    // follow; otherwise the loop would repeat the start section.
    QCOMPARE(playlist.insertAction(media(2), Playlist::Start, 0), 0);
    QCOMPARE(closingJumpTarget(playlist), 1);
    // Place 5 is beyond the end of the section, so the action is appended; the returned 1 is its
    // place within the section.
    QCOMPARE(playlist.insertAction(media(3), Playlist::Start, 5), 1);
    QCOMPARE(closingJumpTarget(playlist), 2);
    QCOMPARE(playlist.actionCount(Playlist::Main), 1);

    // Place 0 holds a start action both times, so each removal lowers startCount and the jump's
    // target by one, from 2 to 0.
    QVERIFY(playlist.removeAction(playlist.order().at(0)));
    QCOMPARE(closingJumpTarget(playlist), 1);
    QVERIFY(playlist.removeAction(playlist.order().at(0)));
    QCOMPARE(playlist.startCount(), 0u);
    QCOMPARE(closingJumpTarget(playlist), 0);
    QCOMPARE(visit(playlist, Playlist::Main), (QStringList{QStringLiteral("0:media 1"), QStringLiteral("1:jump 0")}));
}

void tst_Playlist::sectionsAndVisits()
{
    Playlist playlist;
    TriggerPlayAction trigger;
    trigger.setName(QStringLiteral("Doors"));
    TimelinePlayAction timeline;
    timeline.setNumber(4);
    timeline.setOperation(TimelinePlayAction::Toggle);
    IntensityPlayAction intensity;
    intensity.setLevel(40);

    // Ids follow the sequence of insertion, whatever section or place is named. The returned
    // number is the place within the section, not the id.
    QCOMPARE(playlist.insertAction(media(7), Playlist::Main, quint32(-1)), 0);   // id 0
    QCOMPARE(playlist.insertAction(trigger, Playlist::Start, quint32(-1)), 0);   // id 1
    QCOMPARE(playlist.insertAction(intensity, Playlist::End, quint32(-1)), 0);   // id 2
    QCOMPARE(playlist.insertAction(delay(500), Playlist::Main, 0), 0);          // id 3
    QCOMPARE(playlist.insertAction(timeline, Playlist::End, 0), 0);              // id 4
    playlist.setLoop(true);                                                      // id 5

    // Built up step by step: 0, then 1 0, then 1 0 2, then 1 3 0 2, then 1 3 0 4 2; the loop puts
    // 5 at the end of the main section. So start is place 0, main places 1 to 3, end places 4 and
    // 5.
    QCOMPARE(playlist.order(), (std::vector<quint32>{1, 3, 0, 5, 4, 2}));
    QCOMPARE(playlist.startCount(), 1u);
    QCOMPARE(playlist.endStart(), 4u);
    // The closing jump is not counted for the main section, which gives 2, but it is counted for
    // the whole order, which gives 6.
    QCOMPARE(playlist.actionCount(Playlist::Main), 2);
    QCOMPARE(playlist.actionCount(Playlist::Start), 1);
    QCOMPARE(playlist.actionCount(Playlist::End), 2);
    QCOMPARE(playlist.actionCount(Playlist::All), 6);
    // An unknown section is treated as empty, without an error.
    QCOMPARE(playlist.actionCount(7), 0);
    QCOMPARE(playlist.actionIds(Playlist::Main), (std::vector<quint32>{3, 0}));
    QCOMPARE(playlist.actionIds(Playlist::End), (std::vector<quint32>{4, 2}));
    QCOMPARE(playlist.actionIds(Playlist::All), playlist.order());
    QVERIFY(playlist.actionIds(7).empty());

    QCOMPARE(visit(playlist, Playlist::Start), QStringList{QStringLiteral("1:trigger Doors")});
    QCOMPARE(visit(playlist, Playlist::Main),
             (QStringList{QStringLiteral("3:delay 500"), QStringLiteral("0:media 7"), QStringLiteral("5:jump 1")}));
    QCOMPARE(visit(playlist, Playlist::End),
             (QStringList{QStringLiteral("4:timeline 4 2"), QStringLiteral("2:intensity 40")}));
    // Visiting works by section only; All visits nothing, although actionIds and actionCount
    // accept it.
    QVERIFY(visit(playlist, Playlist::All).isEmpty());

    // An insertion into the whole order changes no bound.
    QCOMPARE(playlist.insertAction(delay(1), Playlist::All, 0), 0);
    // The bounds stay at 1 and 4 while the entries move up by one, so place 0, the start section,
    // now holds id 6.
    QCOMPARE(playlist.order().front(), 6u);
    QCOMPARE(playlist.startCount(), 1u);
    QCOMPARE(playlist.endStart(), 4u);
    // An unknown section takes nothing.
    QCOMPARE(playlist.insertAction(delay(1), 9, 0), -1);
    // The refused insertion has not used up a slot: ids 0 to 6 are still the only ones.
    QCOMPARE(playlist.slotCount(), 7);
}

void tst_Playlist::removedIdIsReused()
{
    Playlist playlist;
    for (quint32 clip : {10u, 11u, 12u})
        playlist.insertAction(media(clip), Playlist::Main, quint32(-1));
    // Removing frees the slot and takes the id out of the order; a second removal finds nothing
    // and returns false.
    QVERIFY(playlist.removeAction(1));
    QVERIFY(!playlist.removeAction(1));
    QVERIFY(!playlist.hasAction(1));
    // The free slot 1 is filled before a new one is made. An id kept from before the removal would
    // now name the delay, not the media action.
    QCOMPARE(playlist.insertAction(delay(9), Playlist::Main, 0), 0);
    QCOMPARE(playlist.order(), (std::vector<quint32>{1, 0, 2}));
    QCOMPARE(playlist.action(1)->kind(), PlayAction::Delay);
    QCOMPARE(playlist.slotCount(), 3);
}

// An insertion taken back stores the playlist as it was before, though its slot stays free.
void tst_Playlist::trailingFreeSlotsAreNotStored()
{
    const auto bytes = [](Playlist &playlist) {
        // Saves into memory at version 275, so that two playlists can be compared byte by byte.
        BinaryOutStream out(275);
        out.openBuffer();
        playlist.save(out);
        return out.takeBuffer();
    };
    Playlist before;
    before.insertAction(media(10), Playlist::Main, 0);
    Playlist after(before);
    after.insertAction(delay(3), Playlist::Main, 1);
    QVERIFY(after.removeAction(1));
    // In memory the second slot is still there, though free; the equal bytes below show that
    // saving leaves it out.
    QCOMPARE(after.slotCount(), 2);
    QCOMPARE(bytes(after), bytes(before));
    // A free slot before a used one stays.
    after.insertAction(delay(3), Playlist::Main, 1);
    // The delay before it has refilled slot 1, so this one takes slot 2. With slot 1 freed again,
    // the gap lies before a used slot and must be stored: leaving it out would turn id 2 into id
    // 1.
    after.insertAction(delay(4), Playlist::Main, 2);
    QVERIFY(after.removeAction(1));
    QVERIFY(bytes(after) != bytes(before));
    QCOMPARE(after.insertAction(delay(5), Playlist::Main, 0), 0);
    QCOMPARE(after.order().front(), 1u);
}

void tst_Playlist::insertBeyondTheEndAppends()
{
    Playlist playlist;
    playlist.enableSection(Playlist::End);
    for (qint32 ms : {1, 2, 3})
        playlist.insertAction(delay(ms), Playlist::End, quint32(-1));
    // A place past the end is no error but means append, and the real place, 3, is returned.
    QCOMPARE(playlist.insertAction(delay(4), Playlist::End, 1000), 3);
    QCOMPARE(playlist.actionIds(Playlist::End), (std::vector<quint32>{0, 1, 2, 3}));
}

// Places count within the main section: place 0 there is place 1 of the whole order, behind the
// start action.
void tst_Playlist::moveWithinASection_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<quint32>("position");
    QTest::addColumn<std::vector<quint32>>("order");
    // Start: 0; main: 1 2 3 and the closing jump 4; end: 5.
    QTest::newRow("to the front") << 3u << 0u << std::vector<quint32>{0, 3, 1, 2, 4, 5};
    // The last place that can be reached lies before the closing jump. Behind it the action would
    // no longer belong to the repeated part.
    QTest::newRow("beyond the end stays before the jump") << 1u << 100u << std::vector<quint32>{0, 2, 3, 1, 4, 5};
    QTest::newRow("-1 is the last place") << 1u << quint32(-1) << std::vector<quint32>{0, 2, 3, 1, 4, 5};
    QTest::newRow("same place") << 2u << 1u << std::vector<quint32>{0, 1, 2, 3, 4, 5};
}

void tst_Playlist::moveWithinASection()
{
    QFETCH(quint32, id);
    QFETCH(quint32, position);
    QFETCH(std::vector<quint32>, order);
    Playlist playlist;
    // The delays equal the ids they get, and the loop takes id 4 because it is set before the end
    // action is inserted. The order is 0 1 2 3 4 5 before the move.
    playlist.insertAction(delay(0), Playlist::Start, 0);
    for (qint32 ms : {1, 2, 3})
        playlist.insertAction(delay(ms), Playlist::Main, quint32(-1));
    playlist.setLoop(true);
    playlist.insertAction(delay(5), Playlist::End, 0);
    QVERIFY(playlist.moveAction(id, Playlist::Main, position));
    QCOMPARE(playlist.order(), order);
    // A move within a section must leave both bounds as they were, for the number of actions in
    // each section is unchanged.
    QCOMPARE(playlist.startCount(), 1u);
    QCOMPARE(playlist.endStart(), 5u);
    QVERIFY(!playlist.moveAction(77, Playlist::Main, 0));
}

// Callers move only within a section; one that names an empty section must still leave the
// action in the order.
void tst_Playlist::moveNamingTheWrongSectionStaysInTheOrder()
{
    Playlist playlist;
    playlist.insertAction(delay(1), Playlist::Main, 0);
    playlist.insertAction(delay(2), Playlist::Main, 1);
    // The end section is empty, so place 3 is brought back to the end of the order. Taking the
    // action out without putting it back would leave a used slot that is never played.
    QVERIFY(playlist.moveAction(0, Playlist::End, 3));
    QCOMPARE(playlist.order(), (std::vector<quint32>{1, 0}));
    // A section that does not exist is refused, as is an unknown id.
    QVERIFY(!playlist.moveAction(0, 12, 0));
}

void tst_Playlist::replaceAction()
{
    Playlist playlist;
    playlist.insertAction(delay(1), Playlist::Main, 0);
    playlist.insertAction(delay(2), Playlist::Main, 1);
    playlist.removeAction(1);
    // Changes what the slot holds, even to another kind, and leaves id and place alone.
    QVERIFY(playlist.replaceAction(0, media(5)));
    QCOMPARE(playlist.action(0)->kind(), PlayAction::Media);
    // A free slot becomes occupied without entering the order.
    QVERIFY(playlist.replaceAction(1, delay(8)));
    QVERIFY(playlist.hasAction(1));
    QCOMPARE(playlist.order(), std::vector<quint32>{0});
    // There are just slots 0 and 1. Replacing never adds a slot.
    QVERIFY(!playlist.replaceAction(2, delay(8)));
    // The slot holds a clone.
    MediaPlayAction source = media(1);
    playlist.replaceAction(0, source);
    source.setMediaClipId(99);
    QCOMPARE(std::static_pointer_cast<MediaPlayAction>(playlist.action(0))->mediaClipId(), 1u);
}

void tst_Playlist::actionOutOfRange()
{
    Playlist playlist;
    playlist.insertAction(delay(1), Playlist::Main, 0);
    QVERIFY(playlist.action(0));
    // action() throws for an id beyond the slots, whereas hasAction() answers false for the same
    // id. QFAIL returns from the test, so a missing exception cannot slip past the try block.
    try {
        playlist.action(1);
        QFAIL("no exception");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("actionId out of range"));
    }
    QVERIFY(!playlist.hasAction(1));
}

void tst_Playlist::enableAndDisableSections()
{
    Playlist playlist;
    // The result tells whether something changed: main has no switch, and enabling a section twice
    // returns false the second time.
    QVERIFY(!playlist.enableSection(Playlist::Main));
    QVERIFY(playlist.enableSection(Playlist::Start));
    QVERIFY(!playlist.enableSection(Playlist::Start));
    QVERIFY(playlist.enableSection(Playlist::End));
    QVERIFY(playlist.isSectionEnabled(Playlist::End));
    playlist.insertAction(delay(1), Playlist::Start, 0);
    playlist.insertAction(delay(2), Playlist::End, 0);
    // A section that still holds actions cannot be switched off. Only after ids 0 and 1 are
    // removed do the two calls succeed.
    QVERIFY(!playlist.disableSection(Playlist::Start));
    QVERIFY(!playlist.disableSection(Playlist::End));
    playlist.removeAction(0);
    playlist.removeAction(1);
    QVERIFY(playlist.disableSection(Playlist::Start));
    QVERIFY(!playlist.disableSection(Playlist::Start));
    QVERIFY(playlist.disableSection(Playlist::End));
    QVERIFY(!playlist.disableSection(Playlist::Main));
    QCOMPARE(playlist.flags(), 0u);
}

void tst_Playlist::shownOnOverride()
{
    Playlist playlist;
    // Unlike enableSection, this returns the previous state: false on the first call, true on the
    // next two.
    QVERIFY(!playlist.setShownOnOverride(true));
    QVERIFY(playlist.setShownOnOverride(true));
    QCOMPARE(playlist.flags(), 8u);
    QVERIFY(playlist.setShownOnOverride(false));
    QCOMPARE(playlist.flags(), 0u);
}

void tst_Playlist::copiesAreIndependent()
{
    Playlist playlist;
    playlist.setName(QStringLiteral("Evening"));
    playlist.setButtonTextColour(0xff112233);
    playlist.setButtonImageResource(QUuid::createUuid());
    playlist.insertAction(media(3), Playlist::Main, 0);
    playlist.insertAction(delay(4), Playlist::Main, 1);
    playlist.removeAction(1);
    playlist.setObjectId(12);

    const std::unique_ptr<Playlist> copy(playlist.clone());
    // A clone is not stored anywhere yet, so it does not take over the object id 12.
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QCOMPARE(copy->name(), playlist.name());
    QCOMPARE(copy->buttonTextColour(), 0xff112233u);
    QCOMPARE(copy->buttonImageResource(), playlist.buttonImageResource());
    QCOMPARE(copy->order(), playlist.order());
    // The free slot is copied as well, which keeps the ids of copy and original alike.
    QCOMPARE(copy->slotCount(), 2);
    QVERIFY(!copy->hasAction(1));
    // The two hold separate action objects; a shared one would let the change to clip 50 below
    // reach the original.
    QVERIFY(copy->action(0) != playlist.action(0));
    std::static_pointer_cast<MediaPlayAction>(copy->action(0))->setMediaClipId(50);
    copy->insertAction(delay(1), Playlist::Main, 0);
    QCOMPARE(std::static_pointer_cast<MediaPlayAction>(playlist.action(0))->mediaClipId(), 3u);
    QCOMPARE(playlist.order().size(), size_t(1));

    Playlist assigned;
    assigned.setObjectId(4);
    assigned = playlist;
    // Assignment takes over the contents but keeps the id of the object assigned to, since that
    // says where it is stored.
    QCOMPARE(assigned.objectId(), 4u);
    QVERIFY(assigned.action(0) != playlist.action(0));
    QCOMPARE(assigned.name(), playlist.name());
}

void tst_Playlist::intensityLevel()
{
    IntensityPlayAction action;
    QCOMPARE(action.level(), 100u);
    action.setLevel(30);
    // A level above 100 is ignored, not lowered to 100, so 30 stays.
    action.setLevel(150);
    QCOMPARE(action.level(), 30u);
    action.setLevel(100);
    QCOMPARE(action.level(), 100u);
    QVERIFY(action.isInstant());
    QVERIFY(!MediaPlayAction().isInstant());
    QVERIFY(!DelayPlayAction().isInstant());
    QCOMPARE(JumpPlayAction().target(), 0x7fffffff);
    // The largest quint32 marks a number or clip that has not been set; 0 would be a possible
    // value.
    QCOMPARE(TriggerPlayAction().number(), quint32(-1));
    QCOMPARE(TimelinePlayAction().number(), quint32(-1));
    QCOMPARE(MediaPlayAction().mediaClipId(), quint32(-1));
}

void tst_Playlist::everyActionKindRoundTrips_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_Playlist::everyActionKindRoundTrips()
{
    QFETCH(bool, text);
    Playlist playlist;
    playlist.setNumber(12);
    playlist.setName(QStringLiteral("Ünïcode <list> & \"more\""));
    playlist.setPriority(Playlist::BelowNormal);
    playlist.setPanoramaId(3);
    playlist.setColour(7);
    playlist.setFade(150);
    playlist.setButtonBackgroundColour(0x80ff0000);
    playlist.setButtonImagePath(QStringLiteral("C:\\images\\button.png"));
    playlist.setButtonImageResource(QUuid::createUuid());
    playlist.setButtonTextColour(0xff00ff00);
    playlist.setShownOnOverride(true);
    playlist.enableSection(Playlist::Start);
    playlist.enableSection(Playlist::End);
    TriggerPlayAction trigger;
    trigger.setName(QStringLiteral("Fire"));
    trigger.setNumber(9);
    TimelinePlayAction timeline;
    timeline.setName(QStringLiteral("Show"));
    timeline.setNumber(2);
    timeline.setOperation(TimelinePlayAction::Release);
    IntensityPlayAction intensity;
    intensity.setLevel(55);
    // Ids in insertion order: trigger 0, media 1, delay 2, timeline 3, intensity 4, then the
    // registered kinds from 5 on. The removal and the checks of actions 0 and 3 below rely on
    // this.
    playlist.insertAction(trigger, Playlist::Start, 0);
    playlist.insertAction(media(8), Playlist::Main, 0);
    // A negative delay checks that the sign survives.
    playlist.insertAction(delay(-5), Playlist::Main, 1);
    playlist.insertAction(timeline, Playlist::End, 0);
    playlist.insertAction(intensity, Playlist::End, 1);
    // And a default one of every registered kind, in the main section where every kind may be.
    const std::vector<std::unique_ptr<PlayAction>> registered = ShowTest::registeredPlayActions();
    // An empty list would skip the loop below and let the test pass without covering those kinds.
    QVERIFY(!registered.empty());
    for (const std::unique_ptr<PlayAction> &action : registered)
        playlist.insertAction(*action, Playlist::Main, quint32(-1));
    playlist.setLoop(true);
    playlist.removeAction(1); // leaves a free slot

    auto write = [&](OutStream &out) {
        out.writeObject(&playlist);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const std::unique_ptr<Playlist> back = in.readObjectAs<Playlist>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->number(), 12u);
        QCOMPARE(back->name(), playlist.name());
        QCOMPARE(back->priority(), Playlist::BelowNormal);
        QCOMPARE(back->panoramaId(), 3u);
        QCOMPARE(back->colour(), quint8(7));
        QCOMPARE(back->flags(), playlist.flags());
        QCOMPARE(back->fade(), 150);
        QCOMPARE(back->buttonBackgroundColour(), 0x80ff0000u);
        QCOMPARE(back->buttonImagePath(), playlist.buttonImagePath());
        QCOMPARE(back->buttonImageResource(), playlist.buttonImageResource());
        QCOMPARE(back->buttonTextColour(), 0xff00ff00u);
        QCOMPARE(back->order(), playlist.order());
        QCOMPARE(back->startCount(), playlist.startCount());
        QCOMPARE(back->endStart(), playlist.endStart());
        QCOMPARE(back->slotCount(), playlist.slotCount());
        // Free slot 1 must survive as free. If it closed up, all later ids would shift and the
        // stored order would name the wrong actions.
        QVERIFY(!back->hasAction(1));
        for (quint32 id : back->order())
            QCOMPARE(back->action(id)->typeId(), playlist.action(id)->typeId());
        // Compares the fields that RecordingVisitor writes down, section by section. Fields it
        // leaves out, such as a timeline's name or a trigger's number, are checked separately
        // below.
        for (qint32 section : {Playlist::Start, Playlist::Main, Playlist::End})
            QCOMPARE(visit(*back, section), visit(playlist, section));
        QCOMPARE(std::static_pointer_cast<TimelinePlayAction>(back->action(3))->name(), QStringLiteral("Show"));
        QCOMPARE(std::static_pointer_cast<TriggerPlayAction>(back->action(0))->number(), 9u);
    };
    StreamFileTest::writeThenReadIn(text, path(QStringLiteral("p.tolmt")), write, read);
}

// Turns the helper's null result into an exception. Its text differs from the one damagedPlaylists
// expects, so a playlist of the wrong length cannot pass for a rejected one.
std::unique_ptr<Playlist> tst_Playlist::readWritten(quint16 version, const std::function<void(OutStream &)> &fields)
{
    std::unique_ptr<Playlist> playlist =
        StreamFileTest::readWrittenObject<Playlist>(path(QStringLiteral("written.tolm")), version, fields);
    if (!playlist)
        throw std::runtime_error("the playlist read more or less than was written");
    return playlist;
}

namespace {

// The fields before the actions: number 5, name "Old", priority 1, panorama 2, colour 3,
// flags 0, fade 1000.
void writeHead(OutStream &out)
{
    // The casts set the stored width of each value: priority and colour take one byte each, the
    // others more. An uncast number would be written as an int and shift the fields after it.
    out << quint32(5) << QStringLiteral("Old") << qint8(1) << quint32(2) << quint8(3) << quint32(0) << qint32(1000);
}

// Slots: a delay and a free slot; order, start count and end start as given.
void writeBody(OutStream &out, const std::vector<quint32> &order, quint32 startCount, quint32 endStart)
{
    out.writeOpeningTag(6, true);
    // A list starts with its count, here two slots. The index in the list becomes the id, so the
    // delay is 0 and the free slot 1.
    out << quint32(2);
    out.writeOpeningTag(DelayPlayAction::TypeCode, true);
    out << qint32(250);
    out.writeClosingTag(DelayPlayAction::TypeCode);
    // A free slot is stored as an empty record with code 18, which keeps its index occupied.
    out.writeOpeningTag(18, false);
    out.writeClosingTag(18);
    out.writeClosingTag(6);
    out.writeOpeningTag(6, true);
    out << quint32(order.size());
    for (quint32 id : order)
        out << id;
    out.writeClosingTag(6);
    out << startCount << endStart;
}

} // namespace

// Pairs of versions on both sides of a change: the button fields come in at 191, the text colour
// at 196.
void tst_Playlist::olderVersions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("buttonFields");
    QTest::addColumn<bool>("textColour");
    QTest::newRow("190: no button fields") << quint16(190) << false << false;
    QTest::newRow("191: button fields") << quint16(191) << true << false;
    QTest::newRow("195: no text colour") << quint16(195) << true << false;
    QTest::newRow("196: text colour") << quint16(196) << true << true;
    QTest::newRow("275") << quint16(275) << true << true;
}

void tst_Playlist::olderVersions()
{
    QFETCH(quint16, version);
    QFETCH(bool, buttonFields);
    QFETCH(bool, textColour);
    const QUuid image = QUuid::createUuid();
    const std::unique_ptr<Playlist> playlist = readWritten(version, [&](OutStream &out) {
        writeHead(out);
        // One action in the order, no start action, and the main section ends at place 1, so the
        // end section is empty.
        writeBody(out, {0}, 0, 1);
        if (buttonFields)
            out << quint32(0xff0000ff) << image << QStringLiteral("button.png");
        if (textColour)
            out << quint32(0xffabcdef);
    });
    QCOMPARE(playlist->name(), QStringLiteral("Old"));
    QCOMPARE(playlist->priority(), Playlist::AboveNormal);
    QCOMPARE(playlist->fade(), 1000);
    QCOMPARE(playlist->order(), std::vector<quint32>{0});
    // Reading keeps the free slot at the end, although saving a playlist would drop it.
    QCOMPARE(playlist->slotCount(), 2);
    QCOMPARE(std::static_pointer_cast<DelayPlayAction>(playlist->action(0))->delay(), 250);
    // Fields that an older version lacks keep the values of a new playlist, the same ones
    // newPlaylist checks.
    QCOMPARE(playlist->buttonBackgroundColour(), buttonFields ? 0xff0000ffu : 0xffffffffu);
    QCOMPARE(playlist->buttonImageResource(), buttonFields ? image : QUuid());
    QCOMPARE(playlist->buttonImagePath(), buttonFields ? QStringLiteral("button.png") : QString());
    QCOMPARE(playlist->buttonTextColour(), textColour ? 0xffabcdefu : 0xff000000u);
}

void tst_Playlist::priorityIsOneSignedByte()
{
    Playlist playlist;
    playlist.setPriority(Playlist::BelowNormal);
    // Four different bytes make the number easy to find in the file and show that the highest byte
    // comes first.
    playlist.setNumber(0x01020304);
    const QString file = path(QStringLiteral("priority.tolm"));
    QByteArray bytes;
    // Calls save and load directly, so the playlist is written without the record tags that
    // writeObject would add.
    StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(
        file, [&](OutStream &out) { playlist.save(out); },
        [&](BinaryInStream &in) {
            Playlist back;
            back.load(in);
            QCOMPARE(back.priority(), Playlist::BelowNormal);
        });
    // Looks at the raw bytes, because a priority stored too wide or too narrow would still survive
    // a round trip. BelowNormal is the single last ff.
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    bytes = stored.readAll();
    // number, the empty name (QString null: 0xffffffff), then the priority byte.
    QVERIFY(bytes.contains(QByteArray::fromHex("01020304ffffffffff")));
}

void tst_Playlist::damagedPlaylists_data()
{
    QTest::addColumn<std::vector<quint32>>("order");
    QTest::addColumn<quint32>("startCount");
    QTest::addColumn<quint32>("endStart");
    QTest::addColumn<bool>("valid");
    QTest::newRow("consistent") << std::vector<quint32>{0} << 0u << 1u << true;
    // The writer makes slot 0 a delay and slot 1 free. Each damaged row breaks one rule against
    // that: startCount up to endStart, endStart up to the length of the order, and ids that are
    // used slots and occur once.
    QTest::newRow("start count above end start") << std::vector<quint32>{0} << 1u << 0u << false;
    QTest::newRow("end start beyond the order") << std::vector<quint32>{0} << 0u << 2u << false;
    // The bounds fit the one entry, so the playlist is refused because of the id alone. The same
    // holds for the two rows below, where the id is too large or occurs twice.
    QTest::newRow("id of a free slot") << std::vector<quint32>{1} << 0u << 1u << false;
    QTest::newRow("id beyond the slots") << std::vector<quint32>{7} << 0u << 1u << false;
    QTest::newRow("id twice") << std::vector<quint32>{0, 0} << 0u << 2u << false;
}

// A crafted file must not leave bounds or ids that index outside the playlist.
void tst_Playlist::damagedPlaylists()
{
    QFETCH(std::vector<quint32>, order);
    QFETCH(quint32, startCount);
    QFETCH(quint32, endStart);
    QFETCH(bool, valid);
    try {
        const std::unique_ptr<Playlist> playlist = readWritten(275, [&](OutStream &out) {
            writeHead(out);
            writeBody(out, order, startCount, endStart);
            // Version 275 also needs the button fields and text colour. Without them the reader
            // would fail for lack of data and the rows would prove nothing about order and bounds.
            out << quint32(0) << QUuid() << QString() << quint32(0);
        });
        // Reached only if reading succeeded, so a damaged row that was accepted fails here.
        QVERIFY(valid);
        QCOMPARE(playlist->order(), order);
    } catch (const std::runtime_error &e) {
        // Passes on the reader's message when a consistent playlist is refused.
        QVERIFY2(!valid, e.what());
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Error reading from file"));
    }
}

// Three ways in which a slot's code can be wrong, each with its own message: a known class that is
// no play action, the abstract action class itself, and a code that is not registered.
void tst_Playlist::actionSlotOfAnotherFamily_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("a stored object") << 350u << "Wrong object type for id 350";
    QTest::newRow("the abstract base") << 356u << "Trying to make an abstract object, id 356";
    QTest::newRow("unknown code") << 59999u << "Bad registry lookup, id 59999";
}

void tst_Playlist::actionSlotOfAnotherFamily()
{
    QFETCH(quint32, code);
    QFETCH(QString, error);
    try {
        readWritten(275, [&](OutStream &out) {
            writeHead(out);
            out.writeOpeningTag(6, true);
            // One slot, with the code under test and no fields. Nothing is written after the list,
            // since reading must already stop at the code.
            out << quint32(1);
            out.writeOpeningTag(code, true);
            out.writeClosingTag(code);
            out.writeClosingTag(6);
        });
        QFAIL("no exception");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromLatin1(e.what()), error);
    }
}

// The expected visits start with -1 because no playlist sets an id. For the timeline, 4 is the
// number and 1 the operation.
void tst_Playlist::actionsReadTheStoredLayout_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("visit");
    QTest::newRow("media") << MediaPlayAction::TypeCode << "-1:media 8";
    QTest::newRow("delay") << DelayPlayAction::TypeCode << "-1:delay -5";
    QTest::newRow("jump") << JumpPlayAction::TypeCode << "-1:jump 2";
    QTest::newRow("trigger") << TriggerPlayAction::TypeCode << "-1:trigger Go";
    QTest::newRow("timeline") << TimelinePlayAction::TypeCode << "-1:timeline 4 1";
    QTest::newRow("intensity") << IntensityPlayAction::TypeCode << "-1:intensity 55";
}

// Each kind's fields written one by one, as a playlist's slot holds them.
void tst_Playlist::actionsReadTheStoredLayout()
{
    QFETCH(quint32, code);
    QFETCH(QString, visit);
    // The template names the base class, so the code passed as the last argument decides which
    // kind of action is read.
    const std::unique_ptr<PlayAction> action = StreamFileTest::readWrittenObject<PlayAction>(
        path(QStringLiteral("action.tolm")), 275,
        [&](OutStream &out) {
            // A new row needs a case here as well; without one no fields are written for its code.
            switch (code) {
            case MediaPlayAction::TypeCode: out << quint32(8); break;
            case DelayPlayAction::TypeCode: out << qint32(-5); break;
            case JumpPlayAction::TypeCode: out << qint32(2); break;
            case TriggerPlayAction::TypeCode: out << QStringLiteral("Go") << quint32(9); break;
            case TimelinePlayAction::TypeCode: out << QStringLiteral("Show") << quint32(4) << qint32(1); break;
            case IntensityPlayAction::TypeCode: out << quint32(55); break;
            }
        },
        code);
    QVERIFY(action);
    RecordingVisitor visitor;
    // Visits the action itself, without a playlist, so the text shows just what was read from the
    // fields.
    action->accept(visitor);
    QCOMPARE(visitor.visits, QStringList{visit});
}

// The user's order of the playlists: an empty object part, then the directory part with the map
// of order key to id and the map of id to order key.
void tst_Playlist::directoryReadsTheStoredLayout()
{
    const std::unique_ptr<PlaylistDirectory> directory = StreamFileTest::readWrittenObject<PlaylistDirectory>(
        path(QStringLiteral("directory.tolm")), 275,
        [](OutStream &out) {
            out.writeOpeningTag(52, true);
            out.writeClosingTag(52);
            out.writeOpeningTag(53, true);
            out.writeOpeningTag(8, true);
            // A count, then pairs of order key and id, sorted by key: 1.5 leads to 7 and 3.0 to 2.
            // Playlist 7 thus comes before playlist 2.
            out << quint32(2) << 1.5 << quint32(7) << 3.0 << quint32(2);
            out.writeClosingTag(8);
            out.writeOpeningTag(8, true);
            // The same two pairs turned round and sorted by id, so 2 comes first here. Both maps
            // are stored, and each must be read in its own order of key and value.
            out << quint32(2) << quint32(2) << 3.0 << quint32(7) << 1.5;
            out.writeClosingTag(8);
            out.writeClosingTag(53);
        },
        ArchiveDirectoryCode<Playlist, ShowArray::Playlist>::value);
    QVERIFY(directory);
    QCOMPARE(directory->keyMap(), (PlaylistDirectory::KeyMap{{1.5, 7}, {3.0, 2}}));
    QCOMPARE(directory->idMap(), (PlaylistDirectory::IdMap{{7, 1.5}, {2, 3.0}}));
}

// Runs without a GUI application; colours and images are handled as numbers, uuids and paths here.
QTEST_GUILESS_MAIN(tst_Playlist)
#include "tst_playlist.moc"

/*
 * Checks that the panorama and schedule views, and the schedule's model, record each hook call as
 * one line of text. Every data row holds a function that makes one call on a fresh set of views
 * and returns the log, next to the text expected in it. Small builders supply the change signals
 * with fixed object ids, so the expected text can be written out by hand. One further test covers
 * the header bars and the playlist list that two of the views share.
 */
#include "archive/arraychangesignal.h"
#include "archive/objectchangesignal.h"
#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "files/progressreporter.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/project.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/playlistarchivemodel.h"
#include "schedules/schedulemodel.h"
#include "schedules/scheduleviewwidget.h"

#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The placeholders wired as the GUI manager wires them, beside the real playlist list and
// Override view: the views share one playlist list.
struct Placeholders
{
    // Declared first because two views below are constructed with its address; members are
    // destroyed in reverse order, so the list also outlives them.
    PlaylistArchiveModel playlists;
    PanoramaViewWidget panoramaView;
    ScheduleViewWidget scheduleView{&playlists};
    OverrideViewWidget overrideView{&playlists};
};

// Makes one call and returns what the called object recorded.
using Call = std::function<QStringList(Placeholders &)>;

// Typed changes name their objects by the objects' own ids, as stored objects carry them.
template <typename T = Vesk::Playlist>
Archive::ObjectPtr<> anObject(Archive::ObjectId id = 0)
{
    // The id is set while the pointer still has its concrete type, before it is wrapped in the
    // general ObjectPtr<>. Id 0 is the default for callers that don't look at it.
    auto *object = new T;
    object->setObjectId(id);
    return Archive::ObjectPtr<>(object);
}

// Object 1 added, 2 changed, 3 removed.
template <typename T = Vesk::Playlist>
Archive::ArrayChangeSet mixedChanges()
{
    // Each entry is the id, the new object, then the old one. An empty old object means added and
    // an empty new one means removed, which the hooks write as +1, ~2 and -3.
    return {{1, anObject<T>(1), Archive::ObjectPtr<>()},
            {2, anObject<T>(2), anObject<T>(2)},
            {3, Archive::ObjectPtr<>(), anObject<T>(3)}};
}

// The object type defaults to playlist, which the object folder rows rely on: their hooks take
// this untyped signal, and the ids alone show up in the expected text.
template <typename T = Vesk::Playlist>
Archive::ArrayChangeSignal arrayChange(qint32 arrayId)
{
    // The leading 0 is the database number that appears as "db 0" in the recorded text.
    return Archive::ArrayChangeSignal(0, arrayId, std::make_shared<const Archive::ArrayChangeSet>(mixedChanges<T>()));
}

// The same change typed, as the GUI manager passes it on.
template <typename T>
TypedArrayChange<T> typedChange(qint32 arrayId)
{
    // T is used both for the objects and for the wrapper, so the objects inside always match the
    // type the hook is declared with.
    return TypedArrayChange<T>(arrayChange<T>(arrayId));
}

Archive::ObjectChangeSignal objectChange(qint32 arrayId, qint32 objectId)
{
    // Both object states are plain playlists with id 0. The expected texts name only the database,
    // the array and objectId, so the content plays no part.
    return Archive::ObjectChangeSignal(0, arrayId, objectId, anObject(), anObject());
}

} // namespace

// Lets a Call be stored in a test data column. It has to stand at global scope, outside the
// unnamed namespace, and before the first addColumn<Call>().
Q_DECLARE_METATYPE(Call)

class tst_ViewPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewsAreWidgetsWithHeaderBars();
    // Qt Test pairs this with hookRecordsItsCall() by the _data suffix and runs that test once for
    // each row added.
    void hookRecordsItsCall_data();
    void hookRecordsItsCall();
};

void tst_ViewPlaceholders::viewsAreWidgetsWithHeaderBars()
{
    Placeholders placeholders;
    QVERIFY(placeholders.panoramaView.toolBar());
    QVERIFY(placeholders.scheduleView.toolBar());
    QVERIFY(placeholders.overrideView.toolBar());
    // Compares addresses: both views must use the very list they were given, not one of their own.
    QCOMPARE(placeholders.scheduleView.playlistModel(), &placeholders.playlists);
    QCOMPARE(placeholders.overrideView.playlistModel(), &placeholders.playlists);
    QVERIFY(placeholders.scheduleView.model());

    // A main window that takes a header bar and deletes it leaves no dangling pointer behind.
    delete placeholders.panoramaView.toolBar();
    // The view must notice the deletion and return null, and its own destruction at the end of the
    // test must not delete the bar again.
    QCOMPARE(placeholders.panoramaView.toolBar(), nullptr);
}

void tst_ViewPlaceholders::hookRecordsItsCall_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QStringList>("recorded");

    // Only the array number varies. With array 8, for example, the text becomes "(db 0 array 8 +1
    // ~2 -3)", following the three entries of mixedChanges().
    const QString changes = QStringLiteral("(db 0 array %1 +1 ~2 -3)");

    // Panorama view
    QTest::newRow("panorama opened") << Call([](Placeholders &p) {
        // The call and the reading of the log sit in one function, so each row decides whose log
        // is compared.
        p.panoramaView.projectOpened();
        return p.panoramaView.calls();
    }) << QStringList{"projectOpened"};
    QTest::newRow("panorama closed") << Call([](Placeholders &p) {
        p.panoramaView.projectClosed();
        return p.panoramaView.calls();
    }) << QStringList{"projectClosed"};
    QTest::newRow("panorama access level") << Call([](Placeholders &p) {
        p.panoramaView.setAccessLevel(2);
        return p.panoramaView.calls();
    }) << QStringList{"setAccessLevel(2)"};
    QTest::newRow("panorama object created") << Call([](Placeholders &p) {
        // Built from a single id, unlike the bit set in the schedule row. The event lives on the
        // stack, which is enough because the hook is called directly and nothing is posted.
        ObjectCreatedEvent event(2, Archive::ObjectId(5));
        p.panoramaView.onObjectCreated(&event);
        return p.panoramaView.calls();
    }) << QStringList{"onObjectCreated(array 2 objects 5)"};
    QTest::newRow("panorama projects") << Call([](Placeholders &p) {
        p.panoramaView.onProjectsArrayChange(typedChange<Vesk::Project>(1));
        return p.panoramaView.calls();
    }) << QStringList{"onProjectsArrayChange" + changes.arg(1)};
    QTest::newRow("panorama panoramas") << Call([](Placeholders &p) {
        p.panoramaView.onPanoramaArrayChange(typedChange<Vesk::Panorama>(2));
        return p.panoramaView.calls();
    }) << QStringList{"onPanoramaArrayChange" + changes.arg(2)};
    QTest::newRow("panorama contents") << Call([](Placeholders &p) {
        p.panoramaView.onPanoramaContentsArrayChange(typedChange<Vesk::PanoramaContentInstance>(8));
        return p.panoramaView.calls();
    }) << QStringList{"onPanoramaContentsArrayChange" + changes.arg(8)};
    QTest::newRow("panorama media clips") << Call([](Placeholders &p) {
        p.panoramaView.onMediaClipArrayChange(typedChange<MediaClip>(3));
        return p.panoramaView.calls();
    }) << QStringList{"onMediaClipArrayChange" + changes.arg(3)};
    QTest::newRow("panorama object folders") << Call([](Placeholders &p) {
        // Takes the untyped signal, where the neighbouring array hooks take a typed change; the
        // recorded text has the same form either way.
        p.panoramaView.onObjectFolderArrayChange(arrayChange(4));
        return p.panoramaView.calls();
    }) << QStringList{"onObjectFolderArrayChange" + changes.arg(4)};
    QTest::newRow("panorama view state") << Call([](Placeholders &p) {
        p.panoramaView.onUiStateChange(objectChange(7, 0));
        return p.panoramaView.calls();
    }) << QStringList{"onUiStateChange(db 0 array 7 object 0)"};

    // Schedule view and its model
    QTest::newRow("schedule opened") << Call([](Placeholders &p) {
        // The reporter is needed only to make the call; the record holds the bare name, as it does
        // for the panorama view.
        ProgressReporter progress;
        p.scheduleView.projectOpened(progress);
        return p.scheduleView.calls();
    }) << QStringList{"projectOpened"};
    QTest::newRow("schedule closed") << Call([](Placeholders &p) {
        p.scheduleView.projectClosed();
        return p.scheduleView.calls();
    }) << QStringList{"projectClosed"};
    QTest::newRow("schedule access level") << Call([](Placeholders &p) {
        p.scheduleView.setAccessLevel(1);
        return p.scheduleView.calls();
    }) << QStringList{"setAccessLevel(1)"};
    QTest::newRow("schedule object created") << Call([](Placeholders &p) {
        // Bit positions are object ids: with bits 3 and 6 set out of eight, the record reads
        // "objects 3,6" in ascending order.
        bitvector ids(8);
        ids.set(3);
        ids.set(6);
        ObjectCreatedEvent event(6, ids);
        p.scheduleView.handleObjectCreated(&event);
        return p.scheduleView.calls();
    }) << QStringList{"handleObjectCreated(array 6 objects 3,6)"};
    QTest::newRow("schedule edit request") << Call([](Placeholders &p) {
        // The event type is only a filler here, since the record shows the array and the object id
        // but not the type.
        ArchiveObjectEvent event(QEvent::User, 6, Archive::ObjectId(4));
        p.scheduleView.handleObjectEditRequest(&event);
        return p.scheduleView.calls();
    }) << QStringList{"handleObjectEditRequest(array 6 objects 4)"};
    QTest::newRow("schedule media command") << Call([](Placeholders &p) {
        // Bit 1 of four stands for clip 1. This event carries no array number, so the record lists
        // clips alone.
        bitvector clips(4);
        clips.set(1);
        VeskOperations::MediaCommandEvent event(clips);
        p.scheduleView.relayMediaCommand(&event);
        return p.scheduleView.calls();
    }) << QStringList{"relayMediaCommand(clips 1)"};
    QTest::newRow("schedule media clips") << Call([](Placeholders &p) {
        p.scheduleView.onMediaClipArrayChange(typedChange<MediaClip>(3));
        return p.scheduleView.calls();
    }) << QStringList{"onMediaClipArrayChange" + changes.arg(3)};
    QTest::newRow("schedule object folders") << Call([](Placeholders &p) {
        p.scheduleView.onObjectFolderArrayChange(arrayChange(4));
        return p.scheduleView.calls();
    }) << QStringList{"onObjectFolderArrayChange" + changes.arg(4)};
    QTest::newRow("schedule panoramas") << Call([](Placeholders &p) {
        p.scheduleView.onPanoramaArrayChange(typedChange<Vesk::Panorama>(2));
        return p.scheduleView.calls();
    }) << QStringList{"onPanoramaArrayChange" + changes.arg(2)};
    QTest::newRow("schedule playlists") << Call([](Placeholders &p) {
        p.scheduleView.onPlaylistArrayChange(typedChange<Vesk::Playlist>(5));
        return p.scheduleView.calls();
    }) << QStringList{"onPlaylistArrayChange" + changes.arg(5)};
    QTest::newRow("schedule projects") << Call([](Placeholders &p) {
        p.scheduleView.onProjectsArrayChange(typedChange<Vesk::Project>(1));
        return p.scheduleView.calls();
    }) << QStringList{"onProjectsArrayChange" + changes.arg(1)};
    QTest::newRow("schedule view state") << Call([](Placeholders &p) {
        p.scheduleView.onScheduleViewStateChange(objectChange(7, 2));
        return p.scheduleView.calls();
    }) << QStringList{"onScheduleViewStateChange(db 0 array 7 object 2)"};
    QTest::newRow("schedule override properties") << Call([](Placeholders &p) {
        p.scheduleView.onOverridePropertiesChange(objectChange(0, 2));
        return p.scheduleView.calls();
    }) << QStringList{"onOverridePropertiesChange(db 0 array 0 object 2)"};
    QTest::newRow("schedule model") << Call([](Placeholders &p) {
        // The model receives the bare change set without a signal around it, so its record has
        // neither a database nor an array number.
        p.scheduleView.model()->onScheduleArrayChange(mixedChanges());
        // Joins both logs, so the row would also fail if the view recorded the call as well as its
        // model.
        return p.scheduleView.model()->calls() + p.scheduleView.calls();
    }) << QStringList{"onScheduleArrayChange(+1 ~2 -3)"};
}

// Each hook leaves exactly its own entry, on the object called and nowhere else, and a second
// call appends rather than replaces, so order can be checked.
void tst_ViewPlaceholders::hookRecordsItsCall()
{
    QFETCH(Call, call);
    QFETCH(QStringList, recorded);

    // New for each row, so every log starts empty and the sizes below count this row's calls
    // alone.
    Placeholders placeholders;
    const QStringList first = call(placeholders);
    QCOMPARE(first, recorded);
    // Adds up the logs of both views and of the schedule model. A hook that also left an entry on
    // another of them would make the total 2 where recorded has 1.
    const int total = placeholders.panoramaView.calls().size() + placeholders.scheduleView.calls().size()
                      + placeholders.scheduleView.model()->calls().size();
    QCOMPARE(total, recorded.size());
    // Runs the same function again on the same objects. The log is returned whole, so for
    // "projectOpened" it must now hold that entry twice.
    QCOMPARE(call(placeholders), recorded + recorded);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ViewPlaceholders)
#include "tst_viewplaceholders.moc"

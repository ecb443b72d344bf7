/*
 * Exercises the undoable commands on panoramas: creating, copying and deleting them, setting their
 * name, size, grid and background, and fitting them to their contents. A test or a data row's
 * function builds a command and hands it to push(), which returns false on refusal and otherwise
 * runs it through the shared undo stack. The tests then compare snapshots of the location or read
 * panoramas, tabs, playlists, image uses and recorded message boxes. init() builds a show and a
 * temporary image store, whose uuids in m_files serve the builders; cleanup() empties the stack
 * and the event queue before the location closes.
 */
#include "commands/abstractsetpanoramasizecommand.h"
#include "commands/createpanoramacommand.h"
#include "commands/deletepanoramascommand.h"
#include "commands/duplicatepanoramacommand.h"
#include "commands/objectcreatedevent.h"
#include "commands/panoramacontentoperations.h"
#include "commands/panoramapropertycommands.h"
#include "commands/resizepanoramatocontentscommand.h"
#include "commands/setpanoramabackgroundimagepathcommand.h"
#include "commands/setpanoramaheightcommand.h"
#include "commands/setpanoramatobackgroundsizecommand.h"
#include "commands/setpanoramawidthcommand.h"
#include "commands/undocontroller.h"
#include "model/mediaresource.h"
#include "model/panoramaviewstate.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "showfixture.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"
#include "filetesthelpers.h"
#include "hostileimages.h"

#include "archive/typediterator.h"
#include "files/boundedimagereader.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

// QtTest runs a data function before init(), when the show and its files do not exist yet. Rows
// therefore hold functions of the types below, which the test calls later with the ids and files
// of its own run.
struct Files;
using Build = std::function<ArchiveCommand *(const ShowFixture &, const Files &)>;
using Prepare = std::function<void(const ShowFixture &, const Files &)>;
using Step = std::function<ArchiveCommand *(const bitvector &, int)>;
using Image = std::function<QUuid(const Files &, const QString &resources)>;

// The image files of the location's resource store (640 x 480 and 800 x 600, stored under their
// uuids), and one outside it.
struct Files
{
    QUuid small;
    QUuid large;
    // Lies beside the resources folder, not in it, so that rows can use an image the store does
    // not hold itself.
    QString outside;
};

bitvector panoramas(std::initializer_list<Archive::ObjectId> list)
{
    return ShowTest::idSet(50, list);
}

bitvector contents(std::initializer_list<Archive::ObjectId> list)
{
    return ShowTest::idSet(5000, list);
}

// Gives a null pointer for an id that is gone; the tests use this to check deletions and undone
// creations.
Archive::ObjectPtr<Panorama> panorama(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Panorama, id, 0);
}

Archive::ObjectPtr<PanoramaContentInstance> instance(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::PanoramaContent, id, 0);
}

Archive::ObjectPtr<Playlist> playlist(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

// The open tabs live in one object with a fixed id, so there is a single tab list for the
// location.
Archive::ObjectPtr<PanoramaViewState> tabState()
{
    return Archive::findObject(ShowArray::UserInterfaceState, FixedObject::PanoramaViewState, 0);
}

Archive::ObjectPtr<Vesk::ResourceManager> resourceStore()
{
    return Archive::findObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
}

// Keeps the tabs in the given order. current is the id of a panorama, not a position in the list.
// The change is a plain edit and leaves the undo stack alone.
void setTabs(const QVector<qint32> &tabs, qint32 current)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<PanoramaViewState> state =
            Archive::editObject(ShowArray::UserInterfaceState, FixedObject::PanoramaViewState, 0);
        state->setTabs(tabs);
        state->setCurrentTab(current);
    });
}

// f runs while the edit is open, so all its setters land in one edit and outside the undo stack.
void editPanorama(Archive::ObjectId id, const std::function<void(Panorama &)> &f)
{
    ShowTest::edit([&] { f(*Archive::ObjectPtr<Panorama>(Archive::editObject(ShowArray::Panorama, id, 0))); });
}

// Position and size together set the edge below which a panorama does not shrink: 500 x 300 at
// (100, 50) reaches x 600 and y 350.
void placeInstance(Archive::ObjectId id, const QPoint &position, quint16 width, quint16 height)
{
    ShowTest::edit([&] {
        PanoramaContentInstance &i = PanoramaContent::editInstance(id);
        i.setPosition(position);
        i.setSize(width, height);
    });
}

// Fills the panorama array to its capacity.
void fillPanoramas()
{
    // Worked out once before the loop, because the count grows with every panorama added. With 2
    // of 50 places taken, 48 are added.
    const qint64 free = Archive::arrayCapacity(ShowArray::Panorama, 0) - Archive::objectCount(ShowArray::Panorama, 0);
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free; ++i)
            ShowTest::add(ShowArray::Panorama, new Panorama);
    });
}

// Adds one panorama for each name, copies the one at index source and returns the name the copy
// got. A refusal returns a text that matches no expected name, so the comparison fails with a
// readable value.
QString nameOfCopy(const QStringList &names, int source)
{
    QList<Archive::ObjectId> ids;
    ShowTest::edit([&] {
        for (const QString &name : names) {
            auto *p = new Panorama;
            p->setName(name);
            ids << ShowTest::add(ShowArray::Panorama, p);
        }
    });
    // The pointer is used again only after a successful push, when the stack owns the command and
    // keeps it alive.
    auto *command = new DuplicatePanoramaCommand(qint32(ids.at(source)));
    if (!ShowTest::pushIfExecutable(command))
        return QStringLiteral("<refused>");
    return panorama(Archive::ObjectId(command->panoramaId()))->name();
}

} // namespace

// addColumn() and QFETCH need these types registered, and the macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Image)

class tst_PanoramaCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void capacityRefusal();
    void newPanorama();
    void copyNames_data();
    void copyNames();
    void copyOfContent();
    void copyBeyondContentCapacity();
    void deleteTabsAndReferences();
    void deleteWithOneGone_data();
    void deleteWithOneGone();
    void sizes_data();
    void sizes();
    void merges_data();
    void merges();
    void refusedValues_data();
    void refusedValues();
    void backgroundImageUses();
    void backgroundSize_data();
    void backgroundSize();
    void resizeToContents();

private:
    // False means the command was refused; the tests then expect an unchanged stack.
    bool push(ArchiveCommand *command) { return ShowTest::pushIfExecutable(command); }
    QUndoStack *stack() const { return UndoController::instance()->stack(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

    ShowFixture m_show;
    // The panoramas announced by ObjectCreatedEvent, as the shell receives them.
    QList<Archive::ObjectId> m_created;
    // Replaced by init() for each test and released by cleanup() once the location is closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    Files m_files;
};

bool tst_PanoramaCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application object, the filter also sees events meant for other objects, so
    // the type has to be checked before the cast.
    if (event->type() == ObjectCreatedEvent::eventType()) {
        const auto *created = static_cast<ObjectCreatedEvent *>(event);
        // One event can carry several ids as a bit set, and other arrays announce their objects
        // the same way; just the panoramas are noted.
        if (created->arrayId() == int(ShowArray::Panorama))
            for (auto bit = created->objectIds().find_first(); bit != bitvector::npos; bit = created->objectIds().find_next(bit))
                m_created << Archive::ObjectId(bit);
    }
    // Passes the event on. Returning true would keep it from its receiver.
    return QObject::eventFilter(watched, event);
}

void tst_PanoramaCommands::init()
{
    // Drops what the previous test recorded, as several tests compare the exact number of
    // announcements.
    m_created.clear();
    QCoreApplication::instance()->installEventFilter(this);
    ShowTest::openLocation();
    // Replaced as a whole, so that no id from the previous test is left when build() fills it in
    // the newly opened location.
    m_show = ShowFixture();
    m_show.build();
    // copyOfContent() expects exact instance ids and stacking orders, which must not depend on the
    // tests run before.
    PanoramaContent::resetContentCounters();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("resources")));
    m_files.small = QUuid::createUuid();
    m_files.large = QUuid::createUuid();
    // Writes a plain image named after its uuid without braces. backgroundImageUses() relies on
    // this name: given the path of such a file, the store answers with the same uuid.
    const auto store = [&](const QUuid &uuid, const QSize &size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(m_dir->filePath(QStringLiteral("resources/%1.png").arg(uuid.toString(QUuid::WithoutBraces)))));
    };
    store(m_files.small, QSize(640, 480));
    store(m_files.large, QSize(800, 600));
    m_files.outside = m_dir->filePath(QStringLiteral("outside.png"));
    QImage outside(300, 200, QImage::Format_RGB32);
    outside.fill(Qt::red);
    QVERIFY(outside.save(m_files.outside));
    // Comes after the files are written, so the store starts with both images in its folder. It is
    // given the parent folder, not resources itself.
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        store->initialise(m_dir->path(), 0);
    });
}

void tst_PanoramaCommands::cleanup()
{
    // Taken off first, so that the events delivered below are no longer recorded.
    QCoreApplication::instance()->removeEventFilter(this);
    // Drops the commands while the location they worked on is still open.
    UndoController::instance()->clear();
    // Events the test left behind are delivered while the location is open; what remains after
    // that is discarded, so nothing reaches the next test.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::removePostedEvents(nullptr);
    ShowTest::closeLocation();
    // Last, because the location's store points into this folder until it is closed.
    m_dir.reset();
}

void tst_PanoramaCommands::roundTrip_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Build>("build");
    // The panorama counter is handed out and never taken back.
    QTest::addColumn<bool>("withCounters");
    const Prepare nothing = [](const ShowFixture &, const Files &) {};
    // Both panoramas open, the first current; content placed, the first panorama with an image.
    const Prepare opened = [](const ShowFixture &show, const Files &files) {
        // The first panorama is both the current tab and the last one. Deleting it has to pick
        // another current tab, while deleting the second has to leave the current one as it is.
        setTabs({qint32(show.secondPanorama), qint32(show.firstPanorama)}, qint32(show.firstPanorama));
        placeInstance(0, QPoint(100, 50), 500, 300);
        editPanorama(show.firstPanorama, [&](Panorama &p) {
            p.setName(QStringLiteral("Hall"));
            p.setBackgroundImageResource(files.small);
        });
        // Counted as the store counts it when the location opens.
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
            store->setUsage(files.small, PanoramaBackgroundResource, true);
        });
    };
    const auto first = [](const ShowFixture &show) { return panoramas({show.firstPanorama}); };
    const auto both = [](const ShowFixture &show) { return panoramas({show.firstPanorama, show.secondPanorama}); };

    QTest::newRow("create") << opened << Build([](const ShowFixture &, const Files &) {
        return new CreatePanoramaCommand(QSize(1024, 768));
    }) << false;
    QTest::newRow("duplicate") << opened << Build([](const ShowFixture &show, const Files &) {
        return new DuplicatePanoramaCommand(qint32(show.firstPanorama));
    }) << false;
    // Takes away the current tab, placed content and a counted image use in one step, all of which
    // undo has to bring back.
    QTest::newRow("delete one") << opened << Build([](const ShowFixture &show, const Files &) {
        return new DeletePanoramasCommand(quint32(show.firstPanorama));
    }) << true;
    QTest::newRow("delete one, not the current tab") << opened << Build([](const ShowFixture &show, const Files &) {
        return new DeletePanoramasCommand(quint32(show.secondPanorama));
    }) << true;
    // Leaves no tab open, so undo has to rebuild the whole list and the current tab.
    QTest::newRow("delete two") << opened << Build([&](const ShowFixture &show, const Files &) {
        return new DeletePanoramasCommand(both(show));
    }) << true;
    QTest::newRow("name") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaNameCommand(first(show), QStringLiteral("Foyer"));
    }) << true;
    // 300 is less than the first panorama's content edge of 600, so one of the two widths is
    // limited by content and the other is taken as given.
    QTest::newRow("width") << opened << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaWidthCommand(both(show), 300);
    }) << true;
    QTest::newRow("height") << opened << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaHeightCommand(both(show), 2000);
    }) << true;
    // Only the first panorama has an image. Its 640 x 480 covers the content, which reaches 600 x
    // 350.
    QTest::newRow("size to background image") << opened << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaToBackgroundSizeCommand(both(show));
    }) << true;
    // Instance 0 stands at (100, 50), so this offset takes it to the origin, where its 500 x 300
    // fills the new size exactly.
    QTest::newRow("resize to contents") << opened << Build([](const ShowFixture &show, const Files &) {
        return new ResizePanoramaToContentsCommand(qint32(show.firstPanorama), 500, 300, contents({0, 1}),
                                                   QPoint(-100, -50));
    }) << true;
    QTest::newRow("background colour") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaBackgroundColourCommand(both(show), 0xff102030);
    }) << true;
    QTest::newRow("grid colour") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaGridColourCommand(both(show), 0xff405060);
    }) << true;
    QTest::newRow("grid spacing") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaGridSpacingCommand(first(show), 16);
    }) << true;
    QTest::newRow("grid subdivisions") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaGridSubdivisionsCommand(first(show), 8);
    }) << true;
    QTest::newRow("grid visibility") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaGridVisibleCommand(both(show), false);
    }) << true;
    QTest::newRow("background image scale mode") << nothing << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaBackgroundImageScaleModeCommand(first(show), 2);
    }) << true;
    // The store keeps every file it was given; here it knows the file already.
    const Prepare known = [](const ShowFixture &, const Files &files) {
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
            // Puts the file's entry into the starting state. Were it added by the command, it
            // would stay after undo and the snapshots would differ.
            store->uuidForFile(files.outside);
        });
    };
    QTest::newRow("background image") << known << Build([&](const ShowFixture &show, const Files &files) {
        return new SetPanoramaBackgroundImagePathCommand(both(show), files.outside);
    }) << true;
    // The command covers both panoramas although just the first has an image. Uuid, path and use
    // are all set beforehand, so undo has something to restore in each place.
    QTest::newRow("background image removed") << Prepare([](const ShowFixture &show, const Files &files) {
        ShowTest::edit([&] {
            Archive::ObjectPtr<Panorama> p = Archive::editObject(ShowArray::Panorama, show.firstPanorama, 0);
            p->setBackgroundImageResource(files.small);
            p->setBackgroundImagePath(QStringLiteral("/somewhere/small.png"));
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
            store->setUsage(files.small, PanoramaBackgroundResource, true);
        });
    }) << Build([&](const ShowFixture &show, const Files &) {
        return new SetPanoramaBackgroundImagePathCommand(both(show), QString());
    }) << true;
}

void tst_PanoramaCommands::roundTrip()
{
    QFETCH(Prepare, prepare);
    QFETCH(Build, build);
    QFETCH(bool, withCounters);
    // Runs before the round trip starts, so its edits belong to the state that undo has to return
    // to.
    prepare(m_show, m_files);
    const ShowSnapshot::RoundTrip r =
        ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(build(m_show, m_files))); });
    ShowSnapshot::verifyRoundTrip(r, withCounters);
    // A command on several panoramas is still one step on the stack.
    QCOMPARE(stack()->count(), 1);
}

// At 50 panoramas neither a new panorama nor a copy fits: the box says 0 more, nothing changes.
void tst_PanoramaCommands::capacityRefusal()
{
    fillPanoramas();
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // Created before the pushes, so that it records the message boxes they bring up.
    RecordingPrompt prompt;
    QVERIFY(!push(new CreatePanoramaCommand(QSize(100, 100))));
    QVERIFY(!push(new DuplicatePanoramaCommand(qint32(m_show.firstPanorama))));
    // One box for each of the two refused commands.
    QCOMPARE(prompt.shown.size(), 2);
    for (const RecordingPrompt::Shown &shown : qAsConst(prompt.shown)) {
        QCOMPARE(shown.text, QStringLiteral("There is insufficient capacity to create panorama."));
        QCOMPARE(shown.informativeText, QStringLiteral("You can only create 0 more panorama(s)."));
    }
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QCOMPARE(stack()->count(), 0);
}

void tst_PanoramaCommands::newPanorama()
{
    // With another tab open and current, the test can tell that the new tab goes to the end and
    // that undo hands the current tab back.
    setTabs({qint32(m_show.secondPanorama)}, qint32(m_show.secondPanorama));
    // Read before the command runs; afterwards the usage object would already name the following
    // number.
    const quint32 number = Archive::ObjectPtr<PanoramaUsage>(
                               Archive::findObject(ShowArray::UsageTracker, FixedObject::PanoramaUsage, 0))->nextNumber();
    auto *command = new CreatePanoramaCommand(QSize(1024, 768));
    QVERIFY(push(command));
    // The announcement is posted, not sent directly, so it has to be delivered before m_created is
    // read.
    QCoreApplication::sendPostedEvents();
    const Archive::ObjectId id = Archive::ObjectId(command->panoramaId());
    QCOMPARE(m_created.count(), 1);
    QCOMPARE(m_created.last(), id);
    const Archive::ObjectPtr<Panorama> made = panorama(id);
    QVERIFY(made);
    QCOMPARE(made->size(), QSize(1024, 768));
    QCOMPARE(made->gridSpacing(), 10u);
    QCOMPARE(made->gridSubdivisions(), 10u);
    QCOMPARE(made->gridColour(), 0xffa0a0a4u);
    QVERIFY(made->isGridVisible());
    QCOMPARE(made->number(), number);
    QCOMPARE(made->backgroundColour(), 0xffffffffu);
    QVERIFY(made->name().isEmpty());
    QCOMPARE(tabState()->tabs(), (QVector<qint32>{qint32(m_show.secondPanorama), qint32(id)}));
    QCOMPARE(tabState()->currentTab(), qint32(id));


    stack()->undo();
    QVERIFY(!panorama(id));
    QCOMPARE(tabState()->tabs(), QVector<qint32>{qint32(m_show.secondPanorama)});
    QCOMPARE(tabState()->currentTab(), qint32(m_show.secondPanorama));
    stack()->redo();
    // Delivers whatever redo may have posted; otherwise the count at the end could not show a
    // second announcement.
    QCoreApplication::sendPostedEvents();
    QVERIFY(panorama(id));
    // Redo brings back the number drawn by the first execution and draws no new one, even though
    // undo did not return it to the counter.
    QCOMPARE(panorama(id)->number(), number);
    QCOMPARE(tabState()->tabs(), (QVector<qint32>{qint32(m_show.secondPanorama), qint32(id)}));
    QCOMPARE(tabState()->currentTab(), qint32(id));
    QCOMPARE(m_created.count(), 1); // only the first execution announces it
}

void tst_PanoramaCommands::copyNames_data()
{
    QTest::addColumn<QStringList>("names");
    // An index into names, which nameOfCopy() turns into the id of the panorama to copy.
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("copy");
    // A name without a number counts as the first, so its copy gets 2.
    QTest::newRow("first copy") << QStringList{QStringLiteral("Hall")} << 0 << QStringLiteral("Hall (2)");
    QTest::newRow("second copy") << QStringList{QStringLiteral("Hall"), QStringLiteral("Hall (2)")} << 0
                                 << QStringLiteral("Hall (3)");
    // The source's own number is cut off before counting: "Hall (2)" gives "Hall", the highest
    // number in use is 3, and the copy gets 4.
    QTest::newRow("copy of a copy beside a higher one")
        << QStringList{QStringLiteral("Hall (2)"), QStringLiteral("Hall (3)")} << 0 << QStringLiteral("Hall (4)");
    // "Big Hall (7)" ends in "Hall (7)" and therefore counts for "Hall" as well: 7 + 1 = 8.
    QTest::newRow("unanchored pattern") << QStringList{QStringLiteral("Hall"), QStringLiteral("Big Hall (7)")} << 0
                                        << QStringLiteral("Hall (8)");
    // A copy of an unnamed panorama stays unnamed, although " (4)" would match an empty base name.
    QTest::newRow("empty name") << QStringList{QString(), QStringLiteral(" (4)")} << 0 << QString();
    // The plus sign has to be taken literally. Read as a pattern, "A+B" would match "AAB (9)" and
    // the copy would get 10 instead of 3.
    QTest::newRow("pattern characters in the name")
        << QStringList{QStringLiteral("A+B (2)"), QStringLiteral("AAB (9)")} << 0 << QStringLiteral("A+B (3)");
}

void tst_PanoramaCommands::copyNames()
{
    QFETCH(QStringList, names);
    QFETCH(int, source);
    QFETCH(QString, copy);
    QCOMPARE(nameOfCopy(names, source), copy);
}

// The copy's instances: new ids on the copy, in front of all others in source order, without
// the source's uuid and native size; undo and redo keep every id.
void tst_PanoramaCommands::copyOfContent()
{
    // Instance 0 carries a project and a composition, instance 1 a pixel matrix, so both kinds of
    // content go through the copy. Their stacking orders, 5 and -2, run against their ids, which
    // shows later which order the copy follows.
    ShowTest::edit([&] {
        PanoramaContentInstance &a = PanoramaContent::editInstance(0);
        a.setPosition(QPoint(10, 20));
        a.setSize(300, 200);
        a.setSourceSize(300, 200);
        a.setProjectId(4);
        a.setProjectUuid(QUuid::createUuid());
        a.setContentKind(2);
        a.setCompositionId(12);
        a.setStackingOrder(5);
        PanoramaContentInstance &b = PanoramaContent::editInstance(1);
        b.setContentKind(PanoramaContentInstance::PixelMatrixKind);
        b.setPixelMatrixId(33);
        b.setStackingOrder(-2);
    });
    // Spacing, subdivisions, colours and visibility differ from what newPanorama() finds on a new
    // panorama, so a property the copy missed would show.
    editPanorama(m_show.firstPanorama, [](Panorama &p) {
        p.setName(QStringLiteral("Hall"));
        p.setSize(QSize(3000, 2000));
        p.setBackgroundColour(0xff010203);
        p.setBackgroundImagePath(QStringLiteral("/images/plan.png"));
        p.setBackgroundImageResource(QUuid::createUuid());
        p.setBackgroundScaleMode(2);
        p.setGridSpacing(7);
        p.setGridSubdivisions(3);
        p.setGridColour(0xff00ff00);
        p.setGridVisible(false);
    });
    // The stacking orders were set directly above, so the counters start again and the next order
    // follows from the content as it stands now.
    PanoramaContent::resetContentCounters();
    const Archive::ObjectPtr<Panorama> source = panorama(m_show.firstPanorama);
    auto *command = new DuplicatePanoramaCommand(qint32(m_show.firstPanorama));
    QVERIFY(push(command));
    const Archive::ObjectId copyId = Archive::ObjectId(command->panoramaId());
    QVERIFY(copyId != m_show.firstPanorama);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_created, QList<Archive::ObjectId>{copyId});
    const Archive::ObjectPtr<Panorama> copy = panorama(copyId);
    QCOMPARE(copy->name(), QStringLiteral("Hall (2)"));
    QCOMPARE(copy->size(), source->size());
    QCOMPARE(copy->backgroundColour(), source->backgroundColour());
    QCOMPARE(copy->backgroundImagePath(), source->backgroundImagePath());
    QCOMPARE(copy->backgroundImageResource(), source->backgroundImageResource());
    QCOMPARE(copy->backgroundScaleMode(), 2);
    QCOMPARE(copy->gridSpacing(), 7u);
    QCOMPARE(copy->gridSubdivisions(), 3u);
    QCOMPARE(copy->gridColour(), 0xff00ff00u);
    QVERIFY(!copy->isGridVisible());
    QVERIFY(copy->number() != source->number());
    // No tab was open before, so the copy's tab is the only one as well as the current one.
    QCOMPARE(tabState()->tabs(), QVector<qint32>{qint32(copyId)});
    QCOMPARE(tabState()->currentTab(), qint32(copyId));

    QList<Archive::ObjectId> copies;
    // Walks all content of the location and keeps the ids that belong to the copy; an instance
    // copied twice or not at all would change the list.
    Archive::TypedIterator<PanoramaContentInstance> it(Archive::objectIterator(ShowArray::PanoramaContent, 0));
    while (it.next())
        if (it.current()->panoramaId() == copyId)
            copies << it.current().objectId();
    // The copies take the ids that follow the instances the show was built with.
    QCOMPARE(copies, (QList<Archive::ObjectId>{3, 4}));
    const Archive::ObjectPtr<PanoramaContentInstance> a = instance(3);
    QCOMPARE(a->position(), QPoint(10, 20));
    QCOMPARE(a->width(), quint16(300));
    QCOMPARE(a->height(), quint16(200));
    QCOMPARE(a->projectId(), 4u);
    QCOMPARE(a->contentKind(), quint8(2));
    QCOMPARE(a->compositionId(), 12u);
    QVERIFY(a->projectUuid().isNull());
    QCOMPARE(a->sourceWidth(), quint16(0));
    QCOMPARE(a->sourceHeight(), quint16(0));
    // The highest order in use is 5, so the copies get 6 and 7. They follow the instance ids:
    // instance 0 comes first although its order 5 is above the -2 of instance 1.
    QCOMPARE(a->stackingOrder(), 6);
    const Archive::ObjectPtr<PanoramaContentInstance> b = instance(4);
    QCOMPARE(b->contentKind(), PanoramaContentInstance::PixelMatrixKind);
    QCOMPARE(b->pixelMatrixId(), 33u);
    // Instance 1 was given no composition above; its copy has to read -1 here, not 0, which could
    // be taken for an id.
    QCOMPARE(b->compositionId(), quint32(-1));
    QCOMPARE(b->stackingOrder(), 7);

    // The copy's content is edited after the copy was made: undo still takes the copy out whole.
    ShowTest::edit([] { PanoramaContent::editInstance(3).setPosition(QPoint(1, 1)); });
    stack()->undo();
    QVERIFY(!panorama(copyId));
    QVERIFY(!instance(3));
    QVERIFY(!instance(4));
    QVERIFY(tabState()->tabs().isEmpty());
    // -1 stands for no current tab, the state before the copy.
    QCOMPARE(tabState()->currentTab(), -1);
    stack()->redo();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_created.size(), 1);
    QCOMPARE(panorama(copyId)->name(), QStringLiteral("Hall (2)"));
    // Shows the position from the later edit, not the source's (10, 20): redo puts back the
    // instances that undo took out and does not copy the source again.
    QCOMPARE(instance(3)->position(), QPoint(1, 1));
    QCOMPARE(instance(4)->panoramaId(), copyId);
    QCOMPARE(tabState()->currentTab(), qint32(copyId));
}

void tst_PanoramaCommands::copyBeyondContentCapacity()
{
    // All places but one are filled below. The source has two instances, so its copy lacks exactly
    // one place.
    const qint64 free = Archive::arrayCapacity(ShowArray::PanoramaContent, 0) - Archive::objectCount(ShowArray::PanoramaContent, 0);
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free - 1; ++i) {
            auto *filler = new PanoramaContentInstance;
            // The fillers belong to the other panorama; on the source they would add to the
            // content being copied.
            filler->setPanoramaId(m_show.secondPanorama);
            ShowTest::add(ShowArray::PanoramaContent, filler);
        }
    });
    RecordingPrompt prompt;
    QVERIFY(!push(new DuplicatePanoramaCommand(qint32(m_show.firstPanorama))));
    QCOMPARE(prompt.shown.size(), 1);
    // There is still room for the panorama itself, so the box names the content as the limit.
    QCOMPARE(prompt.shown.at(0).informativeText,
             QStringLiteral("You can only create 1 more panorama content instance(s) in this location file."));
    QCOMPARE(stack()->count(), 0);
}

// The deleted panorama's tab comes back where it stood and current; exactly the playlists that
// named it name it again, and a panorama that was not open stays closed.
void tst_PanoramaCommands::deleteTabsAndReferences()
{
    Archive::ObjectId third = Archive::NoObject;
    Archive::ObjectId other = Archive::NoObject;
    ShowTest::edit([&] {
        third = ShowTest::add(ShowArray::Panorama, new Panorama);
        // Names the second panorama, so deleting the first must not touch this playlist.
        other = m_show.addPlaylist(3, {7});
        Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, other, 0))->setPanoramaId(m_show.secondPanorama);
    });
    // The tab to be deleted is in the middle and current, with a neighbour on either side to
    // choose from.
    setTabs({qint32(third), qint32(m_show.firstPanorama), qint32(m_show.secondPanorama)}, qint32(m_show.firstPanorama));
    // An equal sequence after delete and undo shows that this playlist was not written at all,
    // which comparing its panorama id alone would miss.
    const quint32 otherSequence = playlist(other).sequence();

    QVERIFY(push(new DeletePanoramasCommand(quint32(m_show.firstPanorama))));
    QCOMPARE(tabState()->tabs(), (QVector<qint32>{qint32(third), qint32(m_show.secondPanorama)}));
    // The tab that followed the deleted one becomes current, not the one before it.
    QCOMPARE(tabState()->currentTab(), qint32(m_show.secondPanorama));
    QCOMPARE(playlist(m_show.playlistA)->panoramaId(), Archive::NoObject);
    QCOMPARE(playlist(m_show.playlistB)->panoramaId(), Archive::NoObject);
    // The panorama's content goes with it.
    QVERIFY(!instance(0));
    QVERIFY(!instance(1));
    stack()->undo();
    QCOMPARE(tabState()->tabs(), (QVector<qint32>{qint32(third), qint32(m_show.firstPanorama), qint32(m_show.secondPanorama)}));
    QCOMPARE(tabState()->currentTab(), qint32(m_show.firstPanorama));
    QCOMPARE(playlist(m_show.playlistA)->panoramaId(), m_show.firstPanorama);
    QCOMPARE(playlist(m_show.playlistB)->panoramaId(), m_show.firstPanorama);
    QCOMPARE(playlist(other).sequence(), otherSequence);
    QVERIFY(instance(0));

    // The third panorama has no tab now, so deleting it and undoing must not write the tab state;
    // its sequence is compared for that.
    setTabs({qint32(m_show.secondPanorama)}, qint32(m_show.secondPanorama));
    const quint32 tabsSequence = tabState().sequence();
    QVERIFY(push(new DeletePanoramasCommand(quint32(third))));
    stack()->undo();
    QCOMPARE(tabState()->tabs(), QVector<qint32>{qint32(m_show.secondPanorama)});
    QCOMPARE(tabState().sequence(), tabsSequence);
}

void tst_PanoramaCommands::deleteWithOneGone_data()
{
    QTest::addColumn<bool>("afterTheCheck");
    QTest::newRow("gone before the check") << false;
    QTest::newRow("gone between the check and the push") << true;
}

// A delete of two panoramas of which one went meanwhile changes nothing and records nothing.
void tst_PanoramaCommands::deleteWithOneGone()
{
    QFETCH(bool, afterTheCheck);
    setTabs({qint32(m_show.firstPanorama), qint32(m_show.secondPanorama)}, qint32(m_show.secondPanorama));
    // Built while both panoramas exist. The pointer keeps ownership until one of the branches
    // below hands the command on.
    auto command = std::make_unique<DeletePanoramasCommand>(panoramas({m_show.firstPanorama, m_show.secondPanorama}));
    // Lets the check pass while both are still there, so that the loss falls between check and
    // execution.
    if (afterTheCheck)
        QVERIFY(command->canExecute());
    // Goes through the stack itself, which is why one command is expected on it at the end.
    QVERIFY(push(new DeletePanoramasCommand(quint32(m_show.secondPanorama))));
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    if (afterTheCheck) {
        // Bypasses push(), which would repeat the check and refuse there; here the command has to
        // find out during its execution.
        DeletePanoramasCommand *pushed = command.release();
        stack()->push(pushed);
    } else {
        QVERIFY(!push(command.release()));
    }
    // The count is read only after the events posted to the controller are delivered, since the
    // failed command may stay on the stack until then.
    QCoreApplication::sendPostedEvents(UndoController::instance());
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QVERIFY(panorama(m_show.firstPanorama));
    QVERIFY(instance(0));
    QCOMPARE(playlist(m_show.playlistA)->panoramaId(), m_show.firstPanorama);
    QCOMPARE(tabState()->tabs(), QVector<qint32>{qint32(m_show.firstPanorama)});
}

void tst_PanoramaCommands::sizes_data()
{
    QTest::addColumn<bool>("height");
    QTest::addColumn<int>("length");
    // The sizes after the push of the first and second panorama; invalid: refused.
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::addColumn<bool>("tooLarge");
    // The first panorama's content reaches x 600 and y 350; the second is 1000 x 1080.
    QTest::newRow("width 16384") << false << 16384 << QSize(16384, 1080) << QSize(16384, 1080) << false;
    // One pixel above the maximum refuses the whole command; neither panorama is cut back to
    // 16384.
    QTest::newRow("width 16385") << false << 16385 << QSize() << QSize() << true;
    // Setting the height leaves each panorama its own width, 1920 and 1000.
    QTest::newRow("height 16384") << true << 16384 << QSize(1920, 16384) << QSize(1000, 16384) << false;
    QTest::newRow("height 16385") << true << 16385 << QSize() << QSize() << true;
    // The second panorama has this width already, so the command has work on the first alone and
    // is still accepted.
    QTest::newRow("width one already has") << false << 1000 << QSize(1000, 1080) << QSize(1000, 1080) << false;
    // The limit applies to each panorama separately: the first stops at its content edge of 600,
    // the second goes down to 200.
    QTest::newRow("width below the content") << false << 200 << QSize(600, 1080) << QSize(200, 1080) << false;
    QTest::newRow("height below the content") << true << 10 << QSize(1920, 350) << QSize(1000, 10) << false;
}

void tst_PanoramaCommands::sizes()
{
    QFETCH(bool, height);
    QFETCH(int, length);
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    QFETCH(bool, tooLarge);
    placeInstance(0, QPoint(100, 50), 500, 300);
    editPanorama(m_show.secondPanorama, [](Panorama &p) { p.setSize(QSize(1000, 1080)); });
    // Kept for the row in which the second panorama ends at the size it started with.
    const quint32 secondSequence = panorama(m_show.secondPanorama).sequence();
    RecordingPrompt prompt;
    const bitvector selection = panoramas({m_show.firstPanorama, m_show.secondPanorama});
    // The two branches have different types, so one is cast to the common base and the other
    // converts to it.
    ArchiveCommand *command = height ? static_cast<ArchiveCommand *>(new SetPanoramaHeightCommand(selection, length))
                                     : new SetPanoramaWidthCommand(selection, length);
    // Read before the push, since a refused command need not exist afterwards.
    const QString text = command->text();
    const bool pushed = push(command);
    // An invalid QSize in the row marks a refusal, so one column holds both the outcome and the
    // size.
    QCOMPARE(pushed, first.isValid());
    if (tooLarge) {
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.at(0).title, text);
        QCOMPARE(prompt.shown.at(0).text, QStringLiteral("The new panorama dimensions are too large."));
        QCOMPARE(prompt.shown.at(0).informativeText, QStringLiteral("The maximum panorama dimensions are 16384 x 16384"));
        QCOMPARE(panorama(m_show.firstPanorama)->size(), QSize(1920, 1080));
        return;
    }
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(panorama(m_show.firstPanorama)->size(), first);
    QCOMPARE(panorama(m_show.secondPanorama)->size(), second);
    // A panorama that already has the size must not even be written, so its sequence stays the
    // same.
    if (second == QSize(1000, 1080))
        QCOMPARE(panorama(m_show.secondPanorama).sequence(), secondSequence);
}

void tst_PanoramaCommands::merges_data()
{
    QTest::addColumn<Step>("step");
    // True makes the second of the three commands cover only the second panorama.
    QTest::addColumn<bool>("between");
    QTest::addColumn<int>("steps");
    // merges() passes n as 1, 2 and 3. Each value differs from the one before, because a command
    // that changes nothing would be refused and never reach the stack.
    const Step width = [](const bitvector &s, int n) { return new SetPanoramaWidthCommand(s, 2000 + n); };
    const Step height = [](const bitvector &s, int n) { return new SetPanoramaHeightCommand(s, 2000 + n); };
    const Step colour = [](const bitvector &s, int n) { return new SetPanoramaBackgroundColourCommand(s, 0xff000000u + quint32(n)); };
    const Step gridColour = [](const bitvector &s, int n) { return new SetPanoramaGridColourCommand(s, 0xff000000u + quint32(n)); };
    const Step spacing = [](const bitvector &s, int n) { return new SetPanoramaGridSpacingCommand(s, quint32(30 + n)); };
    const Step subdivisions = [](const bitvector &s, int n) { return new SetPanoramaGridSubdivisionsCommand(s, quint32(5 + n)); };
    const Step name = [](const bitvector &s, int n) { return new SetPanoramaNameCommand(s, QString::number(n)); };
    const Step mode = [](const bitvector &s, int n) { return new SetPanoramaBackgroundImageScaleModeCommand(s, n); };
    // Gives hidden, visible, hidden. The grid starts visible, so each of the three changes
    // something.
    const Step visible = [](const bitvector &s, int n) { return new SetPanoramaGridVisibleCommand(s, n % 2 == 0); };
    // Works on one fixed panorama and so has no use for the selection. The offsets (1, 1), (2, 2)
    // and (3, 3) add up to (6, 6), which the merged step has to take back as a whole.
    const Step fit = [](const bitvector &s, int n) {
        Q_UNUSED(s);
        return new ResizePanoramaToContentsCommand(0, 2000 + n, 1000, contents({0, 1}), QPoint(n, n));
    };
    QTest::newRow("typed widths") << width << false << 1;
    // The different selection in the middle merges with neither neighbour, and the third command
    // does not reach past it to the first, so all three steps remain.
    QTest::newRow("typed widths, another selection between") << width << true << 3;
    QTest::newRow("typed heights") << height << false << 1;
    QTest::newRow("background colours") << colour << false << 1;
    QTest::newRow("background colours, another selection between") << colour << true << 3;
    QTest::newRow("grid colours") << gridColour << false << 1;
    QTest::newRow("grid spacings") << spacing << false << 1;
    QTest::newRow("grid subdivisions") << subdivisions << false << 1;
    QTest::newRow("fits to contents") << fit << false << 1;
    QTest::newRow("names never merge") << name << false << 3;
    QTest::newRow("scale modes never merge") << mode << false << 3;
    QTest::newRow("grid visibility never merges") << visible << false << 3;
}

// Merged steps undo in one to before the first.
void tst_PanoramaCommands::merges()
{
    QFETCH(Step, step);
    QFETCH(bool, between);
    QFETCH(int, steps);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    const bitvector both = panoramas({m_show.firstPanorama, m_show.secondPanorama});
    QVERIFY(push(step(both, 1)));
    QVERIFY(push(step(between ? panoramas({m_show.secondPanorama}) : both, 2)));
    QVERIFY(push(step(both, 3)));
    QCOMPARE(stack()->count(), steps);
    // Takes one undo where the commands merged and three where they did not; both have to end at
    // the starting state.
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_PanoramaCommands::refusedValues_data()
{
    QTest::addColumn<Build>("build");
    QTest::newRow("grid spacing 0") << Build([](const ShowFixture &show, const Files &) {
        return new SetPanoramaGridSpacingCommand(panoramas({show.firstPanorama}), 0);
    });
    // The show's panoramas have no name, so the empty one is their current name.
    QTest::newRow("current name") << Build([](const ShowFixture &show, const Files &) {
        return new SetPanoramaNameCommand(panoramas({show.firstPanorama}), QString());
    });
    // The same grid colour that newPanorama() finds on a new panorama.
    QTest::newRow("current grid colour") << Build([](const ShowFixture &show, const Files &) {
        return new SetPanoramaGridColourCommand(panoramas({show.firstPanorama}), 0xffa0a0a4);
    });
    QTest::newRow("no image to remove") << Build([](const ShowFixture &show, const Files &) {
        return new SetPanoramaBackgroundImagePathCommand(panoramas({show.firstPanorama}), QString());
    });
    // 1920 x 1080 is the size the panorama already has. With a null offset there is nothing to
    // move either.
    QTest::newRow("fit with the same size and no offset") << Build([](const ShowFixture &show, const Files &) {
        return new ResizePanoramaToContentsCommand(qint32(show.firstPanorama), 1920, 1080, contents({0, 1}), QPoint());
    });
    // No image has been set on the show's panoramas at this point.
    QTest::newRow("size of a missing image") << Build([](const ShowFixture &show, const Files &) {
        return new SetPanoramaToBackgroundSizeCommand(panoramas({show.firstPanorama}));
    });
    QTest::newRow("delete of nothing") << Build([](const ShowFixture &, const Files &) {
        return new DeletePanoramasCommand(panoramas({}));
    });
    // The show has no panorama with this id.
    QTest::newRow("duplicate of a missing panorama") << Build([](const ShowFixture &, const Files &) {
        return new DuplicatePanoramaCommand(17);
    });
}

// Commands that would change nothing are refused silently.
void tst_PanoramaCommands::refusedValues()
{
    QFETCH(Build, build);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    RecordingPrompt prompt;
    QVERIFY(!push(build(m_show, m_files)));
    QVERIFY(prompt.shown.isEmpty());
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

// One file on two panoramas is one resource with two panorama uses; removing it from one
// lowers the count and clears uuid and path, undo gives both back.
void tst_PanoramaCommands::backgroundImageUses()
{
    // Counts the uses as panorama background only, not those the store keeps under other kinds.
    const auto uses = [](const QUuid &uuid) {
        return resourceStore()->usageCount(uuid, ::ResourceManager::usageIndex(PanoramaBackgroundResource));
    };
    // Two separate commands with the same path, so the store has to recognise the file the second
    // time instead of giving it another uuid.
    QVERIFY(push(new SetPanoramaBackgroundImagePathCommand(panoramas({m_show.firstPanorama}), m_files.outside)));
    QVERIFY(push(new SetPanoramaBackgroundImagePathCommand(panoramas({m_show.secondPanorama}), m_files.outside)));
    const QUuid uuid = panorama(m_show.firstPanorama)->backgroundImageResource();
    QVERIFY(!uuid.isNull());
    QCOMPARE(panorama(m_show.secondPanorama)->backgroundImageResource(), uuid);
    QCOMPARE(panorama(m_show.secondPanorama)->backgroundImagePath(), m_files.outside);
    QCOMPARE(uses(uuid), 2);

    QVERIFY(push(new SetPanoramaBackgroundImagePathCommand(panoramas({m_show.firstPanorama}), QString())));
    QVERIFY(panorama(m_show.firstPanorama)->backgroundImageResource().isNull());
    QVERIFY(panorama(m_show.firstPanorama)->backgroundImagePath().isEmpty());
    QCOMPARE(uses(uuid), 1);
    stack()->undo();
    QCOMPARE(panorama(m_show.firstPanorama)->backgroundImageResource(), uuid);
    QCOMPARE(panorama(m_show.firstPanorama)->backgroundImagePath(), m_files.outside);
    QCOMPARE(uses(uuid), 2);

    // Another file replaces the first on redo and undo alike.
    QVERIFY(push(new SetPanoramaBackgroundImagePathCommand(panoramas({m_show.firstPanorama}),
                                                           m_dir->filePath(QStringLiteral("resources/%1.png").arg(m_files.small.toString(QUuid::WithoutBraces))))));
    QCOMPARE(panorama(m_show.firstPanorama)->backgroundImageResource(), m_files.small);
    QCOMPARE(uses(uuid), 1);
    QCOMPARE(uses(m_files.small), 1);
    stack()->undo();
    QCOMPARE(uses(uuid), 2);
    QCOMPARE(uses(m_files.small), 0);
}

void tst_PanoramaCommands::backgroundSize_data()
{
    // Called with the path of the resources folder; it prepares a file or store entry and returns
    // the uuid to set on the panorama.
    QTest::addColumn<Image>("image");
    // The size after the push; invalid: refused.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("tooLarge");
    // Runs f on the store within an edit and passes on the uuid that f returns.
    const auto registered = [](const std::function<QUuid(Vesk::ResourceManager &)> &f) {
        QUuid uuid;
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
            uuid = f(*store);
        });
        return uuid;
    };
    // Writes the content under a new uuid as its file name, then lets the store scan the folder,
    // so the file becomes known by that uuid. The helper is captured by value because the rows run
    // after this function has returned.
    const auto stored = [registered](const QString &resources, const QByteArray &content, const QString &suffix) {
        const QUuid uuid = QUuid::createUuid();
        FileTest::writeFile(resources + QLatin1Char('/') + uuid.toString(QUuid::WithoutBraces) + suffix, content);
        return registered([&](Vesk::ResourceManager &store) {
            store.scanFolder(resources);
            return uuid;
        });
    };
    // One bit for each pixel keeps the images with very long sides small.
    const auto png = [](const QSize &size) {
        QImage image(size, QImage::Format_Mono);
        image.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QTest::newRow("a file of the store") << Image([](const Files &files, const QString &) { return files.small; })
                                         << QSize(640, 480) << false;
    // Taken from the reader itself, so the two rows below move along if its limit changes.
    constexpr int side = BoundedImageReader::MaximumImageSide;
    // The reader accepts this image, but the panorama's own maximum does not, hence the box. In
    // the next row one pixel more is refused by the reader, without a box.
    QTest::newRow("a side at the limit") << Image([=](const Files &, const QString &resources) {
        return stored(resources, png(QSize(side, 2)), QStringLiteral(".png"));
    }) << QSize() << true;
    QTest::newRow("a side above the limit") << Image([=](const Files &, const QString &resources) {
        return stored(resources, png(QSize(2, side + 1)), QStringLiteral(".png"));
    }) << QSize() << false;
    // A few bytes that claim gigabytes, each side within the limit: refused from the header.
    QTest::newRow("a 29-byte GIF of a 32768 x 8000 screen") << Image([=](const Files &, const QString &resources) {
        return stored(resources, HostileImages::bareGif(QSize(32768, 8000), QSize(1, 1)), QStringLiteral(".gif"));
    }) << QSize() << false;
    // The width is usable, but a height of 0 gives no size a panorama could take.
    QTest::newRow("a GIF of 328 x 0") << Image([=](const Files &, const QString &resources) {
        return stored(resources, HostileImages::gif(QSize(328, 0), QSize(328, 0)), QStringLiteral(".gif"));
    }) << QSize() << false;
    // 36 million pixels. With four channels of 16 bits, 8 bytes a pixel, that is 288 million
    // bytes, asked for by a file that holds just a header.
    QTest::newRow("a 16-bit PNG header of 6000 x 6000") << Image([=](const Files &, const QString &resources) {
        return stored(resources, HostileImages::pngHeader(QSize(6000, 6000), 16), QStringLiteral(".png"));
    }) << QSize() << false;
    // Signature and header chunk of a PNG take 33 bytes, so the first 60 still state 100 x 100;
    // the file is refused nevertheless.
    QTest::newRow("a damaged file") << Image([=](const Files &, const QString &resources) {
        return stored(resources, png(QSize(100, 100)).left(60), QStringLiteral(".png"));
    }) << QSize() << false;
    // The store knows this file and has a uuid for it, but that is not enough: it lies outside the
    // store's folder.
    QTest::newRow("a file outside the store") << Image([=](const Files &files, const QString &) {
        return registered([&](Vesk::ResourceManager &store) { return store.uuidForFile(files.outside); });
    }) << QSize() << false;
    QTest::newRow("a name leaving the store") << Image([=](const Files &files, const QString &resources) {
        return registered([&](Vesk::ResourceManager &store) {
            const QUuid uuid = QUuid::createUuid();
            // The path leads to the existing outside.png, a loadable image, so the refusal comes
            // from the name and not from a missing file.
            store.insert(PanoramaBackgroundResource, uuid, resources + QStringLiteral("/../outside.png"));
            Q_UNUSED(files);
            return uuid;
        });
    }) << QSize() << false;
    // Loadable files whose names the rule refuses.
    const auto named = [=](const QString &resources, const QString &name) {
        // The entry is made by insert() and not by a scan, since these names are no uuids.
        FileTest::writeFile(resources + QLatin1Char('/') + name, png(QSize(10, 10)));
        return registered([&](Vesk::ResourceManager &store) {
            const QUuid uuid = QUuid::createUuid();
            store.insert(PanoramaBackgroundResource, uuid, resources + QLatin1Char('/') + name);
            return uuid;
        });
    };
    // The escaped literal is a single backslash, an ordinary character in file names on Unix but a
    // separator on Windows.
    QTest::newRow("a backslash in the name") << Image([=](const Files &, const QString &resources) {
        return named(resources, QStringLiteral("plan\\a.png"));
    }) << QSize() << false;
    // Two dots are refused even inside a name, where they do not lead to another folder.
    QTest::newRow("two dots in the name") << Image([=](const Files &, const QString &resources) {
        return named(resources, QStringLiteral("plan..png"));
    }) << QSize() << false;
    // The same helper and image with a plain name, to show that the two refusals above are due to
    // their names.
    QTest::newRow("an allowed name") << Image([=](const Files &, const QString &resources) {
        return named(resources, QStringLiteral("plan.png"));
    }) << QSize(10, 10) << false;
    QTest::newRow("no image") << Image([](const Files &, const QString &) { return QUuid(); }) << QSize() << false;
    QTest::newRow("an unknown uuid") << Image([](const Files &, const QString &) { return QUuid::createUuid(); })
                                     << QSize() << false;
}

// Only a bare name in the store's folder is read, and only when its reported size is within
// the image limit; the panorama then takes the image's size (here not below its content).
void tst_PanoramaCommands::backgroundSize()
{
    QFETCH(Image, image);
    QFETCH(QSize, size);
    QFETCH(bool, tooLarge);
    const QUuid uuid = image(m_files, m_dir->filePath(QStringLiteral("resources")));
    // Set directly and not by a command, so the rows can also use null and unknown uuids.
    editPanorama(m_show.firstPanorama, [&](Panorama &p) { p.setBackgroundImageResource(uuid); });
    RecordingPrompt prompt;
    QCOMPARE(push(new SetPanoramaToBackgroundSizeCommand(panoramas({m_show.firstPanorama}))), size.isValid());
    // A box appears just for an image that was read but exceeds the panorama's maximum; the other
    // refusals are silent.
    QCOMPARE(prompt.shown.size(), tooLarge ? 1 : 0);
    QCOMPARE(panorama(m_show.firstPanorama)->size(), size.isValid() ? size : QSize(1920, 1080));

    // Content beyond the image keeps the panorama at its edges.
    if (size.isValid()) {
        // Goes back to the original size before the content moves, so the second push starts from
        // the same state.
        stack()->undo();
        placeInstance(0, QPoint(600, 0), 100, 700);
        QVERIFY(push(new SetPanoramaToBackgroundSizeCommand(panoramas({m_show.firstPanorama}))));
        // The instance reaches x 600 + 100 and y 0 + 700. Both accepted images, 640 x 480 and 10 x
        // 10, are smaller on each side, so one expected size serves both rows.
        QCOMPARE(panorama(m_show.firstPanorama)->size(), QSize(700, 700));
    }
}

// A fit moves the given instances by the offset and renews their resources on every step.
void tst_PanoramaCommands::resizeToContents()
{
    placeInstance(0, QPoint(100, 50), 500, 300);
    placeInstance(1, QPoint(200, 100), 500, 300);
    // Collects the resource uuids of instance 0 as they are at the time of the call; it is called
    // before the fit, after it and after undo.
    const auto uuids = [] {
        QStringList list;
        Archive::TypedIterator<MediaResource> it(Archive::objectIterator(ShowArray::MediaResources, 0));
        while (it.next())
            if (it.current()->key().contentInstanceId == 0)
                list << it.current()->resourceUuid().toString();
        return list;
    };
    const QStringList before = uuids();
    // Also makes sure that there is something to compare: with an empty list the checks below
    // would pass without testing anything.
    QCOMPARE(before.size(), 3);
    // After the move, instance 1 stands at (100, 50) and reaches 600 x 350, exactly the new size.
    QVERIFY(push(new ResizePanoramaToContentsCommand(qint32(m_show.firstPanorama), 600, 350, contents({0, 1}), QPoint(-100, -50))));
    QCOMPARE(panorama(m_show.firstPanorama)->size(), QSize(600, 350));
    QCOMPARE(instance(0)->position(), QPoint(0, 0));
    QCOMPARE(instance(1)->position(), QPoint(100, 50));
    const QStringList fitted = uuids();
    for (const QString &uuid : fitted)
        QVERIFY(!before.contains(uuid));
    stack()->undo();
    QCOMPARE(panorama(m_show.firstPanorama)->size(), QSize(1920, 1080));
    QCOMPARE(instance(0)->position(), QPoint(100, 50));
    QCOMPARE(instance(1)->position(), QPoint(200, 100));
    // Undo restores the positions but not the old uuids. It gives out a third set, different from
    // the one before the fit and the one after it.
    for (const QString &uuid : uuids())
        QVERIFY(!before.contains(uuid) && !fitted.contains(uuid));
    RecordingPrompt prompt;
    // One pixel above the maximum width, so the fit is refused with a box like the typed sizes.
    QVERIFY(!push(new ResizePanoramaToContentsCommand(qint32(m_show.firstPanorama), 16385, 350, contents({0}), QPoint())));
    QCOMPARE(prompt.shown.size(), 1);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the file
// generated by moc has to be included after it.
QTEST_MAIN(tst_PanoramaCommands)
#include "tst_panoramacommands.moc"

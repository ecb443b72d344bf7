/*
 * Checks how the builder turns the media resources of a location into files for show controllers:
 * MPEG-2 videos cropped by ffmpeg, and frame arrays of colour cells for a pixel matrix. A test
 * makes a clip, commits clip, content instance and resource to database 0, hands the builder the
 * matching change set and waits until it is idle before looking at files, failures or recorded
 * command lines. The imported project and its controller folders last for the whole run, while
 * init() opens a new location and builder for each row. Shell scripts standing in for ffmpeg
 * record runs, fail on purpose or wait at a gate file.
 */
#include "shellwidgets/veskpreferences.h"
#include "installedsyncpreferences.h"
#include "sync/controllermasks.h"
#include "sync/playlistbuilder.h"
#include "sync/syncserver.h"
#include "sync/videotranscode.h"
#include "platform/processorcount.h"

#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/mediaclip.h"
#include "model/mediaresource.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"

#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/framearrayfile.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/universe.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"

#include "filetesthelpers.h"
#include "httptesthelpers.h"
#include "mediatesthelpers.h"
#include "pinnedprocessors.h"
#include "showtesthelpers.h"
#include "testports.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <sched.h>

#include <optional>

#include <sys/stat.h>

using namespace Vesk;

namespace {

// Ties three places together: the store registers the imported database under it, init() sets it
// on the location's project, and the content instances carry it. The folder helpers pass it to
// controllerPath(), so a different value in one place would send the outputs elsewhere.
const QUuid ProjectUuid(QStringLiteral("{5b0c6a4e-2f1d-4c3b-9a8e-7d6c5b4a3f21}"));
// Controllers of the imported project: 0 drives the pixel matrix, 1 one patched element, 2 is a
// touch panel (no frame arrays), 3 plays the composition's video.
constexpr quint32 MatrixController = 0;
constexpr quint32 PatchedController = 1;
constexpr quint32 TouchController = 2;
constexpr quint32 VideoController = 3;
// Composition 0 plays on VideoController because addImportedProject() numbers the compositions
// from 0 while it walks the controllers 3, 4 and 5.
constexpr quint32 CompositionId = 0;
constexpr quint32 MatrixId = 0;
// Two more video controllers, each with a composition of its own (ids 1 and 2).
constexpr quint32 SecondVideoController = 4;
constexpr quint32 ThirdVideoController = 5;

// Gives the colour functions 1 to 3 one shared range. The bytes expected of frame arrays follow
// from it: with 10-200 a value of 0 becomes 10 (0x0a) and 255 becomes 200 (0xc8), while 0-255
// leaves a value as it is.
FixtureModelElement colourElement(quint16 low, quint16 high)
{
    FixtureModelElement element;
    element.flags = 0x0001;
    for (quint32 function = 1; function <= 3; ++function) {
        ParamRange range;
        range.low = low;
        range.high = high;
        element.parameters[function].ranges = {range};
    }
    return element;
}

// Writes the body under a shell line and makes it executable for the owner, so the builder can
// start it in ffmpeg's place. A script written to the same path again replaces the former one.
// Percent signs within the body survive, since arg() does not look for markers in the text it
// inserts.
QString makeScript(const QString &path, const QString &body)
{
    FileTest::writeFile(path, QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Empty lines are dropped, so the newline at the end of a log does not count as an entry and the
// size of the list is the number of lines written.
QStringList lines(const QString &path)
{
    return QString::fromUtf8(FileTest::readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Two names of one hard-linked file give the same number. A file that cannot be examined gives 0,
// so two missing files would compare equal; a caller has to make sure first that both exist.
ino_t inode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The decoded frames of a video, with their times, as ffmpeg sums them.
QByteArray frameSums(const QString &path)
{
    // The framemd5 muxer prints a checksum and the timestamps of each decoded frame, so two files
    // compare equal when they show the same pictures at the same times, even if their bytes
    // differ. A failed run gives an empty array, which a caller must rule out before comparing two
    // results.
    bool ok = false;
    const QByteArray sums =
        MediaTest::runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                      path, QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")},
                           &ok);
    return ok ? sums : QByteArray();
}

// An ffmpeg that notes each command line, in one line, and then runs the real one, unless body
// (run first, with $out the last argument) exits.
QString recordingProgram(const QString &folder, const QString &body = QString())
{
    // The line is appended before the body runs, so a run that the body ends is counted too.
    // Folder and body go in with one arg() call, which keeps a marker inside the body from being
    // filled with the folder. The final exec keeps the process id, so a signal sent to the
    // script's process reaches ffmpeg itself.
    return makeScript(folder + QStringLiteral("/recording-ffmpeg"),
                      QStringLiteral("echo \"$*\" >> '%1/runs.txt'\nfor a; do out=\"$a\"; done\n%2\nexec ffmpeg \"$@\"")
                          .arg(folder, body));
}

} // namespace

// Marks every text it is asked for, so a text shown without translation stands out.
class MarkingTranslator : public QTranslator
{
public:
    // Context and plural count are ignored, so a text is marked wherever it is asked for. A
    // message built from two translated texts carries two marks, which shows that the inner one
    // went through translation as well.
    QString translate(const char *, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        return QStringLiteral("[t]") + QString::fromUtf8(sourceText);
    }
    // A QTranslator that has loaded no file counts as empty. This one answers without a file and
    // therefore has to say otherwise.
    bool isEmpty() const override { return false; }
};

// Qt Test runs init() and cleanup() around each data row, so rows share neither location nor
// builder. They do share the imported database, the controller folders and the two temporary
// folders; outputs of former rows may still lie there, which is why tests look for files by the
// uuid of their own resource.
class tst_PlaylistBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void workerCount_data();
    void workerCount();
    void workersFollowTheAffinityMask();
    void encoderThreadsFollowThePicture_data();
    void encoderThreadsFollowThePicture();
    void cropFilter_data();
    void cropFilter();
    void ffmpegGetsItsArguments_data();
    void ffmpegGetsItsArguments();
    void outputsAreMpeg2OfTheCropSize_data();
    void outputsAreMpeg2OfTheCropSize();
    void regionPastTheEdgeIsPaddedInPlace_data();
    void regionPastTheEdgeIsPaddedInPlace();
    void outputsAreFetchedWhateverTheirSuffix_data();
    void outputsAreFetchedWhateverTheirSuffix();
    void failedRunsLeaveNoFile_data();
    void failedRunsLeaveNoFile();
    void changedSource_data();
    void changedSource();
    void failuresCountForTheirFolders_data();
    void failuresCountForTheirFolders();
    void failureWithoutControllerFolderIsRecorded();
    void failuresSayWhyUntilAFreshStart();
    void failureReasons_data();
    void failureReasons();
    void stillGivesFrameArraysPerController_data();
    void stillGivesFrameArraysPerController();
    void sameOutputKeepsItsMaster();
    void controllerMasks_data();
    void controllerMasks();
    void cancelledStillLeavesNoPartialMaster();
    void changesWhileQueuedBuildOnce();
    void cancelAllEmptiesTheQueueAndStopsBuilds();
    void removedResourceLosesItsOutput();
    void oneRunForManyRegions_data();
    void oneRunForManyRegions();
    void runsOfOneSourceFollowThePinnedProcessors_data();
    void runsOfOneSourceFollowThePinnedProcessors();
    void encodersWriteTheBitsOfTheirOwnPick_data();
    void encodersWriteTheBitsOfTheirOwnPick();
    void badRegionDoesNotHideAnother_data();
    void badRegionDoesNotHideAnother();
    void cancelStopsASharedRunOnlyForAll();
    void staleOutputsAreRemovedAndRebuilt();

private:
    // An optional, so that it is not built along with the test object but in initTestCase(), after
    // QStandardPaths has been switched to test mode.
    std::optional<InstalledSyncPreferences> m_syncPreferences;
    void addImportedProject();
    // A clip of the file, a panorama of panoramaSize, a content instance of kind on it at rect.
    Archive::ObjectId addClip(const QString &file);
    Archive::ObjectId addInstance(quint8 kind, const QSize &panoramaSize, const QRect &rect);
    // Commits a resource for the key's playlist and action on the instance and announces it to
    // the builder; returns its id.
    Archive::ObjectId addResource(const MediaResourceKey &key, Archive::ObjectId clip, Archive::ObjectId instance);
    // Gives the resource a new uuid (or clip, unless -2) and announces the change.
    QUuid changeResource(Archive::ObjectId id, qint32 clip = -2);
    void removeResource(Archive::ObjectId id);
    // Resources of one play action of the clip on instances (a region each, on controller
    // folders of the compositions given), committed and announced as one change set.
    QList<Archive::ObjectId> addPlayAction(quint32 action, Archive::ObjectId clip, const QSize &panorama,
                                           const QList<QRect> &regions, const QList<quint32> &compositions);
    // The name is made from the uuid the resource has at the time of the call. A test that wants
    // the path of an output about to be replaced or removed has to take it before it changes the
    // resource.
    QString outputOf(Archive::ObjectId id, quint32 controller, const QString &suffix) const
    {
        return controllerFolder(controller) + resource(id)->resourceUuid().toString() + QLatin1Char('.') + suffix;
    }
    // Starts a build on an ffmpeg held at the gate folder's gate and queues a second behind it.
    void startBehindGate(const QString &gateFolder, const QString &clipName, Archive::ObjectId &running,
                         Archive::ObjectId &waiting);
    // Looks the object up in database 0, the location, at each call, so what it returns reflects
    // the last committed edit.
    Archive::ObjectPtr<MediaResource> resource(Archive::ObjectId id) const
    {
        return Archive::findObject(ShowArray::MediaResources, id, 0);
    }
    // The callers append file names directly to the result, so they count on the path ending in a
    // slash.
    QString controllerFolder(quint32 id) const
    {
        return DraftelProjectStore::instance()->controllerPath(ProjectUuid, qint32(id));
    }
    // Controller id -1 gives the folder of the project itself. The master of a frame array lies
    // there, and the controllers' folders lie below it.
    QString projectFolder() const { return DraftelProjectStore::instance()->controllerPath(ProjectUuid, -1); }
    // The same as outputOf() for VideoController, the one that plays composition 0, on which
    // addInstance() places its content.
    QString videoOutput(Archive::ObjectId id, const QString &suffix) const
    {
        return controllerFolder(VideoController) + resource(id)->resourceUuid().toString() + QLatin1Char('.') + suffix;
    }
    // Asked for anew at each use, because init() and some of the tests replace the instance with
    // create(); a reference kept across that would point to the former builder.
    PlaylistBuilder &builder() const { return *PlaylistBuilder::instance(); }
    // Has to follow each announced change before its results are looked at, since the builds run
    // on worker threads. The queue must also be empty afterwards, so a job left behind fails the
    // test.
    void waitIdle()
    {
        builder().waitUntilIdle(nullptr);
        QCOMPARE(builder().queueSize(), 0);
    }

    // The root of the project store, below which the controller folders and thus the outputs lie.
    QTemporaryDir m_root;
    // Holds the clips and scripts. It is shared by all tests, so clips that must not be mistaken
    // for one another need file names of their own.
    QTemporaryDir m_media;
    // Database index of the imported project, -1 until addImportedProject() has made it. It
    // differs from 0, the location that the resources live in.
    int m_db = -1;
    // Id of the project object in the current location. init() sets it anew for each row, and the
    // content instances made afterwards refer to it.
    Archive::ObjectId m_projectId = Archive::NoObject;
    quint32 m_nextAction = 0;
};

// The steps depend on one another: the object classes are registered before databases are filled,
// the store is in place before the project is registered with it, and the project is registered
// before controllerPath() is asked for its folders.
void tst_PlaylistBuilder::initTestCase()
{
    // The sync server's port preference is set for one test; it stays out of the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    m_syncPreferences.emplace();
    QVERIFY(m_root.isValid() && m_media.isValid());
    registerLxObjectClasses();
    // The location takes database 0 before the imported project picks the lowest free one.
    ShowTest::openLocation();
    DraftelProjectStore::instance()->setPending(std::make_unique<DraftelProjectStore>(m_root.path()));
    ConcatenatingMessageHandler messages;
    QVERIFY(DraftelProjectStore::instance()->replaceEntry(nullptr, messages));
    addImportedProject();
    DraftelProjectStore::instance()->registerProject(ProjectUuid, m_db);
    // The builder writes into these folders and does not make up for a missing one:
    // failureWithoutControllerFolderIsRecorded() shows that a build without its folder counts as
    // failed.
    for (quint32 id : {MatrixController, PatchedController, TouchController, VideoController, SecondVideoController,
                       ThirdVideoController})
        QVERIFY(QDir().mkpath(controllerFolder(id)));
}

// Takes things down in the reverse order: the store forgets the project before the store itself
// goes, and the imported database and the location are closed last. m_db is still -1 when
// initTestCase() stopped before it made the database, and then there is nothing to delete.
void tst_PlaylistBuilder::cleanupTestCase()
{
    DraftelProjectStore::instance()->forgetProject(m_db);
    DraftelProjectStore::instance()->deleteEntry();
    if (m_db >= 0)
        Archive::deleteDatabase(m_db);
    ShowTest::closeLocation();
}

// Closes the location left by initTestCase() or the former row and starts an empty one, so clips,
// instances and resources of earlier rows are gone. Only the project object is put back, since
// each content instance needs its id.
void tst_PlaylistBuilder::init()
{
    ShowTest::closeLocation();
    ShowTest::openLocation();
    ShowTest::edit([&] {
        auto *project = new Project;
        project->setProjectUuid(ProjectUuid);
        m_projectId = ShowTest::add(ShowArray::Project, project);
    });
    // A count of 2 gives one worker, as workerCount() checks. Builds therefore run one after
    // another, and the tests that hold ffmpeg at a gate rely on it: while one build waits there,
    // the next stays in the queue.
    PlaylistBuilder::create(2);
}

// Stops the builder while the location is still open; the next init() closes that location and
// only then makes a new builder.
void tst_PlaylistBuilder::cleanup()
{
    PlaylistBuilder::shutdown();
}

// Matrix 0 of 3 x 1 cells holds elements 10, 11 and 12 of fixture 0; element 12 is also patched
// on universe 0 of controller 1. Model element 0 and 2 scale into 10-200, element 1 into 0-255.
void tst_PlaylistBuilder::addImportedProject()
{
    m_db = ImportedProjectDatabase::create();
    Archive::EditTransaction transaction(m_db);
    // Takes fixed ids, unlike ShowTest::add(), because the objects refer to one another by number:
    // elements to fixture 0, the patch to universe 0, the placements to elements 10 to 12.
    const auto add = [&](quint32 array, Archive::ObjectId id, Archive::ObjectBase *object) {
        Archive::addObject(array, id, Archive::ObjectPtr<>(object), m_db);
    };
    auto *model = new FixtureModel;
    // The index in this list is the elementNumber used below, so cells 0 and 2 of the matrix are
    // scaled into 10-200 and cell 1 into 0-255. The different ranges let a test notice cells that
    // have been swapped.
    model->elements = {colourElement(10, 200), colourElement(0, 255), colourElement(10, 200)};
    add(DraftelArray::FixtureModel, 0, model);
    auto *fixture = new Fixture;
    fixture->fixtureModelId = 0;
    add(DraftelArray::Fixture, 0, fixture);
    for (quint16 n = 0; n < 3; ++n) {
        auto *element = new FixtureElement;
        element->fixtureId = 0;
        element->elementNumber = n;
        // The single patch makes the two frame arrays differ: the matrix controller gets all three
        // cells, PatchedController just the last one.
        if (n == 2) {
            PatchRecord patch;
            patch.target = 0;
            element->patches.insert(patch);
        }
        add(DraftelArray::FixtureElement, 10 + n, element);
    }
    auto *universe = new Universe;
    universe->controllerId = PatchedController;
    universe->key.kind = 1;
    add(DraftelArray::Universe, 0, universe);

    // Only makes the controller and pairs it with its id. Adding it is left to the caller, so that
    // settings such as the matrix below can go in first.
    const auto addController = [&](quint32 id, quint8 kind) {
        auto *controller = new Controller;
        controller->setKind(kind);
        return std::make_pair(id, controller);
    };
    auto matrixController = addController(MatrixController, 2);
    // Value 9 of this kind of controller names the matrix it drives, which is why MatrixController
    // receives the cells without a patch.
    matrixController.second->setKindValue(9, MatrixId);
    add(DraftelArray::Controller, matrixController.first, matrixController.second);
    auto patched = addController(PatchedController, 3);
    add(DraftelArray::Controller, patched.first, patched.second);
    auto touch = addController(TouchController, 6);
    add(DraftelArray::Controller, touch.first, touch.second);
    auto video = addController(VideoController, 4);
    add(DraftelArray::Controller, video.first, video.second);
    auto second = addController(SecondVideoController, 4);
    add(DraftelArray::Controller, second.first, second.second);
    auto third = addController(ThirdVideoController, 4);
    add(DraftelArray::Controller, third.first, third.second);

    // Yields composition 0 for controller 3, 1 for controller 4 and 2 for controller 5.
    // addPlayAction() is handed these composition ids, while the output folders go by the
    // controller ids.
    quint32 compositionId = CompositionId;
    for (quint32 controller : {VideoController, SecondVideoController, ThirdVideoController}) {
        auto *composition = new Composition;
        composition->compositionValue = controller;
        add(DraftelArray::Composition, compositionId++, composition);
    }
    transaction.commit();

    // A second transaction, opened after the first has been committed: rebuildMap() gets the
    // database index and works out the matrix from the fixtures and elements already stored there.
    Archive::EditTransaction matrixEdit(m_db);
    auto *matrix = new PixelMatrix;
    matrix->size = QSize(3, 1);
    // Cell n lies at (n, 0) and holds element 10 + n, so the cells stand in the frame array in the
    // order of their elements.
    for (quint32 n = 0; n < 3; ++n) {
        PixmatFixtureInfo placement;
        placement.fixtureId = 0;
        placement.elementId = 10 + n;
        placement.position = QPoint(int(n), 0);
        matrix->addPlacement(placement);
    }
    matrix->rebuildMap(m_db);
    add(DraftelArray::PixelMatrix, MatrixId, matrix);
    matrixEdit.commit();
}

// A clip does not hold a path but the uuid that the location's resource manager gives for the
// file. The manager is opened for editing in the same edit, so that an entry made for a new file
// is committed together with the clip.
Archive::ObjectId tst_PlaylistBuilder::addClip(const QString &file)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::editObject(ShowArray::UsageTracker, 0, 0);
        auto *clip = new MediaClip;
        clip->setResourceUuid(store->uuidForFile(file));
        id = ShowTest::add(ShowArray::MediaClip, clip);
    });
    return id;
}

// Each call makes a panorama of its own. Composition and matrix are both set whatever the kind is;
// the kind decides which of them counts: 0 gives a video for the composition's controller,
// PixelMatrixKind a frame array. The region is in panorama pixels and may reach past the
// panorama's edge.
Archive::ObjectId tst_PlaylistBuilder::addInstance(quint8 kind, const QSize &panoramaSize, const QRect &rect)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *panorama = new Panorama;
        panorama->setSize(panoramaSize);
        const Archive::ObjectId panoramaId = ShowTest::add(ShowArray::Panorama, panorama);
        auto *instance = new PanoramaContentInstance;
        instance->setPanoramaId(panoramaId);
        instance->setProjectId(m_projectId);
        instance->setProjectUuid(ProjectUuid);
        instance->setContentKind(kind);
        instance->setCompositionId(CompositionId);
        instance->setPixelMatrixId(MatrixId);
        instance->setPosition(rect.topLeft());
        instance->setSize(quint16(rect.width()), quint16(rect.height()));
        id = ShowTest::add(ShowArray::PanoramaContent, instance);
    });
    return id;
}

Archive::ObjectId tst_PlaylistBuilder::addResource(const MediaResourceKey &key, Archive::ObjectId clip,
                                                   Archive::ObjectId instance)
{
    // The instance id in the key is overwritten here, so callers can leave the last field of the
    // key at 0.
    MediaResourceKey onInstance = key;
    onInstance.contentInstanceId = instance;
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        id = ShowTest::add(ShowArray::MediaResources, new MediaResource(onInstance, qint32(clip), qint32(instance), 1000));
    });
    // The test passes the change on to the builder by hand. An entry holds the id, the object as
    // it is now and the object as it was; an empty last pointer means that the resource is new.
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    changes->insert({id, resource(id), Archive::ObjectPtr<>()});
    builder().onMediaResourcesChanged(Archive::ArrayChangeSignal(0, qint32(ShowArray::MediaResources), changes));
    return id;
}

QUuid tst_PlaylistBuilder::changeResource(Archive::ObjectId id, qint32 clip)
{
    // Fetched before the edit, because the change set has to show the builder both states: the old
    // one leads to the output to replace, the new one to the output to build.
    const Archive::ObjectPtr<> before = resource(id);
    ShowTest::edit([&] {
        Archive::ObjectPtr<MediaResource> edited = Archive::editObject(ShowArray::MediaResources, id, 0);
        if (clip == -2)
            edited->renewUuid();
        else
            edited->setMediaClip(clip, 1000);
    });
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    changes->insert({id, resource(id), before});
    builder().onMediaResourcesChanged(Archive::ArrayChangeSignal(0, qint32(ShowArray::MediaResources), changes));
    // The uuid after the edit, which names the new output. Setting another clip changes the uuid
    // too: changedSource() relies on it when old and new source have the same suffix.
    return resource(id)->resourceUuid();
}

// Removal is the mirror image of an addition: the entry has no new object but the old one. That
// has to be fetched first, as it can no longer be found once the edit is committed.
void tst_PlaylistBuilder::removeResource(Archive::ObjectId id)
{
    const Archive::ObjectPtr<> before = resource(id);
    ShowTest::edit([&] { Archive::removeObject(ShowArray::MediaResources, Archive::findObjectInContext(ShowArray::MediaResources, id, 0), 0); });
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    changes->insert({id, Archive::ObjectPtr<>(), before});
    builder().onMediaResourcesChanged(Archive::ArrayChangeSignal(0, qint32(ShowArray::MediaResources), changes));
}

// The instances share one panorama, and the resources share playlist, action and clip, which is
// what lets the builder make their outputs in one ffmpeg run. The lists go together by index, so
// compositions needs at least as many entries as regions. The ids come back in the same order.
QList<Archive::ObjectId> tst_PlaylistBuilder::addPlayAction(quint32 action, Archive::ObjectId clip, const QSize &panoramaSize,
                                                           const QList<QRect> &regions, const QList<quint32> &compositions)
{
    QList<Archive::ObjectId> ids;
    ShowTest::edit([&] {
        auto *panorama = new Panorama;
        panorama->setSize(panoramaSize);
        const Archive::ObjectId panoramaId = ShowTest::add(ShowArray::Panorama, panorama);
        for (int i = 0; i < regions.size(); ++i) {
            auto *instance = new PanoramaContentInstance;
            instance->setPanoramaId(panoramaId);
            instance->setProjectId(m_projectId);
            instance->setProjectUuid(ProjectUuid);
            instance->setContentKind(0);
            instance->setCompositionId(compositions.at(i));
            instance->setPosition(regions.at(i).topLeft());
            instance->setSize(quint16(regions.at(i).width()), quint16(regions.at(i).height()));
            const Archive::ObjectId instanceId = ShowTest::add(ShowArray::PanoramaContent, instance);
            const MediaResourceKey key{0, action, instanceId};
            ids << ShowTest::add(ShowArray::MediaResources, new MediaResource(key, qint32(clip), qint32(instanceId), 1000));
        }
    });
    // One signal carries all the resources. Announced one by one, the first could be under way
    // before the builder had heard of the others, and the number of runs would depend on timing.
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    for (const Archive::ObjectId id : ids)
        changes->insert({id, resource(id), Archive::ObjectPtr<>()});
    builder().onMediaResourcesChanged(Archive::ArrayChangeSignal(0, qint32(ShowArray::MediaResources), changes));
    return ids;
}

void tst_PlaylistBuilder::workerCount_data()
{
    QTest::addColumn<int>("ideal");
    QTest::addColumn<int>("workers");
    // The rule is one worker fewer than the processors, but at least one: 1 stays 1 instead of
    // becoming 0, 2 gives 1 and 8 gives 7.
    QTest::newRow("one processor") << 1 << 1;
    QTest::newRow("two processors") << 2 << 1;
    QTest::newRow("eight processors") << 8 << 7;
}

void tst_PlaylistBuilder::workerCount()
{
    QFETCH(int, ideal);
    QFETCH(int, workers);
    // Replaces the builder that init() made. The rule is then checked twice, on the running
    // instance and on the static function.
    PlaylistBuilder::create(ideal);
    QCOMPARE(builder().workerCount(), workers);
    QCOMPARE(PlaylistBuilder::workerCountFor(ideal), workers);
}

// Pinned as taskset pins a program, the builder asks no count: one worker fewer than the
// processors of its mask, and each ffmpeg sized for those.
void tst_PlaylistBuilder::workersFollowTheAffinityMask()
{
    cpu_set_t before;
    CPU_ZERO(&before);
    QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
    // Three processors give two workers. With fewer of them the minimum of one worker would hide
    // whether the mask was followed at all.
    if (CPU_COUNT(&before) < 3)
        QSKIP("the test may run on fewer than three processors");
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    // Picks the first three processors the test is allowed to use, which need not be 0 to 2: from
    // a mask of 2, 5, 7 and 9 it takes 2, 5 and 7. Asking for a processor outside the allowed ones
    // could make the pinning fail.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 3; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    }
    QCOMPARE(sched_setaffinity(0, sizeof pinned, &pinned), 0);
    PlaylistBuilder::create();
    // Both values are stored while the thread is pinned and compared only after the old mask is
    // back. A QCOMPARE that fails returns at once, and would otherwise leave the remaining tests
    // pinned.
    const int workers = builder().workerCount();
    const int processors = VideoTranscode::processorsOfThisThread();
    QCOMPARE(sched_setaffinity(0, sizeof before, &before), 0);
    // The minimum covers a machine on which usableProcessors() reports fewer than the mask holds.
    // With three processors two workers are expected.
    QCOMPARE(processors, std::min(3, Platform::usableProcessors()));
    QCOMPARE(workers, std::max(1, processors - 1));
}

// A thread per half a million pixels, to the nearest, never more than the slices libavcodec
// would cut nor fewer than one.
void tst_PlaylistBuilder::encoderThreadsFollowThePicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("processors");
    QTest::addColumn<int>("threads");
    // 1000 x 700 are 700,000 pixels, 1.4 times half a million, which rounds down to one thread. In
    // the next row 800,000 pixels make 1.6 and round up to two.
    QTest::newRow("1.4 threads' worth") << QSize(1000, 700) << 32 << 1;
    QTest::newRow("1.6 threads' worth rounds up") << QSize(1000, 800) << 32 << 2;
    // 2,073,600 pixels divided by 500,000 are about 4.1, so four threads, although 32 processors
    // are there.
    QTest::newRow("full HD") << QSize(1920, 1080) << 32 << 4;
    // 8,294,400 pixels would be 16.6 threads, rounded to 17. The limit of 16 slices cuts that
    // down, as a thread without a slice would have nothing to encode.
    QTest::newRow("4K, at the slices' bound") << QSize(3840, 2160) << 32 << 16;
    // 1,024 pixels round to no thread at all, and the minimum lifts that to one.
    QTest::newRow("one macroblock row") << QSize(64, 16) << 32 << 1;
    QTest::newRow("one processor") << QSize(1920, 1080) << 1 << 1;
}

void tst_PlaylistBuilder::encoderThreadsFollowThePicture()
{
    QFETCH(QSize, picture);
    QFETCH(int, processors);
    QFETCH(int, threads);
    QCOMPARE(VideoTranscode::encoderThreads(picture, processors), threads);
}

void tst_PlaylistBuilder::cropFilter_data()
{
    QTest::addColumn<QSize>("panorama");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QSize>("scale");
    QTest::addColumn<QString>("filter");
    // The frame is twice as large as the panorama in both directions, so size and position of the
    // region are doubled: 960 x 540 at (480, 270) becomes 1920 x 1080 at (960, 540).
    QTest::newRow("a quarter of a 4K frame") << QSize(1920, 1080) << QSize(3840, 2160) << QRect(480, 270, 960, 540)
                                            << QSize() << "crop=1920:1080:960:540";
    // The scale is 10 / 3, so both the size of 1 and the position of 1 become 3.33 and round to 3.
    QTest::newRow("halves round") << QSize(3, 3) << QSize(10, 10) << QRect(1, 1, 1, 1) << QSize()
                                  << "crop=3:3:3:3";
    // A scale size is given for pixel matrices: the crop comes first and is then shrunk to one
    // pixel per cell.
    QTest::newRow("scaled to the grid") << QSize(100, 50) << QSize(100, 50) << QRect(0, 0, 100, 50) << QSize(3, 1)
                                        << "crop=100:50:0:0,scale=3:1";
    // A part outside the frame is black where it lies; ffmpeg would have moved the crop inside.
    QTest::newRow("past the right edge") << QSize(1920, 1080) << QSize(1920, 1080) << QRect(1439, 0, 500, 500)
                                         << QSize() << "crop=481:500:1439:0,pad=500:500:0:0";
    QTest::newRow("past the bottom edge, in a larger frame")
        << QSize(320, 240) << QSize(640, 480) << QRect(0, 200, 100, 60) << QSize() << "crop=200:80:0:400,pad=200:120:0:0";
    // A region wider than the picture: 320 columns exist, and padding fills up to the 480 asked
    // for.
    QTest::newRow("larger than the frame") << QSize(320, 240) << QSize(320, 240) << QRect(0, 0, 480, 120) << QSize()
                                           << "crop=320:120:0:0,pad=480:120:0:0";
    // There is nothing to crop here. The frame is scaled to the size of the region and painted
    // black all over, so the output keeps the number and times of the source's frames.
    QTest::newRow("wholly outside the frame") << QSize(320, 240) << QSize(320, 240) << QRect(400, 0, 100, 100)
                                              << QSize() << "scale=100:100,drawbox=color=black:t=fill";
    // The padding has to come before the scaling. The cells then cover the region as a whole, its
    // black half included; scaling the 50 columns inside would stretch them over all three cells.
    QTest::newRow("padded, then scaled to the grid") << QSize(100, 50) << QSize(100, 50) << QRect(50, 0, 100, 50)
                                                     << QSize(3, 1) << "crop=50:50:50:0,pad=100:50:0:0,scale=3:1";
    QTest::newRow("the frame's own size") << QSize(320, 240) << QSize(320, 240) << QRect(0, 0, 320, 240) << QSize()
                                          << "crop=320:240:0:0";
}

void tst_PlaylistBuilder::cropFilter()
{
    QFETCH(QSize, panorama);
    QFETCH(QSize, frame);
    QFETCH(QRect, region);
    QFETCH(QSize, scale);
    QFETCH(QString, filter);
    PanoramaContentInstance instance;
    instance.setPosition(region.topLeft());
    instance.setSize(quint16(region.width()), quint16(region.height()));
    // The function needs no database: the instance gives position and size, and the panorama's
    // size is passed in, so an instance on the stack will do.
    QCOMPARE(PlaylistBuilder::cropFilter(instance, panorama, frame, scale), filter);
}

void tst_PlaylistBuilder::ffmpegGetsItsArguments_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("panorama");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("matrix");
    // The last column is the number expected in matrix_coefficients: 1 for the 2160-line source
    // and 5 for the 576-line one. The first row also halves the panorama, so its filter shows
    // doubled numbers.
    QTest::newRow("4K source, BT.709") << QSize(3840, 2160) << QSize(1920, 1080) << QRect(480, 270, 960, 540)
                                       << "crop=1920:1080:960:540" << 1;
    QTest::newRow("PAL source, BT.470 BG") << QSize(720, 576) << QSize(720, 576) << QRect(0, 0, 720, 576)
                                           << "crop=720:576:0:0" << 5;
}

void tst_PlaylistBuilder::ffmpegGetsItsArguments()
{
    QFETCH(QSize, source);
    QFETCH(QSize, panorama);
    QFETCH(QRect, region);
    QFETCH(QString, filter);
    QFETCH(int, matrix);
    // The width in the name keeps the two rows apart; otherwise the second source would take the
    // place of the first.
    const QString clipFile = m_media.filePath(QStringLiteral("args-%1.mpg").arg(source.width()));
    MediaTest::makeClip(clipFile,
                        QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=0.4").arg(source.width()).arg(source.height()),
                        {QStringLiteral("-c:v"), QStringLiteral("mpeg2video")});
    const QString log = m_media.filePath(QStringLiteral("arguments.txt"));
    // Without this a log left by the row before could be read as this row's if the builder did not
    // start the script.
    QFile::remove(log);
    builder().setFfmpegProgram(makeScript(m_media.filePath(QStringLiteral("recording-ffmpeg")),
                                          QStringLiteral("printf '%s\\n' \"$@\" > '%1'\nexec ffmpeg \"$@\"").arg(log)));
    // The script writes one argument per line, so arguments with blanks stay whole, and then runs
    // the real ffmpeg so that an output exists as well. Unlike recordingProgram() it overwrites
    // its log, which thus shows the last run only.
    const Archive::ObjectId id = addResource({0, 0, 0}, addClip(clipFile), addInstance(0, panorama, region));
    waitIdle();

    const QString output = videoOutput(id, QStringLiteral("mpg"));
    // Thread and slice counts depend on the machine, so they are worked out here with the
    // functions of VideoTranscode rather than written down. The picture is the one after the crop,
    // 1920 x 1080 in the first row, not the 4K source.
    const int cores = VideoTranscode::processorsOfThisThread();
    const QSize picture = VideoTranscode::cropSize(filter);
    // The order is checked as well as the values. The output has to stay the last argument,
    // because the scripts that stand in for ffmpeg find it there, and the muxer is named with -f
    // instead of being left to the suffix.
    const QStringList expected{QStringLiteral("-i"),
                               QFileInfo(clipFile).canonicalFilePath(),
                               QStringLiteral("-c:v"),
                               QStringLiteral("mpeg2video"),
                               QStringLiteral("-qscale:v"),
                               QStringLiteral("4"),
                               QStringLiteral("-vf"),
                               filter,
                               QStringLiteral("-threads"),
                               QString::number(VideoTranscode::encoderThreads(picture, cores)),
                               QStringLiteral("-slices"),
                               QString::number(VideoTranscode::encoderSlices(picture.height(), cores)),
                               QStringLiteral("-bsf"),
                               QStringLiteral("mpeg2_metadata=matrix_coefficients=%1").arg(matrix),
                               QStringLiteral("-an"),
                               QStringLiteral("-y"),
                               QStringLiteral("-f"),
                               QStringLiteral("mpeg"),
                               output};
    QCOMPARE(lines(log), expected);
    QVERIFY(QFile::exists(output));
    QVERIFY(builder().failedOutputs(controllerFolder(VideoController)).isEmpty());
}

void tst_PlaylistBuilder::regionPastTheEdgeIsPaddedInPlace_data()
{
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QRect>("inside");
    // The second rectangle is the part of the output that holds picture, in the output's own
    // coordinates. The panorama is 320 wide and the region starts at 250, so 70 of its 100 columns
    // are inside.
    QTest::newRow("past the right edge") << QRect(250, 0, 100, 100) << QRect(0, 0, 70, 100);
    QTest::newRow("past the bottom edge") << QRect(100, 200, 80, 60) << QRect(0, 0, 80, 40);
    QTest::newRow("larger than the panorama") << QRect(0, 0, 400, 120) << QRect(0, 0, 320, 120);
}

// A region reaching past the panorama's edge (an old location, or content larger than its
// panorama) is built from the frame where it lies, with black beyond the edge: ffmpeg left to
// itself would have cut its neighbour's pixels instead.
void tst_PlaylistBuilder::regionPastTheEdgeIsPaddedInPlace()
{
    QFETCH(QRect, region);
    QFETCH(QRect, inside);
    const QString clipFile = m_media.filePath(QStringLiteral("edge.mp4"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4"));
    const Archive::ObjectId id = addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(320, 240), region));
    waitIdle();

    const QString output = videoOutput(id, QStringLiteral("mp4"));
    QVERIFY2(QFile::exists(output), qPrintable(output));
    // Source and panorama have the same size here, so the output must measure exactly what the
    // region does, padding included. The list has one entry, so the file holds a video stream and
    // nothing else.
    QCOMPARE(MediaTest::probeStreams(output),
             QStringList{QStringLiteral("mpeg2video,video,%1,%2").arg(region.width()).arg(region.height())});
    const auto crop = [](const QRect &rect) {
        return QStringLiteral("crop=%1:%2:%3:%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    };
    // The part inside is the frame at the region's own place, not at a place moved inside.
    const double own = MediaTest::psnr(output, crop(inside), {QStringLiteral("-i"), clipFile},
                                       crop(inside.translated(region.topLeft())));
    // The encoding loses detail, so likeness is measured in decibels instead of comparing bytes.
    // In the first row columns 0-69 of the output are held against columns 250-319 of the source.
    // A crop moved inside by ffmpeg would have started at column 220 and shown other pixels.
    QVERIFY2(own > 35.0, qPrintable(QString::number(own)));
    // The black strip. Each row crosses one edge only, so it lies either to the right of the
    // picture or below it; in the first row it is 30 x 100 at (70, 0).
    const QRect outside = region.width() > inside.width()
                              ? QRect(inside.width(), 0, region.width() - inside.width(), region.height())
                              : QRect(0, inside.height(), region.width(), region.height() - inside.height());
    // The strip is compared with a black picture of the same size that lavfi generates at the same
    // frame rate, so the frames of both sides pair up.
    const double black = MediaTest::psnr(
        output, crop(outside),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=black:rate=25:size=%1x%2").arg(outside.width()).arg(outside.height())},
        QStringLiteral("null"));
    QVERIFY2(black > 35.0, qPrintable(QString::number(black)));
    QVERIFY(builder().failedOutputs(controllerFolder(VideoController)).isEmpty());
}

void tst_PlaylistBuilder::outputsAreFetchedWhateverTheirSuffix_data()
{
    QTest::addColumn<QString>("suffix");

    // Suffixes civetweb would once have run or interpreted.
    for (const char *suffix : {"pl", "cgi", "php", "shtml", "lua", "ssjs"})
        QTest::newRow(suffix) << QString::fromLatin1(suffix);
}

// An output keeps its source's suffix, which the controllers rely on; the sync server hands it
// out as the bytes it is, whatever that suffix would mean to a web server.
void tst_PlaylistBuilder::outputsAreFetchedWhateverTheirSuffix()
{
    QFETCH(QString, suffix);

    // The muxer is forced for the clip, since ffmpeg could not tell one from a suffix such as pl.
    const QString clipFile = m_media.filePath(QStringLiteral("x.%1").arg(suffix));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.2"),
                        {QStringLiteral("-f"), QStringLiteral("mpeg")});
    const Archive::ObjectId id =
        addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(640, 480), QRect(100, 60, 200, 120)));
    waitIdle();
    const QString output = videoOutput(id, suffix);
    const QByteArray built = FileTest::readFile(output);
    QVERIFY2(!built.isEmpty(), qPrintable(output));

    // A port of the test's own block: a port the system handed out and took back may meanwhile
    // be the local end of another test's connection.
    const quint16 port = TestPorts::port(50);
    // The port has to be in the preferences before start() is called, as the call takes nothing
    // but the folder to serve.
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(port));
    QVERIFY(SyncServer::instance()->start(DraftelProjectStore::instance()->contentPath()));
    // The server is given the content folder as its root, so the path in the request is the
    // output's path relative to that folder.
    const QByteArray path =
        QDir(DraftelProjectStore::instance()->contentPath()).relativeFilePath(output).toUtf8();
    const HttpTest::Reply reply = HttpTest::request(port, "GET", '/' + path);
    // Stopped before the reply is checked, because a failing check leaves the function and the
    // server would go on running into the next row.
    SyncServer::instance()->stop();
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.status(), 200);
    QVERIFY(reply.body == built);
}

void tst_PlaylistBuilder::outputsAreMpeg2OfTheCropSize_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("muxer");

    const QString video = QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4");
    // A second input with sound, which the sources get where their container takes it. The outputs
    // must come out without it, as the single video stream expected below shows.
    const QStringList withAudio{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=duration=0.4")};
    QTest::newRow("mpg") << "mpg" << video << withAudio << "mpeg";
    QTest::newRow("mp4") << "mp4" << video << withAudio << "mp4";
    QTest::newRow("mkv") << "mkv" << video << withAudio << "matroska";
    QTest::newRow("mov") << "mov" << video << withAudio << "mov";
    QTest::newRow("avi") << "avi" << video << withAudio << "avi";
    QTest::newRow("ts") << "ts" << video << withAudio << "mpegts";
    // The output keeps the suffix flv, but its contents are written by the mpeg muxer. The same
    // holds for m4v and for the two stills.
    QTest::newRow("flv") << "flv" << video << withAudio << "mpeg";
    QTest::newRow("m4v") << "m4v" << video << QStringList() << "mpeg";
    // testsrc2 without a duration does not end, so the number of frames is limited to one. The
    // output is still a video, though it is called png.
    QTest::newRow("still png") << "png" << QStringLiteral("testsrc2=size=320x240") << QStringList{QStringLiteral("-frames:v"), QStringLiteral("1")} << "mpeg";
    QTest::newRow("still jpg") << "jpg" << QStringLiteral("testsrc2=size=320x240") << QStringList{QStringLiteral("-frames:v"), QStringLiteral("1")} << "mpeg";
}

void tst_PlaylistBuilder::outputsAreMpeg2OfTheCropSize()
{
    QFETCH(QString, suffix);
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(QString, muxer);
    // The suffix is passed in capitals to show that its case does not matter.
    QCOMPARE(VideoTranscode::muxerForSuffix(suffix.toUpper()), muxer);

    // The lavfi helper puts options after its own input, so a second input comes first here.
    const QString clipFile = m_media.filePath(QStringLiteral("source.%1").arg(suffix));
    QStringList arguments = options;
    // Sound and picture need not end at the same moment, so the clip stops with the shorter one.
    // The options of the stills begin with -frames:v and the m4v row has none, so these get no
    // such argument.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("-f"))
        arguments << QStringLiteral("-shortest");
    MediaTest::makeClip(clipFile, source, arguments);
    // 320 x 240 on a panorama of 640 x 480: the region (100, 60) of 200 x 120 is 100 x 60.
    const Archive::ObjectId id =
        addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(640, 480), QRect(100, 60, 200, 120)));
    waitIdle();

    const QString output = videoOutput(id, suffix);
    QVERIFY2(QFile::exists(output), qPrintable(output));
    QCOMPARE(MediaTest::probeStreams(output, muxer), QStringList{QStringLiteral("mpeg2video,video,100,60")});
    bool playable = false;
    // Decodes the output to nothing. With -xerror ffmpeg gives up at the first error, so a damaged
    // file fails here even if its header could be probed. The format is named because a suffix
    // like png says nothing about the contents.
    MediaTest::runTool(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"), QStringLiteral("-f"),
                        muxer, QStringLiteral("-i"), output, QStringLiteral("-f"), QStringLiteral("null"),
                        QStringLiteral("-")},
                       &playable);
    QVERIFY(playable);
    QVERIFY(builder().failedOutputs(controllerFolder(VideoController)).isEmpty());
}

void tst_PlaylistBuilder::failedRunsLeaveNoFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QRect>("region");

    const QRect inside(0, 0, 160, 120);
    // The script leaves a partial file and reports failure. The file lies at the output's own
    // path, so the builder has to remove it.
    QTest::newRow("exits non-zero after writing") << "for a; do out=\"$a\"; done\necho partial > \"$out\"\nexit 3" << inside;
    // The same, but the process dies by a signal and has no exit code of its own.
    QTest::newRow("crashes after writing") << "for a; do out=\"$a\"; done\necho partial > \"$out\"\nkill -SEGV $$" << inside;
    // Success without an output counts as a failure too.
    QTest::newRow("writes nothing") << "exit 0" << inside;
    // A null string, as opposed to an empty one, tells the test to name a program that does not
    // exist.
    QTest::newRow("does not start") << QString() << inside;
    // Beyond the frame it is padded; a width of 4096 the MPEG-2 encoder refuses.
    QTest::newRow("real ffmpeg, a size the encoder refuses") << "exec ffmpeg \"$@\"" << QRect(0, 0, 4096, 120);
}

void tst_PlaylistBuilder::failedRunsLeaveNoFile()
{
    QFETCH(QString, program);
    QFETCH(QRect, region);
    const QString clipFile = m_media.filePath(QStringLiteral("failing.mkv"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    builder().setFfmpegProgram(program.isNull() ? m_media.filePath(QStringLiteral("no-such-program"))
                                                : makeScript(m_media.filePath(QStringLiteral("failing-ffmpeg")), program));
    // The region spans the whole 160 x 120 panorama, or a width no MPEG-2 picture has.
    const Archive::ObjectId id = addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(160, 120), region));
    waitIdle();

    QVERIFY(!QFile::exists(videoOutput(id, QStringLiteral("mkv"))));
    // Failures are listed by the name of the source, not by the uuid that the output would have
    // had, and under the folder of the controller that lacks the output.
    QCOMPARE(builder().failedOutputs(controllerFolder(VideoController)), QStringList{QStringLiteral("failing.mkv")});
    QVERIFY(builder().failedOutputs(controllerFolder(MatrixController)).isEmpty());

    // A later build that succeeds clears the failure.
    builder().setFfmpegProgram(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")));
    // The new uuid makes the builder build the resource again, this time with the real ffmpeg.
    changeResource(id);
    waitIdle();
    // The region of 4096 columns is refused by the real ffmpeg as well, so that row has no success
    // to check.
    if (region == QRect(0, 0, 160, 120)) {
        QVERIFY(QFile::exists(videoOutput(id, QStringLiteral("mkv"))));
        QVERIFY(builder().failedOutputs(controllerFolder(VideoController)).isEmpty());
    }
}

void tst_PlaylistBuilder::changedSource_data()
{
    QTest::addColumn<QString>("newSource");
    QTest::addColumn<bool>("readable");
    QTest::newRow("another video") << "other.mkv" << true;
    QTest::newRow("unreadable") << "bad.mpg" << false;
}

// A new source replaces the output once it has opened; one that does not open keeps the old.
void tst_PlaylistBuilder::changedSource()
{
    QFETCH(QString, newSource);
    QFETCH(bool, readable);
    const QString good = m_media.filePath(QStringLiteral("good.mpg"));
    MediaTest::makeClip(good, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    const QString changed = m_media.filePath(newSource);
    if (readable)
        MediaTest::makeClip(changed, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    else
        FileTest::writeFile(changed, "this is no video\n");
    // Instance and clip are separate objects, so the source can be swapped below while region and
    // controller stay the same.
    const Archive::ObjectId instance = addInstance(0, QSize(160, 120), QRect(0, 0, 160, 120));
    const Archive::ObjectId id = addResource({0, 0, 0}, addClip(good), instance);
    waitIdle();
    // Taken now, because after the change videoOutput() would give the name made from the new
    // uuid.
    const QString oldOutput = videoOutput(id, QStringLiteral("mpg"));
    QVERIFY(QFile::exists(oldOutput));

    changeResource(id, qint32(addClip(changed)));
    waitIdle();
    // In the unreadable row both sources end in mpg, so old and new path differ by the uuid alone:
    // the new one must not exist while the old one does. The failure is listed under the new
    // source's name even though a playable output is still there.
    QCOMPARE(QFile::exists(videoOutput(id, QFileInfo(newSource).suffix())), readable);
    QCOMPARE(QFile::exists(oldOutput), !readable);
    QCOMPARE(builder().failedOutputs(controllerFolder(VideoController)),
             readable ? QStringList() : QStringList{newSource});
}

void tst_PlaylistBuilder::failuresCountForTheirFolders_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opens"); // the source opens, with a duration, but holds no frame
    QTest::addColumn<QList<int>>("reporting"); // controller ids whose folders report it; -1 the project's
    // What is expected for a video: its composition names one controller, so one folder reports
    // the failure. A frame array is made once for the project and then divided, so the project and
    // its controllers all lack it, even the touch panel, which would not get a file anyway.
    const QList<int> video{int(VideoController)};
    const QList<int> all{-1, int(MatrixController), int(PatchedController), int(TouchController), int(VideoController)};
    const int matrix = int(PanoramaContentInstance::PixelMatrixKind);
    QTest::newRow("video of the composition's controller") << 0 << false << video;
    QTest::newRow("frame array of the project") << matrix << false << all;
    QTest::newRow("video of zero frames") << 0 << true << video;
    QTest::newRow("frame array of zero frames") << matrix << true << all;
}

// A failed video counts for its controller only, a failed frame array for every controller of the
// project; neither leaves a file.
void tst_PlaylistBuilder::failuresCountForTheirFolders()
{
    QFETCH(int, kind);
    QFETCH(bool, opens);
    QFETCH(QList<int>, reporting);
    const QString bad = m_media.filePath(QStringLiteral("unbuilt.mov"));
    if (opens) {
        // One second of raw frames whose data is cut off: the header promises what is not there.
        MediaTest::makeClip(bad, QStringLiteral("testsrc2=size=32x16:rate=25:duration=1"),
                            {QStringLiteral("-c:v"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                             QStringLiteral("bgr24"), QStringLiteral("-movflags"), QStringLiteral("+faststart")});
        const QByteArray whole = FileTest::readFile(bad);
        // The +faststart option puts the index in front of the data, so a file cut right after the
        // mdat tag still has a complete header. It opens and states its duration, but not one
        // frame can be read.
        QVERIFY(whole.indexOf("mdat") > 0);
        FileTest::writeFile(bad, whole.left(whole.indexOf("mdat") + 4));
    } else {
        FileTest::writeFile(bad, "this is no video\n");
    }
    const Archive::ObjectId id =
        addResource({0, 0, 0}, addClip(bad), addInstance(quint8(kind), QSize(32, 16), QRect(0, 0, 32, 16)));
    waitIdle();
    for (int controller :
         {-1, int(MatrixController), int(PatchedController), int(TouchController), int(VideoController)}) {
        const QString folder = DraftelProjectStore::instance()->controllerPath(ProjectUuid, controller);
        QCOMPARE(builder().failedOutputs(folder),
                 reporting.contains(controller) ? QStringList{QStringLiteral("unbuilt.mov")} : QStringList());
    }
    QStringList left;
    // Searches the project folder and everything below for the uuid with any suffix, so a leftover
    // would be found in whatever controller folder and under whatever ending it was written.
    QDirIterator outputs(projectFolder(), {resource(id)->resourceUuid().toString() + QStringLiteral(".*")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (outputs.hasNext())
        left << outputs.next();
    QCOMPARE(left, QStringList());
}

// A failure names its playlist, clip and reason; once the location is opened anew (another one,
// here) its outputs are all built again and the old location's failures are gone.
void tst_PlaylistBuilder::failuresSayWhyUntilAFreshStart()
{
    const QString bad = m_media.filePath(QStringLiteral("words.mp4"));
    FileTest::writeFile(bad, "this is no video\n");
    const Archive::ObjectId clip = addClip(bad);
    // Playlist 7 rather than the usual 0, so that a playlist id that was not filled in would show.
    addResource({7, 0, 0}, clip, addInstance(0, QSize(32, 16), QRect(0, 0, 32, 16)));
    waitIdle();
    const std::vector<PlaylistBuilderInterface::BuildFailure> failures = builder().buildFailures();
    QCOMPARE(failures.size(), size_t(1));
    QCOMPARE(failures[0].playlistId, 7u);
    QCOMPARE(failures[0].clipId, qint32(clip));
    QCOMPARE(failures[0].reason, QStringLiteral("the file %1 cannot be read as video or a still image").arg(bad));

    ShowTest::closeLocation();
    ShowTest::openLocation();
    // The new location holds no resources, so nothing is queued for building. The failure of the
    // old one must go nevertheless.
    builder().removeStaleOutputs();
    waitIdle();
    QCOMPARE(builder().buildFailures().size(), size_t(0));
}

void tst_PlaylistBuilder::failureReasons_data()
{
    QTest::addColumn<QString>("source");  // lavfi source of the clip; empty: no file
    QTest::addColumn<QString>("program"); // the ffmpeg script's body; empty: the real ffmpeg
    QTest::addColumn<QString>("reason");  // %1: the clip's file
    QTest::addColumn<bool>("translated"); // every text read through a translator that marks it
    const QString picture = QStringLiteral("testsrc2=size=32x16:rate=25:duration=0.2");
    // The row needs no script: the builder itself notices that the clip has no picture to convert.
    QTest::newRow("sound only") << "sine=frequency=440:duration=0.2" << QString()
                                << "it holds only sound, which controllers cannot play" << false;
    QTest::newRow("file missing") << QString() << QString() << "the file %1 is missing" << false;
    QTest::newRow("ffmpeg refuses, its component says why")
        << "testsrc2=size=4096x16:rate=5:duration=0.2" << QString()
        << "ffmpeg could not convert it (ffmpeg exited with 1): Width or Height are not allowed to be multiples of 4096" << false;
    // Of the two lines on the error output the last one becomes part of the reason. The row before
    // shows that a line from one of ffmpeg's components is preferred.
    QTest::newRow("ffmpeg's last line") << picture << "echo first >&2\necho 'the last words' >&2\nexit 2"
                                        << "ffmpeg could not convert it (ffmpeg exited with 2): the last words" << false;
    QTest::newRow("ffmpeg says nothing") << picture << "exit 3" << "ffmpeg could not convert it (ffmpeg exited with 3)" << false;
    // Two marks are expected, since the text in brackets is translated on its own and then put
    // into the outer one.
    QTest::newRow("in the user's language") << picture << "exit 4"
                                            << "[t]ffmpeg could not convert it ([t]ffmpeg exited with 4)" << true;
}

// The reason a clip's build failed, as the Issues tab shows it.
void tst_PlaylistBuilder::failureReasons()
{
    QFETCH(QString, source);
    QFETCH(QString, program);
    QFETCH(QString, reason);
    QFETCH(bool, translated);
    MarkingTranslator marking;
    if (translated)
        QCoreApplication::installTranslator(&marking);
    // Runs on every way out of the function, a failed check included. It is declared after the
    // translator and is therefore destroyed before it, so the application does not keep a pointer
    // to an object that is gone.
    auto removeTranslator = qScopeGuard([&marking] { QCoreApplication::removeTranslator(&marking); });
    // Counts over the rows so that each gets a file name of its own. The row of the missing file
    // depends on it: no earlier row may have left a clip under its name.
    static int row = 0;
    const QString clipFile = m_media.filePath(QStringLiteral("reason-%1.mp4").arg(row++));
    if (!source.isEmpty())
        MediaTest::makeClip(clipFile, source);
    if (!program.isEmpty())
        builder().setFfmpegProgram(makeScript(m_media.filePath(QStringLiteral("talking-ffmpeg")), program));
    // The region spans the source's full picture. For the 4096-wide source this hands that very
    // width to the encoder, which refuses it.
    const QSize size = source.startsWith(QLatin1String("testsrc2=size=4096x16")) ? QSize(4096, 16) : QSize(32, 16);
    const Archive::ObjectId clip = addClip(clipFile);
    addResource({3, 0, 0}, clip, addInstance(0, size, QRect(QPoint(0, 0), size)));
    waitIdle();
    const std::vector<PlaylistBuilderInterface::BuildFailure> failures = builder().buildFailures();
    QCOMPARE(failures.size(), size_t(1));
    QCOMPARE(failures[0].clipId, qint32(clip));
    // The file name is filled in only where the text has a place for it, since arg() prints a
    // warning for a string without a marker.
    QCOMPARE(failures[0].reason, reason.contains(QLatin1String("%1")) ? reason.arg(clipFile) : reason);
}

void tst_PlaylistBuilder::failureWithoutControllerFolderIsRecorded()
{
    const QString clipFile = m_media.filePath(QStringLiteral("homeless.mpg"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    const QString folder = controllerFolder(VideoController);
    // Takes the folder away to make the build fail for a reason that lies with neither the source
    // nor ffmpeg. The builder is then asked by the same path, though nothing exists there.
    QVERIFY(QDir(folder).removeRecursively());
    addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(160, 120), QRect(0, 0, 160, 120)));
    waitIdle();
    const QStringList failed = builder().failedOutputs(folder);
    // The folder is restored before the result is compared. A failed comparison returns at once,
    // and the later tests need the folder.
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(failed, QStringList{QStringLiteral("homeless.mpg")});
}

void tst_PlaylistBuilder::stillGivesFrameArraysPerController_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    const QStringList oneFrame{QStringLiteral("-frames:v"), QStringLiteral("1")};
    QTest::newRow("picture") << "cells.png" << oneFrame;
    // Neither a frame rate nor a duration: the count comes out as zero frames, and is one.
    QTest::newRow("one frame, no duration")
        << "cells.nut"
        << oneFrame + QStringList{QStringLiteral("-c:v"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                  QStringLiteral("rgb24")};
}

void tst_PlaylistBuilder::stillGivesFrameArraysPerController()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    // One pixel per cell: red, (0x20, 0x40, 0x60) and blue.
    const QString still = m_media.filePath(name);
    // Three generated pictures of one pixel each, set side by side, give a 3 x 1 frame. Its pixels
    // match the cells of the matrix one to one, so no blending takes part in the numbers below.
    MediaTest::makeClip(still, QStringLiteral("color=c=red:size=1x1,format=rgb24[a];color=c=0x204060:size=1x1,format=rgb24[b];"
                                              "color=c=blue:size=1x1,format=rgb24[c];[a][b][c]hstack=inputs=3"),
                        options);
    const Archive::ObjectId id =
        addResource({0, 0, 0}, addClip(still), addInstance(PanoramaContentInstance::PixelMatrixKind, QSize(30, 10), QRect(0, 0, 30, 10)));
    waitIdle();
    QVERIFY(builder().failedOutputs(controllerFolder(MatrixController)).isEmpty());

    const QUuid uuid = resource(id)->resourceUuid();
    const QByteArray master = FileTest::readFile(frameArrayFileName(projectFolder(), uuid));
    // 255 - r, g, b: cell 0 (0, 255, 255) and cell 2 (255, 255, 0) into 10-200, cell 1 into 0-255.
    const QByteArray cells = QByteArray::fromHex("0ac8c8" "dfbf9f" "c8c80a");
    // The cell data begins at byte 12. The eight bytes before it are two 32-bit numbers with the
    // high byte first, here 3 and 1.
    QCOMPARE(master.mid(4, 8).toHex(), QByteArray("0000000300000001"));
    QCOMPARE(master.mid(12).toHex(), cells.toHex());
    // The matrix holds all three elements, so the file of its controller carries the same nine
    // bytes as the master in the project folder.
    QCOMPARE(FileTest::readFile(frameArrayFileName(controllerFolder(MatrixController), uuid)).mid(12).toHex(),
             cells.toHex());
    // Element 12 is the third cell, and three bytes go to a cell, so this controller's file holds
    // just the bytes from 6 on: c8 c8 0a.
    QCOMPARE(FileTest::readFile(frameArrayFileName(controllerFolder(PatchedController), uuid)).mid(12).toHex(),
             cells.mid(6).toHex());
    // The touch panel gets no array, and neither does the video controller, which takes a matrix
    // clip in no form.
    QVERIFY(!QFile::exists(frameArrayFileName(controllerFolder(TouchController), uuid)));
    QVERIFY(!QFile::exists(frameArrayFileName(controllerFolder(VideoController), uuid)));

    // A new output replaces the old one's files everywhere.
    const QUuid renewed = changeResource(id);
    waitIdle();
    QVERIFY(QFile::exists(frameArrayFileName(projectFolder(), renewed)));
    QVERIFY(QFile::exists(frameArrayFileName(controllerFolder(PatchedController), renewed)));
    QVERIFY(!QFile::exists(frameArrayFileName(projectFolder(), uuid)));
    QVERIFY(!QFile::exists(frameArrayFileName(controllerFolder(PatchedController), uuid)));
}

// The same output again (a location opened anew) keeps its master: it is not decoded twice.
void tst_PlaylistBuilder::sameOutputKeepsItsMaster()
{
    const QString still = m_media.filePath(QStringLiteral("kept.png"));
    MediaTest::makeClip(still, QStringLiteral("color=c=white:size=3x1,format=rgb24"),
                        {QStringLiteral("-frames:v"), QStringLiteral("1")});
    const Archive::ObjectId id = addResource({0, 0, 0}, addClip(still),
                                             addInstance(PanoramaContentInstance::PixelMatrixKind, QSize(3, 1),
                                                         QRect(0, 0, 3, 1)));
    waitIdle();
    const QUuid uuid = resource(id)->resourceUuid();
    const QString master = frameArrayFileName(projectFolder(), uuid);
    // Marked cells: a rebuild would write white (inverted: the bottom of each range) over them.
    QByteArray marked = FileTest::readFile(master);
    // Twelve bytes of header and three cells of three bytes. The marks below replace the cells
    // only, so the header still describes the file correctly.
    QCOMPARE(marked.size(), 12 + 9);
    const QByteArray cells = QByteArray::fromHex("112233445566778899");
    marked.replace(12, 9, cells);
    FileTest::writeFile(master, marked);

    // Has the outputs of the location looked at again without a new uuid. Had the master been
    // rebuilt, the white clip would have given 0a 0a 0a, 00 00 00 and 0a 0a 0a in place of the
    // marks.
    builder().removeStaleOutputs();
    waitIdle();
    QCOMPARE(FileTest::readFile(master).mid(12).toHex(), cells.toHex());
    QVERIFY(QFile::exists(frameArrayFileName(controllerFolder(PatchedController), uuid)));
}

// Whenever the cancel lands, a master is either whole or gone: a partial one would be taken as
// made by the rebuild of the same output.
void tst_PlaylistBuilder::cancelledStillLeavesNoPartialMaster()
{
    const QString clipFile = m_media.filePath(QStringLiteral("long-black.mkv"));
    // Twenty seconds at 25 frames are 500 frames, long enough for the cancel to have a chance of
    // landing in the middle of the build.
    MediaTest::makeClip(clipFile, QStringLiteral("color=c=black:size=32x16:rate=25:duration=20"));
    const Archive::ObjectId id = addResource({0, 0, 0}, addClip(clipFile),
                                             addInstance(PanoramaContentInstance::PixelMatrixKind, QSize(32, 16),
                                                         QRect(0, 0, 32, 16)));
    const QString master = frameArrayFileName(projectFolder(), resource(id)->resourceUuid());
    // Waits for the file rather than for the builder, so that the cancel comes as soon as the
    // master can be seen.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(master), 30000);
    builder().cancelAll();

    // Black inverted is 255: the top of each cell's range.
    const QByteArray frame = QByteArray::fromHex("c8c8c8" "ffffff" "c8c8c8");
    // 500 frames of nine bytes each, 4,500 bytes after the header.
    const QByteArray whole = frame.repeated(500);
    // Both outcomes are allowed: the build was finished before the cancel, or its file has been
    // removed.
    if (QFile::exists(master))
        QVERIFY(FileTest::readFile(master).mid(12) == whole);
    builder().removeStaleOutputs();
    waitIdle();
    QVERIFY(FileTest::readFile(master).mid(12) == whole);
    QVERIFY(builder().failedOutputs(controllerFolder(MatrixController)).isEmpty());
}

namespace {

// An ffmpeg that notes its output, says it started, and runs the real one only once the gate
// file exists.
QString gatedProgram(const QString &folder)
{
    // Notes just the output, not the whole command line, so that a test can compare the log with
    // paths. The log is written before the started file appears, hence a test that has seen that
    // file can count on the entry. The script looks for the gate every 20 ms.
    return makeScript(folder + QStringLiteral("/gated-ffmpeg"),
                      QStringLiteral("for a; do out=\"$a\"; done\necho \"$out\" >> '%1/runs.txt'\n"
                                     "touch '%1/started'\n"
                                     "while [ ! -e '%1/gate' ]; do sleep 0.02; done\nexec ffmpeg \"$@\"")
                          .arg(folder));
}

} // namespace

// Relies on the single worker made by init(): the first build holds it at the gate, so the second
// can only wait. A failed check leaves this helper but not the test that called it, so callers
// have to ask currentTestFailed() before they go on.
void tst_PlaylistBuilder::startBehindGate(const QString &gateFolder, const QString &clipName,
                                          Archive::ObjectId &running, Archive::ObjectId &waiting)
{
    const QString clipFile = m_media.filePath(clipName);
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    builder().setFfmpegProgram(gatedProgram(gateFolder));
    const Archive::ObjectId clip = addClip(clipFile);
    const Archive::ObjectId instance = addInstance(0, QSize(160, 120), QRect(0, 0, 160, 120));
    running = addResource({0, 0, 0}, clip, instance);
    // The second resource is added only once the first run has started, which settles which of the
    // two is running and which is waiting.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(gateFolder + QStringLiteral("/started")), 30000);
    waiting = addResource({0, 1, 0}, clip, instance);
    // The queue size counts the build under way as well as the waiting one.
    QCOMPARE(builder().queueSize(), 2);
}

void tst_PlaylistBuilder::changesWhileQueuedBuildOnce()
{
    QTemporaryDir gate;
    QVERIFY(gate.isValid());
    Archive::ObjectId running = Archive::NoObject;
    Archive::ObjectId waiting = Archive::NoObject;
    startBehindGate(gate.path(), QStringLiteral("queued.mpg"), running, waiting);
    if (QTest::currentTestFailed())
        return;
    // Two changes in a row to the resource that waits. Its entry is to be brought up to date, not
    // added a second and third time, so the size stays at 2.
    changeResource(waiting);
    const QUuid last = changeResource(waiting);
    QCOMPARE(builder().queueSize(), 2);
    // The script looks for the file's existence, so an empty one opens the gate.
    FileTest::writeFile(gate.filePath(QStringLiteral("gate")), QByteArray());
    waitIdle();

    // Exactly two runs in this order: the one held at the gate and one for the last uuid. The uuid
    // in between was replaced before its turn and must not have reached ffmpeg.
    QCOMPARE(lines(gate.filePath(QStringLiteral("runs.txt"))),
             (QStringList{videoOutput(running, QStringLiteral("mpg")),
                          controllerFolder(VideoController) + last.toString() + QStringLiteral(".mpg")}));
    QVERIFY(QFile::exists(videoOutput(waiting, QStringLiteral("mpg"))));
}

void tst_PlaylistBuilder::cancelAllEmptiesTheQueueAndStopsBuilds()
{
    QTemporaryDir gate;
    QVERIFY(gate.isValid());
    Archive::ObjectId running = Archive::NoObject;
    Archive::ObjectId waiting = Archive::NoObject;
    startBehindGate(gate.path(), QStringLiteral("cancelled.mpg"), running, waiting);
    if (QTest::currentTestFailed())
        return;

    int busy = 0;
    // Adds one when the hook is switched on and takes one off when it is switched off. After
    // cancelAll() has returned the sum must be 0, so the calls made meanwhile came in pairs.
    builder().setBusyHook([&](bool on) { busy += on ? 1 : -1; });
    builder().cancelAll();
    QCOMPARE(busy, 0);
    // Checked without waitIdle(): the queue has to be empty by the time cancelAll() returns. The
    // gate was not opened, so the running build can have ended only by being stopped.
    QCOMPARE(builder().queueSize(), 0);
    // One line in the log means that the waiting build did not start after the first was stopped.
    QCOMPARE(lines(gate.filePath(QStringLiteral("runs.txt"))).size(), 1);
    QVERIFY(!QFile::exists(videoOutput(running, QStringLiteral("mpg"))));
    QVERIFY(!QFile::exists(videoOutput(waiting, QStringLiteral("mpg"))));
    // A stopped build is not a made one.
    QCOMPARE(builder().failedOutputs(controllerFolder(VideoController)), QStringList{QStringLiteral("cancelled.mpg")});
}

void tst_PlaylistBuilder::removedResourceLosesItsOutput()
{
    const QString clipFile = m_media.filePath(QStringLiteral("removed.mpg"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    const Archive::ObjectId id =
        addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(160, 120), QRect(0, 0, 160, 120)));
    waitIdle();
    // The path is fetched while the resource still exists, since resource() could not find it
    // after the removal.
    const QString output = videoOutput(id, QStringLiteral("mpg"));
    QVERIFY(QFile::exists(output));
    removeResource(id);
    waitIdle();
    QVERIFY(!QFile::exists(output));
}

void tst_PlaylistBuilder::oneRunForManyRegions_data()
{
    QTest::addColumn<QList<QRect>>("regions");
    QTest::addColumn<int>("distinct");

    const QRect left(0, 0, 160, 120);
    const QRect right(160, 0, 160, 120);
    // Overlaps both other regions, so the outputs cannot be made by dividing the frame into
    // separate tiles.
    const QRect lower(40, 100, 240, 140);
    QTest::newRow("three regions") << QList<QRect>{left, right, lower} << 3;
    // Three outputs but two different pictures: the region on the first and third controller is
    // encoded once.
    QTest::newRow("two regions, one twice") << QList<QRect>{left, right, left} << 2;
    QTest::newRow("one region thrice") << QList<QRect>{lower, lower, lower} << 1;
}

// One play action on three controllers decodes its source once; each output holds the frames
// its own build would, and an output asked for twice is one file under two names.
void tst_PlaylistBuilder::oneRunForManyRegions()
{
    QFETCH(QList<QRect>, regions);
    QFETCH(int, distinct);
    QTemporaryDir record;
    QVERIFY(record.isValid());
    const QString clipFile = m_media.filePath(QStringLiteral("shared.mp4"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"));
    builder().setFfmpegProgram(recordingProgram(record.path()));
    const QList<quint32> controllers{VideoController, SecondVideoController, ThirdVideoController};
    const QList<Archive::ObjectId> ids =
        addPlayAction(0, addClip(clipFile), QSize(320, 240), regions, {0, 1, 2});
    waitIdle();

    const QStringList runs = lines(record.filePath(QStringLiteral("runs.txt")));
    QCOMPARE(runs.size(), 1);
    // Several pictures from one decoded source need a split filter with one branch for each. The
    // second row must therefore show split=2 although it asks for three outputs, and the third row
    // no split at all.
    QCOMPARE(runs.front().contains(QStringLiteral("split=%1").arg(distinct)), distinct > 1);
    QStringList outputs;
    for (int i = 0; i < ids.size(); ++i) {
        outputs << outputOf(ids[i], controllers[i], QStringLiteral("mp4"));
        // Existence is checked here, before the inode comparison, where two missing files would
        // look like one.
        QVERIFY2(QFileInfo(outputs.last()).size() > 0, qPrintable(outputs.last()));
        QVERIFY(builder().failedOutputs(controllerFolder(controllers[i])).isEmpty());
    }
    for (int i = 0; i < ids.size(); ++i) {
        for (int j = 0; j < i; ++j) {
            // Equal regions share a hard link across the controller folders. Different regions
            // must not share one, or a controller would play its neighbour's picture.
            const bool same = regions[i] == regions[j];
            QCOMPARE(inode(outputs[i]) == inode(outputs[j]), same);
        }
    }

    // Each region alone, as a play action of its own: today's separate build.
    for (int i = 0; i < ids.size(); ++i) {
        // An action number of its own keeps this resource out of the group above, so it is built
        // by a separate run. The expected frames come from that run and not from stored data.
        const Archive::ObjectId alone = addResource({0, quint32(100 + i), 0}, addClip(clipFile),
                                                    addInstance(0, QSize(320, 240), regions[i]));
        waitIdle();
        const QByteArray expected = frameSums(videoOutput(alone, QStringLiteral("mp4")));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(frameSums(outputs[i]), expected);
    }
    // The shared run plus one run for each of the three regions built alone, four in all.
    QCOMPARE(lines(record.filePath(QStringLiteral("runs.txt"))).size(), 1 + ids.size());

    // A later build of one of them leaves the others' files as they were.
    if (distinct < ids.size()) {
        // In both rows that come here the first and third region are equal, so outputs[0] and
        // outputs[2] are one file under two names. Rebuilding the first has to write a new file
        // and drop the old name; writing into the existing one would change the third as well.
        const QByteArray before = FileTest::readFile(outputs[2]);
        const QUuid renewed = changeResource(ids[0]);
        waitIdle();
        QVERIFY(QFile::exists(controllerFolder(VideoController) + renewed.toString() + QStringLiteral(".mp4")));
        QVERIFY(!QFile::exists(outputs[0]));
        QVERIFY(FileTest::readFile(outputs[2]) == before);
    }
}

void tst_PlaylistBuilder::runsOfOneSourceFollowThePinnedProcessors_data()
{
    QTest::addColumn<int>("pinned");
    QTest::addColumn<int>("runs");
    // Three regions of a 320x240 source: the more processors the runs share, the more of them
    // decode the source again to encode their outputs side by side.
    QTest::newRow("one processor") << 1 << 1;
    // With three processors two runs are expected for the three regions: the source is decoded
    // twice, but the encoders keep more processors busy.
    QTest::newRow("three processors") << 3 << 2;
}

// Workers started while pinned, as taskset pins the program, but more of them than its
// processors: the share of a source's outputs per run is weighed over the processors the
// workers may use, not the machine's.
void tst_PlaylistBuilder::runsOfOneSourceFollowThePinnedProcessors()
{
    QFETCH(int, pinned);
    QFETCH(int, runs);
    {
        // The braces end the pinning right after the workers were started. On Linux a new thread
        // inherits the mask of the one that makes it, so the workers stay pinned while the test's
        // thread gets its former mask back.
        PinnedProcessors pin(pinned);
        if (!pin.isPinned())
            QSKIP("the test may run on fewer processors than the row pins");
        PlaylistBuilder::create(8);
    }
    // A count of 8 gives seven workers even when pinned, since a count that is passed in is taken
    // instead of the mask. The queue can thus have more workers than processors, which is the case
    // under test.
    QCOMPARE(builder().workerCount(), 7);
    QTemporaryDir record;
    QVERIFY(record.isValid());
    const QString clipFile = m_media.filePath(QStringLiteral("pinned.mp4"));
    // Both rows read the same clip, so it is generated once.
    if (!QFile::exists(clipFile))
        MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"));
    builder().setFfmpegProgram(recordingProgram(record.path()));
    const QList<QRect> regions{QRect(0, 0, 160, 120), QRect(160, 0, 160, 120), QRect(40, 100, 240, 140)};
    const QList<quint32> controllers{VideoController, SecondVideoController, ThirdVideoController};
    const QList<Archive::ObjectId> ids = addPlayAction(0, addClip(clipFile), QSize(320, 240), regions, {0, 1, 2});
    waitIdle();
    QCOMPARE(lines(record.filePath(QStringLiteral("runs.txt"))).size(), runs);
    for (int i = 0; i < ids.size(); ++i) {
        const QString output = outputOf(ids[i], controllers[i], QStringLiteral("mp4"));
        QVERIFY2(QFileInfo(output).size() > 0, qPrintable(output));
    }
}

void tst_PlaylistBuilder::encodersWriteTheBitsOfTheirOwnPick_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("cores");

    QTest::newRow("one row") << QSize(96, 16) << 4;
    // 40 lines make three macroblock rows of 16 lines, the last one partly filled, for eight
    // cores.
    QTest::newRow("fewer rows than cores") << QSize(96, 40) << 8;
    QTest::newRow("more rows than cores") << QSize(96, 120) << 3;
    // 544 lines are 34 macroblock rows, so there are enough of them for many slices, while the
    // 52,224 pixels are worth a single thread.
    QTest::newRow("more cores than threads") << QSize(96, 544) << 32;
    QTest::newRow("one core") << QSize(96, 120) << 1;
    // 921,600 pixels are 1.8 times half a million, so this picture gets two threads, and the
    // others here one.
    QTest::newRow("threads of its own") << QSize(1280, 720) << 4;
}

// Whatever threads an encoder is given, alone or in a shared run, it cuts the slices libavcodec
// picks for its own thread count on the same cores, and so writes the same bits.
void tst_PlaylistBuilder::encodersWriteTheBitsOfTheirOwnPick()
{
    QFETCH(QSize, picture);
    QFETCH(int, cores);
    // On a smaller machine the row runs with the processors there are, since taskset cannot give
    // ffmpeg more.
    cores = qMin(cores, VideoTranscode::processorsOfThisThread());
    const QString clipFile = m_media.filePath(QStringLiteral("bits.mp4"));
    if (!QFile::exists(clipFile))
        MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=1280x720:rate=25:duration=0.6"));
    const QString filter = QStringLiteral("crop=%1:%2:0:0").arg(picture.width()).arg(picture.height());
    const QString own = m_media.filePath(QStringLiteral("own.mpg"));
    const QString alone = m_media.filePath(QStringLiteral("alone.mpg"));
    const QString shared = m_media.filePath(QStringLiteral("shared.mpg"));
    // Limits ffmpeg to the first cores. It then counts that many processors itself when it picks
    // its thread number, which makes its own choice comparable with the arguments worked out for
    // the same number.
    const QStringList cpus{QStringLiteral("-c"), QStringLiteral("0-%1").arg(cores - 1), QStringLiteral("ffmpeg")};
    QStringList ownPick = VideoTranscode::arguments(clipFile, filter, 1, own, cores);
    const int threads = int(ownPick.indexOf(QStringLiteral("-threads")));
    QVERIFY(threads > 0);
    // Takes out four entries, -threads and -slices with a value each, which arguments() puts next
    // to one another. What remains is the same command line with the choice left to ffmpeg.
    ownPick.erase(ownPick.begin() + threads, ownPick.begin() + threads + 4);
    bool ok = false;
    MediaTest::runTool(QStringLiteral("taskset"), cpus + ownPick, &ok);
    QVERIFY(ok);
    MediaTest::runTool(QStringLiteral("taskset"), cpus + VideoTranscode::arguments(clipFile, filter, 1, alone, cores),
                       &ok);
    QVERIFY(ok);
    // The same picture is asked for twice, so two encoders share the cores and may get fewer
    // threads apiece. Comparing the first output is enough to see whether the sharing changed the
    // slices.
    MediaTest::runTool(QStringLiteral("taskset"),
                       cpus + VideoTranscode::sharedArguments(clipFile, {filter, filter}, 1,
                                                              {shared, shared + QStringLiteral("2")}, cores),
                       &ok);
    QVERIFY(ok);
    QVERIFY(QFileInfo(own).size() > 0);
    QCOMPARE(FileTest::readFile(alone), FileTest::readFile(own));
    QCOMPARE(FileTest::readFile(shared), FileTest::readFile(own));
}

void tst_PlaylistBuilder::badRegionDoesNotHideAnother_data()
{
    QTest::addColumn<QRect>("middle");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("middleBuilt");

    // Beyond the right edge, but of a size that fits: padded, in either run.
    const QRect inside(200, 0, 160, 120);
    // Larger than the picture: padded, on its own, since the encoder might refuse the size.
    QTest::newRow("region wider than the picture") << QRect(0, 0, 480, 120) << QString() << 2 << true;
    QTest::newRow("region taller than the picture") << QRect(0, 0, 160, 360) << QString() << 2 << true;
    // Two runs: the other two regions share one, and this region has its own, so its failure costs
    // the others nothing.
    QTest::newRow("region of a width the encoder refuses") << QRect(0, 0, 4096, 120) << QString() << 2 << false;
    QTest::newRow("shared run fails, each alone is fine")
        << inside << "case \"$*\" in *filter_complex*) exit 1;; esac" << 4 << true;
    // The second pattern matches the folder of controller 4, where the middle output goes. The
    // four runs are the failed shared one and three single ones, of which the middle fails again.
    QTest::newRow("one output refused")
        << inside << "case \"$*\" in *filter_complex*) exit 1;; esac\ncase \"$out\" in */4/*) exit 1;; esac" << 4
        << false;
}

// Outputs fail alone: a region ffmpeg refuses is built on its own, and a failed shared run is
// tried again output by output.
void tst_PlaylistBuilder::badRegionDoesNotHideAnother()
{
    QFETCH(QRect, middle);
    QFETCH(QString, program);
    QFETCH(int, runs);
    QFETCH(bool, middleBuilt);
    QTemporaryDir record;
    QVERIFY(record.isValid());
    const QString clipFile = m_media.filePath(QStringLiteral("partly.mpg"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4"));
    // The script notes a run before the body can end it, so failed runs are part of the count
    // below.
    builder().setFfmpegProgram(recordingProgram(record.path(), program));
    const QRect left(0, 0, 160, 120);
    const QList<Archive::ObjectId> ids =
        addPlayAction(0, addClip(clipFile), QSize(320, 240), {left, middle, QRect(0, 120, 320, 120)}, {0, 1, 2});
    waitIdle();

    QCOMPARE(lines(record.filePath(QStringLiteral("runs.txt"))).size(), runs);
    QVERIFY(QFile::exists(outputOf(ids[0], VideoController, QStringLiteral("mpg"))));
    QVERIFY(QFile::exists(outputOf(ids[2], ThirdVideoController, QStringLiteral("mpg"))));
    QCOMPARE(QFile::exists(outputOf(ids[1], SecondVideoController, QStringLiteral("mpg"))), middleBuilt);
    // The failure is charged to the controller whose output is missing. The two that shared the
    // failed run with it got their files in a later attempt and must not be listed.
    QVERIFY(builder().failedOutputs(controllerFolder(VideoController)).isEmpty());
    QVERIFY(builder().failedOutputs(controllerFolder(ThirdVideoController)).isEmpty());
    QCOMPARE(builder().failedOutputs(controllerFolder(SecondVideoController)),
             middleBuilt ? QStringList() : QStringList{QStringLiteral("partly.mpg")});
}

// A shared run goes on while any of its jobs still wants it, and stops once none does.
void tst_PlaylistBuilder::cancelStopsASharedRunOnlyForAll()
{
    QTemporaryDir gate;
    QVERIFY(gate.isValid());
    const QString clipFile = m_media.filePath(QStringLiteral("gated.mpg"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4"));
    const QString started = gate.filePath(QStringLiteral("started"));
    // The body waits at the gate after the run has been noted. In these runs the recorded line is
    // the whole command, so split=2 can be looked for in it.
    builder().setFfmpegProgram(recordingProgram(
        gate.path(), QStringLiteral("touch '%1'\nwhile [ ! -e '%2' ]; do sleep 0.02; done")
                         .arg(started, gate.filePath(QStringLiteral("gate")))));
    const Archive::ObjectId clip = addClip(clipFile);
    const QList<QRect> halves{QRect(0, 0, 160, 240), QRect(160, 0, 160, 240)};
    QList<Archive::ObjectId> ids = addPlayAction(0, clip, QSize(320, 240), halves, {0, 1});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 30000);

    // One of two rescheduled: the run goes on for the other, the first builds again after it.
    const QString kept = outputOf(ids[1], SecondVideoController, QStringLiteral("mpg"));
    // Both names are taken before the change, because outputOf() uses the uuid of the moment and
    // would give the new name afterwards.
    const QString dropped = outputOf(ids[0], VideoController, QStringLiteral("mpg"));
    const QUuid renewed = changeResource(ids[0]);
    FileTest::writeFile(gate.filePath(QStringLiteral("gate")), QByteArray());
    waitIdle();
    QStringList runs = lines(gate.filePath(QStringLiteral("runs.txt")));
    // The shared run and one for the renewed output, whose path ends the second command line. The
    // run that went on also encoded the region for the old uuid, but that file must not be left
    // behind.
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs[0].contains(QStringLiteral("split=2")));
    QVERIFY(runs[1].endsWith(controllerFolder(VideoController) + renewed.toString() + QStringLiteral(".mpg")));
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(dropped));
    QVERIFY(builder().failedOutputs(controllerFolder(VideoController)).isEmpty());
    QVERIFY(builder().failedOutputs(controllerFolder(SecondVideoController)).isEmpty());

    // All of them cancelled: the run is killed.
    QFile::remove(gate.filePath(QStringLiteral("gate")));
    // Both files have to go: with the gate still there the next run would not wait, and the old
    // started file would end the wait below before the run had begun.
    QFile::remove(started);
    ids = addPlayAction(1, clip, QSize(320, 240), halves, {0, 1});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 30000);
    builder().cancelAll();
    QCOMPARE(builder().queueSize(), 0);
    runs = lines(gate.filePath(QStringLiteral("runs.txt")));
    // The third entry is the run held at the gate. The gate stays shut this time, so the queue can
    // have emptied only because the run was killed, and neither output may exist.
    QCOMPARE(runs.size(), 3);
    QVERIFY(runs[2].contains(QStringLiteral("split=2")));
    QVERIFY(!QFile::exists(outputOf(ids[0], VideoController, QStringLiteral("mpg"))));
    QVERIFY(!QFile::exists(outputOf(ids[1], SecondVideoController, QStringLiteral("mpg"))));
    QCOMPARE(builder().failedOutputs(controllerFolder(SecondVideoController)), QStringList{QStringLiteral("gated.mpg")});
}

void tst_PlaylistBuilder::staleOutputsAreRemovedAndRebuilt()
{
    const QString clipFile = m_media.filePath(QStringLiteral("stale.mpg"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=0.2"));
    const QString still = m_media.filePath(QStringLiteral("stale.png"));
    MediaTest::makeClip(still, QStringLiteral("color=c=white:size=3x1,format=rgb24"), {QStringLiteral("-frames:v"), QStringLiteral("1")});
    const Archive::ObjectId video =
        addResource({0, 0, 0}, addClip(clipFile), addInstance(0, QSize(160, 120), QRect(0, 0, 160, 120)));
    const Archive::ObjectId matrix = addResource(
        {0, 1, 0}, addClip(still), addInstance(PanoramaContentInstance::PixelMatrixKind, QSize(3, 1), QRect(0, 0, 3, 1)));
    waitIdle();
    const QUuid matrixUuid = resource(matrix)->resourceUuid();
    QVERIFY(QFile::exists(frameArrayFileName(projectFolder(), matrixUuid)));

    // The project has no controller 7, so a folder of that number belongs to nothing. The file in
    // it is hidden, and must not keep the folder from being removed.
    const QString strayFolder = projectFolder() + QStringLiteral("7/");
    FileTest::writeFile(strayFolder + QStringLiteral(".hidden"), "x");
    const QString text = controllerFolder(VideoController) + QStringLiteral("notes.txt");
    FileTest::writeFile(text, "x");
    // A proper frame array name, but with a uuid that no resource has. The name alone must not
    // save the file.
    const QString strayArray = frameArrayFileName(controllerFolder(MatrixController), QUuid::createUuid());
    FileTest::writeFile(strayArray, "x");

    builder().removeStaleOutputs();
    // Looked at without waiting, so the strays have to be gone when removeStaleOutputs() returns.
    // The frame arrays that still belong to a resource must have stayed, and the video is looked
    // for only after the rebuild.
    QVERIFY(!QFileInfo::exists(strayFolder));
    QVERIFY(!QFile::exists(text));
    QVERIFY(!QFile::exists(strayArray));
    QVERIFY(QFile::exists(frameArrayFileName(projectFolder(), matrixUuid)));
    QVERIFY(QFile::exists(frameArrayFileName(controllerFolder(MatrixController), matrixUuid)));
    // The folders themselves stay even when empty, like that of the touch panel, because later
    // builds write into them.
    for (quint32 id : {MatrixController, PatchedController, TouchController, VideoController})
        QVERIFY(QFileInfo(controllerFolder(id)).isDir());

    waitIdle();
    QVERIFY(QFile::exists(videoOutput(video, QStringLiteral("mpg"))));
    QVERIFY(QFile::exists(frameArrayFileName(projectFolder(), matrixUuid)));
}

void tst_PlaylistBuilder::controllerMasks_data()
{
    QTest::addColumn<qint32>("universeKind");
    QTest::addColumn<bool>("linked"); // controller 5 (kind 1) is linked to controller 1
    QTest::addColumn<int>("target"); // the controller whose mask holds the element

    QTest::newRow("own universe") << qint32(1) << false << 1;
    // Controller 5 points at controller 1, so the element patched on a universe of controller 1 is
    // found in the mask of 5.
    QTest::newRow("DMX universe routed to the linked controller") << qint32(1) << true << 5;
    // The link is there, but the universe is of another kind, so the element stays with controller
    // 1.
    QTest::newRow("only DMX universes are routed") << qint32(4) << true << 1;
}

// Element 12 is patched on universe 0 of controller 1.
void tst_PlaylistBuilder::controllerMasks()
{
    QFETCH(qint32, universeKind);
    QFETCH(bool, linked);
    QFETCH(int, target);
    // A database of its own, because the routing depends on controllers and universes that the
    // other tests need as they are in m_db.
    const int db = ImportedProjectDatabase::create();
    {
        Archive::EditTransaction transaction(db);
        const auto add = [&](quint32 array, Archive::ObjectId id, Archive::ObjectBase *object) {
            Archive::addObject(array, id, Archive::ObjectPtr<>(object), db);
        };
        auto *owner = new Controller;
        owner->setKind(3);
        add(DraftelArray::Controller, 1, owner);
        if (linked) {
            auto *linking = new Controller;
            linking->setKind(1);
            // Value 9 holds the linked controller for this kind, whereas addImportedProject()
            // stores a matrix under the same number for another kind.
            linking->setKindValue(9, 1);
            add(DraftelArray::Controller, 5, linking);
        }
        auto *universe = new Universe;
        universe->controllerId = 1;
        universe->key.kind = universeKind;
        add(DraftelArray::Universe, 0, universe);
        auto *element = new FixtureElement;
        PatchRecord patch;
        patch.target = 0;
        element->patches.insert(patch);
        add(DraftelArray::FixtureElement, 12, element);
        transaction.commit();
    }
    const std::vector<bitvector> masks = ControllerMasks::build(db);
    // The masks are a copy by now, so the database can go before the checks, and a failing check
    // does not leave it behind.
    Archive::deleteDatabase(db);
    QCOMPARE(int(masks.size()), ControllerMasks::ControllerCount);
    // Both controllers are checked, so the element has to be in one mask and absent from the
    // other: routing moves it and does not copy it.
    for (int id : {1, 5})
        QCOMPARE(masks[size_t(id)].test(12), id == target);
}

// Runs the tests in a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_PlaylistBuilder)
#include "tst_playlistbuilder.moc"

// Ten controllers cut from one clip: the builder's runs for ten regions and for one region,
// each beside the same outputs built one play action at a time (today's separate builds, all
// started together). Prints the times and their ratios. Needs ffmpeg on the search path.
//
//   bench_playlistbuilder [seconds of clip, default 60] [processor count, default those it may use]
//
// On a smaller machine: taskset -c 0-3 bench_playlistbuilder

#include "sync/playlistbuilder.h"

#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/concatenatingmessagehandler.h"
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
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"

#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "platform/processorcount.h"

#include "showtesthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Vesk;

namespace {

// Ties three things together: main registers the imported database under it, every content
// instance names it, and the output folders are asked for with it. All three must use the same
// value.
const QUuid ProjectUuid(QStringLiteral("{0f4e2a1b-9c8d-4e7f-a6b5-c4d3e2f1a0b9}"));
// Also the number of compositions, clips and regions. The grid in main covers the panorama exactly
// only with ten.
constexpr int Controllers = 10;

// Fills a new imported database and returns its number; main deletes it at the end. Controller and
// composition share each id from 0 to 9, because build() gives region i the composition id i and
// then looks for its output in the folder of controller i.
int makeProject()
{
    const int db = ImportedProjectDatabase::create();
    Archive::EditTransaction transaction(db);
    for (quint32 id = 0; id < Controllers; ++id) {
        auto *controller = new Controller;
        controller->setKind(4);
        Archive::addObject(DraftelArray::Controller, id, Archive::ObjectPtr<>(controller), db);
        auto *composition = new Composition;
        composition->compositionValue = id;
        Archive::addObject(DraftelArray::Composition, id, Archive::ObjectPtr<>(composition), db);
    }
    transaction.commit();
    return db;
}

// One play action of clip 0 on the regions, controller i showing region i; or, separately,
// region i as a play action of its own, of clip i (another clip of the same file), in a commit
// of its own. Returns the seconds until every output is made.
int s_threads = -1;

// Starts a builder of its own for each call and shuts it down at the end, so s_threads must be set
// before. Takes at most ten regions, since compositions and controller folders exist for ids 0 to
// 9 only; a separate build also needs a clip for each region.
double build(const QList<Archive::ObjectId> &clips, Archive::ObjectId project, const QList<QRect> &regions,
             bool separately)
{
    PlaylistBuilder::create(s_threads);
    // Goes up with each call, so the four builds of main use 1 to 4 in their keys; the resources
    // of earlier calls stay in the database.
    static quint32 playlist = 0;
    ++playlist;
    // Kept in region order: the index into this list is the controller id when the outputs are
    // checked.
    QList<Archive::ObjectId> ids;
    ShowTest::edit([&] {
        auto *panorama = new Panorama;
        panorama->setSize(QSize(1920, 1080));
        const Archive::ObjectId panoramaId = ShowTest::add(ShowArray::Panorama, panorama);
        for (int i = 0; i < regions.size(); ++i) {
            auto *instance = new PanoramaContentInstance;
            instance->setPanoramaId(panoramaId);
            instance->setProjectId(project);
            instance->setProjectUuid(ProjectUuid);
            instance->setContentKind(0);
            instance->setCompositionId(quint32(i));
            instance->setPosition(regions[i].topLeft());
            instance->setSize(quint16(regions[i].width()), quint16(regions[i].height()));
            const Archive::ObjectId instanceId = ShowTest::add(ShowArray::PanoramaContent, instance);
            // The middle number decides what counts as one play action. In the first build of main
            // the keys run {1, 0, instance}, {1, 1, instance} and so on; in the second all ten
            // start with {2, 0} and differ only in the instance.
            const MediaResourceKey key{playlist, separately ? quint32(i) : 0u, instanceId};
            ids << ShowTest::add(ShowArray::MediaResources, new MediaResource(key, qint32(clips[separately ? i : 0]), qint32(instanceId), 1000));
        }
    });
    // Started after the edit, so that storing the panorama and its resources is not part of the
    // figure.
    QElapsedTimer timer;
    timer.start();
    if (separately) {
        // Each play action is a commit of its own.
        for (const Archive::ObjectId id : ids) {
            // A set with a single entry for each resource. The loop does not wait between signals,
            // so all the separate builds are pending together.
            auto changes = std::make_shared<Archive::ArrayChangeSet>();
            changes->insert({id, Archive::findObject(ShowArray::MediaResources, id, 0), Archive::ObjectPtr<>()});
            PlaylistBuilder::instance()->onMediaResourcesChanged(
                Archive::ArrayChangeSignal(0, qint32(ShowArray::MediaResources), changes));
        }
    } else {
        // All resources go into one set and one signal, so the builder gets the regions together.
        auto changes = std::make_shared<Archive::ArrayChangeSet>();
        for (const Archive::ObjectId id : ids)
            changes->insert({id, Archive::findObject(ShowArray::MediaResources, id, 0), Archive::ObjectPtr<>()});
        PlaylistBuilder::instance()->onMediaResourcesChanged(
            Archive::ArrayChangeSignal(0, qint32(ShowArray::MediaResources), changes));
    }
    // The signals only hand over the work; the time is complete, and the files can be checked,
    // once the builder is idle.
    PlaylistBuilder::instance()->waitUntilIdle(nullptr);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    int missing = 0;
    for (int i = 0; i < ids.size(); ++i) {
        const Archive::ObjectPtr<MediaResource> resource = Archive::findObject(ShowArray::MediaResources, ids[i], 0);
        const QString file = DraftelProjectStore::instance()->controllerPath(ProjectUuid, i)
            + resource->resourceUuid().toString() + QStringLiteral(".mp4");
        // The size is 0 for a file that does not exist, so absent and empty outputs both count.
        // They are reported, but the time is returned all the same.
        missing += QFileInfo(file).size() > 0 ? 0 : 1;
    }
    if (missing > 0)
        std::printf("  %d outputs missing\n", missing);
    PlaylistBuilder::shutdown();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi and is raised to 1.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    s_threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : Platform::usableProcessors();
    QTemporaryDir root;
    registerLxObjectClasses();
    ShowTest::openLocation();
    // The store works in the temporary folder, so the outputs disappear with it when main returns.
    DraftelProjectStore::instance()->setPending(std::make_unique<DraftelProjectStore>(root.path()));
    ConcatenatingMessageHandler messages;
    if (!DraftelProjectStore::instance()->replaceEntry(nullptr, messages))
        return 1;
    const int db = makeProject();
    DraftelProjectStore::instance()->registerProject(ProjectUuid, db);
    for (int id = 0; id < Controllers; ++id)
        QDir().mkpath(DraftelProjectStore::instance()->controllerPath(ProjectUuid, id));

    const QString clipFile = root.filePath(QStringLiteral("clip.mp4"));
    QProcess make;
    make.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                QStringLiteral("-y"), clipFile});
    // No time limit, since encoding grows with the clip's length. A missing ffmpeg also ends here,
    // because waiting for a process that did not start returns false.
    if (!make.waitForFinished(-1) || make.exitCode() != 0)
        return 1;
    Archive::ObjectId project = Archive::NoObject;
    QList<Archive::ObjectId> clips;
    ShowTest::edit([&] {
        auto *reference = new Project;
        reference->setProjectUuid(ProjectUuid);
        project = ShowTest::add(ShowArray::Project, reference);
        Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::editObject(ShowArray::UsageTracker, 0, 0);
        // Ten clip objects on the same file: separate builds use one each, a shared build only the
        // first.
        for (int i = 0; i < Controllers; ++i) {
            auto *media = new MediaClip;
            media->setResourceUuid(store->uuidForFile(clipFile));
            clips << ShowTest::add(ShowArray::MediaClip, media);
        }
    });

    // A 5 x 2 grid of the 1080p panorama, and its top left cell for every controller.
    QList<QRect> grid;
    QList<QRect> same;
    for (int i = 0; i < Controllers; ++i) {
        // Five columns of 384 make 1920 and two rows of 540 make 1080. Region 7, for example, is
        // column 2, row 1, with its corner at (768, 540).
        grid << QRect((i % 5) * 384, (i / 5) * 540, 384, 540);
        same << grid.front();
    }
    std::printf("%d s of 1920x1080, %d builder workers\n", seconds,
                PlaylistBuilder::workerCountFor(s_threads));
    const double separateGrid = build(clips, project, grid, true);
    const double sharedGrid = build(clips, project, grid, false);
    // Shared time over separate time: 4 s against 10 s would print 0.40x. The goals are only
    // printed; missing them does not change the exit code.
    std::printf("ten regions: one play action %.2f s, ten separate builds %.2f s, ratio %.2fx (goal <= 0.5x)\n",
                sharedGrid, separateGrid, sharedGrid / separateGrid);
    // The baseline is a single output of the top left cell. The build after it makes ten outputs
    // of that same cell, so a ratio of 1.3 means that nine more controllers cost 30 percent extra.
    const double one = build(clips, project, {grid.front()}, true);
    const double sharedSame = build(clips, project, same, false);
    std::printf("one region on ten controllers %.2f s, one build %.2f s, ratio %.2fx (goal <= 1.3x)\n", sharedSame,
                one, sharedSame / one);

    DraftelProjectStore::instance()->forgetProject(db);
    DraftelProjectStore::instance()->deleteEntry();
    Archive::deleteDatabase(db);
    ShowTest::closeLocation();
    return 0;
}

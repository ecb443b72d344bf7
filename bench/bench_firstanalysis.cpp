// The first opening of a location whose clips have no cached details: N distinct lavfi clips
// (1080p, 10 s, h264, 20 by default) in the library root, analysed through the media library's
// own queue when its model loads the location. Prints the wall time until every analysis ended,
// the peak resident memory and thread count meanwhile, and the resident memory once the queue
// drained and, with --linger, that many seconds later (goal: peak under 600 MB).
//
//   bench_firstanalysis [--clips N] [--seconds S] [--linger S]

#include "librarystrategy.h"
#include "mediabench.h"
#include "media/mediacliplibrarymodel.h"
#include "model/mediaclip.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"

#include "archive/archive.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "lx_objects/objectfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// Builds database 0 with one library entry per generated clip, then times the model analysing them
// all. The strategy links each clip's resource uuid to its file, and the model takes ownership of
// it. Objects are committed before the model exists, reload starts the work and waitForAnalyses
// blocks until it ends. Meanwhile a sampler thread polls the process status and shares its peaks
// with main through atomics. The model is cleared while database 0 still exists, and only then is
// the database deleted.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int clips = 20;
    int seconds = 10;
    int linger = 0;
    const QStringList arguments = app.arguments();
    // Stopping one short of the end keeps arguments[i + 1] in range, so an option given last
    // without a value is ignored. Text that is no number becomes 0: for clips or seconds that ends
    // the run with 2, for linger it means no wait.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--clips"))
            clips = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--seconds"))
            seconds = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--linger"))
            linger = arguments[i + 1].toInt();
    }
    QTemporaryDir folder;
    if (!folder.isValid() || clips < 1 || seconds < 1)
        return 2;

    auto strategy = std::make_unique<FolderTest::LibraryStrategy>();
    strategy->folder = folder.filePath(QStringLiteral("data"));
    if (Vesk::ShowDatabase::create(0) != 0)
        return 2;
    Vesk::ShowDatabase::ensureFixedObjects(0);
    Archive::EditTransaction transaction(0);
    for (int i = 0; i < clips; ++i) {
        const QString path = folder.filePath(QStringLiteral("clip%1.mp4").arg(i));
        // The hue turn makes each picture differ: clip 3 is turned by 51 degrees. As 17 and 360
        // share no factor, the first repeat would be clip 360.
        const QString source =
            QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1,hue=h=%2").arg(seconds).arg(i * 17);
        if (!MediaBench::makeClip(path, source))
            return 2;
        const QUuid resource = QUuid::createUuid();
        strategy->files.insert(resource, path);
        auto *clip = new MediaClip;
        clip->setName(QStringLiteral("clip %1").arg(i));
        clip->setResourceUuid(resource);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::MediaClip, id, Archive::ObjectPtr<>(clip), 0);
        Archive::ObjectPtr<ObjectFolder> root = Archive::editObject(
            Vesk::ShowArray::ObjectFolder, Archive::ObjectId(qint32(Vesk::FixedObject::MediaLibraryRoot)), 0);
        root->insertObject(Archive::ObjectTag(0, Vesk::ShowArray::MediaClip, id), quint32(-1));
    }
    transaction.commit();

    MediaClipLibraryModel model(std::move(strategy));
    std::atomic_bool sampling{true};
    std::atomic_long peakThreads{0};
    std::atomic_long peakResident{0};
    std::thread sampler([&] {
        while (sampling) {
            // Only this thread writes the peaks, so a separate load and store loses no update.
            peakThreads = std::max(peakThreads.load(), MediaBench::statusField("Threads"));
            peakResident = std::max(peakResident.load(), MediaBench::statusField("VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Read with the database, the model and the sampler already in place, so their memory counts
    // as held before the analyses.
    const long before = MediaBench::statusField("VmRSS");
    QElapsedTimer timer;
    timer.start();
    model.reload();
    model.waitForAnalyses();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    // The flag must fall before join, or the loop would never end. The wall time is already taken,
    // so the sampler's last sleep is not in it.
    sampling = false;
    sampler.join();
    const long drained = MediaBench::statusField("VmRSS");
    std::printf("clips %d x %d s 1080p h264, %d analysed\n", clips, seconds, model.analysesQueued());
    std::printf("wall time:             %.0f ms\n", wall);
    std::printf("resident before:       %ld MB\n", before / 1024);
    std::printf("peak resident:         %ld MB (goal < 600)\n", std::max(peakResident.load(), drained) / 1024);
    std::printf("peak threads:          %ld\n", peakThreads.load());
    std::printf("resident once drained: %ld MB\n", drained / 1024);
    if (linger > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(linger));
        std::printf("resident %d s later:   %ld MB\n", linger, MediaBench::statusField("VmRSS") / 1024);
    }
    model.clear();
    Archive::deleteDatabase(0);
    return 0;
}

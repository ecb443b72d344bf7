/*
 * Builds what the controllers play from the clips of media resources: videos through ffmpeg, and
 * frame arrays decoded here and copied for the controllers. Changed resources become jobs in
 * m_queue, which a fixed set of workers takes in runWorker(), several at once when they share a
 * clip. m_mutex guards the queue, the jobs' flags and the caches. The count of m_semaphore stands
 * for queued jobs no worker has taken, so code that takes, hands back or cancels jobs must keep
 * the two in step. Results end in recordResult(), which the failure queries read.
 */
#include "sync/playlistbuilder.h"

#include "sync/controllermasks.h"
#include "sync/videotranscode.h"

#include "media/videodecoder.h"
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
#include "lx_objects/framearrayfile.h"
#include "lx_objects/framearraywriter.h"
#include "lx_objects/pixelmatrix.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/databases.h"
#include "archive/typediterator.h"
#include "platform/crashclient.h"
#include "platform/processorcount.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <mutex>
#include <QRect>
#include <QRunnable>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace {

// How often a running ffmpeg is checked for an interrupt.
constexpr int TranscodeWaitSliceMs = 200;
// The largest nice value, which gives the smallest share of the processor.
constexpr int LowestPriority = 19;

// Owned here: create() sets it, shutdown() clears it and deletes the builder.
PlaylistBuilder *s_instance = nullptr;

// Files of folder named name + "." + anything.
void removeNamedFiles(const QString &folder, const QUuid &name)
{
    // A null name means there is no earlier output. Its text form is not empty, so without this
    // test a search would still be made.
    if (name.isNull())
        return;
    QDir dir(folder);
    // The suffix follows the source file, so an earlier output of the same name may have a
    // different one.
    const QStringList files = dir.entryList({name.toString() + QStringLiteral(".*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        dir.remove(file);
}

// One line of debug output, whatever the text holds.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return text;
}

// The imported project a content instance belongs to.
struct ProjectRef
{
    QUuid uuid;
    // Stays -1 when the project is unknown or the store does not have it open; callers test this
    // and not the uuid.
    int database = -1;
};

ProjectRef projectOf(const Vesk::PanoramaContentInstance &instance)
{
    ProjectRef ref;
    const Archive::ObjectPtr<Vesk::Project> project =
        Archive::findObject(Vesk::ShowArray::Project, instance.projectId(), 0);
    if (!project)
        return ref;
    ref.uuid = project->projectUuid();
    ref.database = DraftelProjectStore::instance()->projectIndex(ref.uuid);
    return ref;
}

// The file of the clip's resource, empty when the clip or its resource is unknown.
QString sourceOfClip(int clipId)
{
    const Archive::ObjectPtr<MediaClip> clip =
        Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0);
    if (!clip || clip->resourceUuid().isNull())
        return QString();
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    const QString stored = store ? store->fileName(clip->resourceUuid()) : QString();
    if (!stored.isEmpty())
        return stored;
    // The store forgets a file missing when the location opened; the clip still names it, so
    // that its build fails as missing instead of passing as one with nothing to build.
    return clip->path();
}

QSize panoramaSizeOf(const Vesk::PanoramaContentInstance &instance)
{
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObject(Vesk::ShowArray::Panorama, instance.panoramaId(), 0);
    // The default QSize is -1 by -1, for which cropFilter() scales by 0 and gives "crop=0:0:0:0".
    return panorama ? panorama->size() : QSize();
}

bool openSource(VideoDecoder &decoder, const QString &source)
{
    // The canonical path is empty for a file that does not exist, so a missing source fails here
    // without asking the decoder.
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (!canonical.isEmpty() && decoder.open(canonical))
        return true;
    qDebug().noquote() << QStringLiteral("PlaylistBuilder: cannot open %1").arg(source);
    return false;
}

// The line of ffmpeg's output that says what went wrong: its first component message
// ("[encoder @ 0x...] text", given without the prefix), else its last line.
QString ffmpegReason(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const int end = line.indexOf(QLatin1String("] "));
        if (line.startsWith(QLatin1Char('[')) && end > 0)
            return line.mid(end + 2).trimmed();
    }
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// The pixels of a crop filter's picture.
double cropArea(const QString &filter)
{
    const QSize size = VideoTranscode::pictureSize(filter);
    return size.isValid() ? double(size.width()) * double(size.height()) : 0.0;
}

// A source pixel costs ffmpeg about half the time to decode that an output pixel costs it to
// encode as MPEG-2 (H.264, 1080p).
constexpr double DecodeCostPerPixel = 0.5;

// How many outputs one run makes. A run encodes its outputs one after the other on one thread,
// whatever the cores; each further run decodes the source once more. Picks the share that ends
// soonest when the runs' work is spread over the cores, which they share with the busy workers'
// runs (those of this clip's other shares among them).
size_t outputsPerRun(const QStringList &filters, const QSize &frame, size_t runsAtMost, int busyWorkers, int cores)
{
    // filters must hold at least one entry, since the share starts from the count and the number
    // of runs is divided by the share. For example, four outputs of 1 million pixels from a frame
    // of 4 million cost 4 to encode and 2 per decode. With two runs allowed, four cores and no
    // other busy worker, a share of 2 takes max(2, 8/4) = 2, a share of 4 takes max(4, 6/4) = 4,
    // so 2 wins. On one core they take 8 and 6, and a single run wins.
    const size_t count = size_t(filters.size());
    double encode = 0.0;
    for (const QString &filter : filters)
        encode += cropArea(filter);
    const double decode = DecodeCostPerPixel * double(frame.width()) * double(frame.height());
    size_t best = count;
    double bestTime = -1.0;
    // Starts at the smallest share that runsAtMost runs can carry: five outputs in at most two
    // runs start at 3. Of equal times the first is kept, so the smaller share.
    for (size_t share = (count + runsAtMost - 1) / std::max<size_t>(1, runsAtMost); share <= count; ++share) {
        const size_t runs = (count + share - 1) / share;
        // The cores are split evenly among all runs: 8 cores with 2 runs here and 2 busy workers
        // leave 4 for these.
        const double free = double(std::max(1, cores)) * double(runs) / double(runs + size_t(std::max(0, busyWorkers)));
        // A run cannot end before its own outputs are encoded one after the other, nor all of them
        // before the whole work is spread over the free cores. The larger of the two bounds is the
        // estimate.
        const double time = std::max(encode * double(share) / double(count), (double(runs) * decode + encode) / free);
        if (bestTime < 0.0 || time < bestTime) {
            best = share;
            bestTime = time;
        }
    }
    return std::max<size_t>(1, best);
}

std::vector<quint32> controllerIds(int database)
{
    std::vector<quint32> ids;
    Archive::ObjectIterator controllers = Archive::objectIterator(DraftelArray::Controller, database);
    while (controllers.next())
        ids.push_back(controllers.current()->objectId());
    return ids;
}

// Sets each inside cell of frame from the picture, one pixel per cell, inverted.
void writeFrame(FrameArrayWriter &writer, const PixelMatrix::CellMap &cells, quint32 frame, const Image &image)
{
    // The index counts the cells in the map's own order and moves on for a cell outside the
    // picture too; skipping one would shift every later cell. Such a cell is written as black,
    // which the inversion stores as 255, 255, 255.
    quint32 index = 0;
    for (const auto &cell : cells) {
        const QPoint p = cell.first;
        quint8 red = 0, green = 0, blue = 0;
        if (p.x() >= 0 && p.y() >= 0 && p.x() < image.width() && p.y() < image.height()) {
            // Four bytes per pixel with blue first. The 64-bit products keep the offset from
            // overflowing in a large picture.
            const quint8 *pixel = image.data() + qint64(p.y()) * image.stride() + qint64(p.x()) * 4;
            blue = pixel[0];
            green = pixel[1];
            red = pixel[2];
        }
        writer.setPixel(index++, frame, quint8(255 - red), quint8(255 - green), quint8(255 - blue));
    }
}

} // namespace

// One worker's whole life as a pool task: run() returns only when the builder is stopping. It
// holds the builder by reference, so the pool must be done before the builder is deleted.
class PlaylistBuilder::BuildTask : public QRunnable
{
public:
    explicit BuildTask(PlaylistBuilder &builder) : m_builder(builder) {}
    void run() override
    {
        Platform::CrashClient::prepareThread();
        m_builder.runWorker();
    }

private:
    PlaylistBuilder &m_builder;
};

PlaylistBuilder *PlaylistBuilder::instance()
{
    return s_instance;
}

int PlaylistBuilder::workerCountFor(int idealThreadCount)
{
    // Leaves one processor for the rest of the program: 8 give 7 workers, and a single one still
    // gives 1.
    return qMax(1, idealThreadCount - 1);
}

void PlaylistBuilder::create(int idealThreadCount)
{
    // A builder from an earlier call is stopped and deleted first, so two never run side by side.
    shutdown();
    const int workers = workerCountFor(idealThreadCount < 0 ? Platform::usableProcessors() : idealThreadCount);
    s_instance = new PlaylistBuilder(workers);
    PlaylistBuilderInterface::setInstance(s_instance);
}

PlaylistBuilder::PlaylistBuilder(int workerCount)
    : m_workerCount(workerCount), m_pool(std::make_unique<QThreadPool>()),
      m_ffmpeg(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")))
{
    // Each task keeps its thread until shutdown, so the pool must allow as many threads as tasks
    // are started; with fewer, some workers would never run.
    m_pool->setMaxThreadCount(workerCount);
    m_pool->setExpiryTimeout(-1);
    // Started in the body, when all members are built, because the workers use the queue and the
    // semaphore at once.
    for (int i = 0; i < workerCount; ++i)
        m_pool->start(new BuildTask(*this));
}

void PlaylistBuilder::shutdown()
{
    PlaylistBuilder *builder = s_instance;
    if (!builder)
        return;
    // Cleared before anything stops, so that instance() no longer hands out a builder that is
    // going away.
    s_instance = nullptr;
    // Another implementation may have been set since; that one is left in place.
    if (PlaylistBuilderInterface::instance() == builder)
        PlaylistBuilderInterface::setInstance(nullptr);
    builder->m_stopping.store(true);
    {
        std::unique_lock<std::mutex> lock(builder->m_mutex);
        // Interrupts the builds under way; otherwise the wait below would last until each had run
        // to its end.
        for (const auto &job : builder->m_queue) {
            if (job->running)
                job->interrupt.store(1);
        }
    }
    // One permit for each worker, released after m_stopping is set. The other way round, a worker
    // could wake, see the flag still false and go back to sleep for good.
    builder->m_semaphore.release(builder->m_workerCount);
    builder->m_pool->waitForDone();
    delete builder;
}

PlaylistBuilder::~PlaylistBuilder() = default;

void PlaylistBuilder::setFfmpegProgram(const QString &path)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ffmpeg = path;
}

QString PlaylistBuilder::ffmpegProgram() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ffmpeg;
}

std::shared_ptr<BuildJob> PlaylistBuilder::jobFor(const BuildJobKey &key)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The first use of a key makes its job and later calls return the same one, so currentOutput
    // still names the earlier output when the next build has to remove it.
    std::shared_ptr<BuildJob> &job = m_jobs[key];
    if (!job)
        job = std::make_shared<BuildJob>(key, *this);
    return job;
}

void PlaylistBuilder::enqueue(const std::shared_ptr<BuildJob> &job)
{
    // Takes no lock itself, so the caller must hold m_mutex, which guards the queue and
    // m_heldWakes.
    job->queued = true;
    m_queue.push_back(job);
    updateQueueSize();
    // m_heldWakes is -1 while wakes go out at once, and otherwise counts those held back.
    if (m_heldWakes >= 0)
        ++m_heldWakes;
    else
        m_semaphore.release();
}

void PlaylistBuilder::holdWakes(bool hold)
{
    // The jobs of one change set wait until it is all queued, so those for one clip go together.
    std::unique_lock<std::mutex> lock(m_mutex);
    // Gives out the held wakes in one go. Calls do not nest: a second holdWakes(true) would set
    // the count back to 0 and lose the wakes held so far, leaving their jobs queued with nobody
    // woken for them.
    if (!hold && m_heldWakes > 0)
        m_semaphore.release(m_heldWakes);
    m_heldWakes = hold ? 0 : -1;
}

void PlaylistBuilder::updateQueueSize()
{
    // An atomic copy of the length, to be read without m_mutex; it must be renewed after every
    // change of m_queue, or a wait for an empty queue would go by an old count.
    m_queueSize.store(int(m_queue.size()));
}

PlaylistBuilder::Request PlaylistBuilder::takePending(BuildJob &job)
{
    // Emptied as it is read, with m_mutex held. A pendingOutput that is not null after this means
    // that a newer request has come in, which is what buildAlone(), buildTogether() and handBack()
    // test.
    Request request{job.pendingOutput, job.pendingClip};
    job.pendingOutput = QUuid();
    job.pendingClip = -1;
    return request;
}

void PlaylistBuilder::onMediaResourcesChanged(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != qint32(Vesk::ShowArray::MediaResources) || !change.changes)
        return;
    holdWakes(true);
    for (const Archive::ArrayObjectChange &objectChange : *change.changes) {
        const Archive::ObjectPtr<Vesk::MediaResource> now = objectChange.newVersion;
        const Archive::ObjectPtr<Vesk::MediaResource> before = objectChange.previousVersion;
        // An added resource gets a job, made if need be. A changed one is scheduled only if it
        // already has a job, and so is a removed one, with clip -1, which build() takes as the
        // order to remove the outputs.
        if (now && !before) {
            jobFor(now->key())->schedule(now->resourceUuid(), int(now->mediaClipId()));
        } else if (now) {
            std::unique_lock<std::mutex> lock(m_mutex);
            const auto found = m_jobs.find(now->key());
            const std::shared_ptr<BuildJob> job = found != m_jobs.end() ? found->second : nullptr;
            lock.unlock();
            if (job)
                job->schedule(now->resourceUuid(), int(now->mediaClipId()));
        } else if (before) {
            std::unique_lock<std::mutex> lock(m_mutex);
            const auto found = m_jobs.find(before->key());
            const std::shared_ptr<BuildJob> job = found != m_jobs.end() ? found->second : nullptr;
            lock.unlock();
            if (job)
                job->schedule(before->resourceUuid(), -1);
        }
    }
    holdWakes(false);
}

void PlaylistBuilder::rebuildClip(qint32 clipId)
{
    // Without a default database there are no resources to walk.
    if (Archive::defaultDatabase() == -1)
        return;
    holdWakes(true);
    Archive::TypedIterator<Vesk::MediaResource> resources(Archive::objectIterator(Vesk::ShowArray::MediaResources, 0));
    while (resources.next()) {
        const Vesk::MediaResource &resource = *resources.current();
        // Several resources may show the same clip; each is scheduled with the output uuid it
        // already has.
        if (qint32(resource.mediaClipId()) == clipId)
            jobFor(resource.key())->schedule(resource.resourceUuid(), clipId);
    }
    holdWakes(false);
}

void PlaylistBuilder::runWorker()
{
    // On Linux this lowers the calling thread alone, not the whole process, and a child process
    // started from the thread inherits it.
    setpriority(PRIO_PROCESS, id_t(gettid()), LowestPriority);
    // One permit is taken per pass, here for the first and at the loop's end for each later one. A
    // worker acquires again even when it found nothing, since its permit is used up.
    m_semaphore.acquire();
    while (!m_stopping.load()) {
        Taken first;
        std::vector<Taken> companions;
        int idle = 0;
        bool expected = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Running jobs stay in the queue until their build ends, so the first one that is not
            // running is taken, in the order of queueing.
            for (const auto &queued : m_queue) {
                if (!queued->running) {
                    first.job = queued;
                    break;
                }
            }
            if (first.job) {
                first.job->running = true;
                first.request = takePending(*first.job);
                // Clip -1 asks for a removal, which reads no source, so there is nothing to share.
                if (first.request.clip != -1)
                    companions = takeCompanions(first.request.clip);
                ++m_busyWorkers;
                // The workers without a build once this one is counted; buildTogether() uses it to
                // decide how many outputs to leave to them.
                idle = m_workerCount - m_busyWorkers;
            } else if (m_takenAhead > 0) {
                // This worker was woken for a job that another one took as a companion in the
                // meantime, so finding nothing is expected and the debt is paid off.
                --m_takenAhead;
                expected = true;
            }
        }
        if (!first.job) {
            if (!expected)
                qWarning("BuildTask woken without anything in buildQueue");
            m_semaphore.acquire();
            continue;
        }
        if (companions.empty())
            buildAlone(first.job, first.request);
        else
            buildTogether(first, std::move(companions), idle);
        {
            // Counted down before the next acquire, so that a sleeping worker counts as idle.
            std::unique_lock<std::mutex> lock(m_mutex);
            --m_busyWorkers;
        }
        m_semaphore.acquire();
    }
}

std::vector<PlaylistBuilder::Taken> PlaylistBuilder::takeCompanions(int clip)
{
    // Needs m_mutex held. Example: three jobs for one clip give three permits. The calling worker
    // used one and takes the other two jobs here. If both permits are still there, tryAcquire()
    // removes them. If a second worker already holds one, only one is removed, m_takenAhead
    // becomes 1, and that worker finds no job and lowers it to 0 again.
    std::vector<Taken> taken;
    for (const auto &queued : m_queue) {
        // A null pending output means that the job has no request waiting.
        if (queued->running || queued->pendingClip != clip || queued->pendingOutput.isNull())
            continue;
        queued->running = true;
        taken.push_back({queued, takePending(*queued)});
        // Its count is this worker's now; a worker it already woke finds nothing.
        if (!m_semaphore.tryAcquire())
            ++m_takenAhead;
    }
    return taken;
}

void PlaylistBuilder::handBack(const Taken &taken)
{
    // Undoes takeCompanions() for one job; m_mutex must be held. Without an interrupt the request
    // goes back as it was. With one and a newer request pending, the newer one stays and the held
    // one is dropped. Both cases release a permit, since the job waits for a worker again.
    BuildJob &job = *taken.job;
    job.running = false;
    if (job.interrupt.exchange(0) == 0) {
        job.pendingOutput = taken.request.output;
        job.pendingClip = taken.request.clip;
    } else if (job.pendingOutput.isNull()) {
        // Cancelled while it was held.
        job.queued = false;
        // The job leaves the queue here, so no permit is released for it.
        m_queue.remove(taken.job);
        updateQueueSize();
        return;
    }
    m_semaphore.release();
}

void PlaylistBuilder::buildAlone(const std::shared_ptr<BuildJob> &job, Request request)
{
    while (true) {
        build(*job, request);
        std::unique_lock<std::mutex> lock(m_mutex);
        // A job interrupted for a newer request is built again by the same worker and needs no
        // further permit. The interrupt is cleared under the same lock under which the job leaves
        // the queue, so a request made under that lock is either seen here or finds the job no
        // longer queued.
        if (job->interrupt.exchange(0) != 0 && !job->pendingOutput.isNull()) {
            request = takePending(*job);
            continue;
        }
        job->running = false;
        job->queued = false;
        m_queue.remove(job);
        updateQueueSize();
        break;
    }
}

void PlaylistBuilder::buildTogether(const Taken &first, std::vector<Taken> companions, int idleWorkers)
{
    // An empty canonical path in the result means that the source did not open.
    const SharedSource source = probe(sourceOfClip(first.request.clip));
    std::optional<VideoPlan> firstPlan = source.canonical.isEmpty() ? std::nullopt : planVideo(first, source);
    if (!firstPlan) {
        if (source.canonical.isEmpty()) {
            // Every one of them fails at once, each with its own report.
            for (const Taken &taken : companions)
                buildAlone(taken.job, taken.request);
        } else {
            // The first job cannot join a shared run, for example because it is a frame array. The
            // companions go back before it is built, so that idle workers need not wait for that
            // build.
            std::unique_lock<std::mutex> lock(m_mutex);
            for (const Taken &taken : companions)
                handBack(taken);
        }
        buildAlone(first.job, first.request);
        return;
    }

    // The distinct outputs in the order of their first job, this worker's own first.
    std::vector<std::vector<VideoPlan>> outputs{{*firstPlan}};
    std::vector<Taken> others;
    for (const Taken &taken : companions) {
        std::optional<VideoPlan> plan = planVideo(taken, source);
        if (!plan) {
            others.push_back(taken);
            continue;
        }
        // Equal filters on one source give equal pictures, so these jobs share a single encode and
        // get links to its file.
        auto same = std::find_if(outputs.begin(), outputs.end(),
                                 [&](const std::vector<VideoPlan> &made) { return made.front().filter == plan->filter; });
        if (same != outputs.end())
            same->push_back(*plan);
        else
            outputs.push_back({*plan});
    }
    QStringList filters;
    for (const auto &output : outputs)
        filters << output.front().filter;
    // The processors the runs may have now, which a mask or limit set after start-up narrows.
    const int cores = std::min(m_workerCount + 1, VideoTranscode::processorsOfThisThread());
    // Each idle worker could make one more run beside this one. With 7 workers and 4 idle, that is
    // up to 5 runs, while 7 - 1 - 4 = 2 other workers are busy.
    const size_t share = outputsPerRun(filters, source.frameSize, size_t(std::max(0, idleWorkers)) + 1,
                                       m_workerCount - 1 - idleWorkers, cores);
    // What exceeds this run's share returns to the queue. The next worker to take one of these
    // jobs gathers the others as its companions and divides them again.
    for (size_t i = share; i < outputs.size(); ++i) {
        for (const VideoPlan &plan : outputs[i])
            others.push_back(plan.taken);
    }
    // The share lies between 1 and the number of outputs, so this only cuts off the end.
    outputs.resize(share);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (const Taken &taken : others)
            handBack(taken);
    }
    // A single job gains nothing from the shared way, and buildAlone() can restart it at once when
    // a newer request comes.
    if (outputs.size() == 1 && outputs.front().size() == 1) {
        buildAlone(first.job, first.request);
        return;
    }

    transcodeTogether(outputs, source);

    std::unique_lock<std::mutex> lock(m_mutex);
    for (const auto &output : outputs) {
        for (const VideoPlan &plan : output) {
            BuildJob &job = *plan.taken.job;
            // A newer request came during the run. Unlike in buildAlone(), the job stays queued
            // and goes to whichever worker takes the permit, because this one still has the other
            // jobs to settle.
            if (job.interrupt.exchange(0) != 0 && !job.pendingOutput.isNull()) {
                job.running = false;
                m_semaphore.release();
                continue;
            }
            job.running = false;
            job.queued = false;
            m_queue.remove(plan.taken.job);
        }
    }
    updateQueueSize();
}

PlaylistBuilder::SharedSource PlaylistBuilder::probe(const QString &file)
{
    // The workers that take the outputs handed back plan them again; the file opens once.
    const QString key = file + QLatin1Char('\n') + QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch());
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto found = m_probes.find(key);
        if (found != m_probes.end())
            return found->second;
    }
    SharedSource source;
    source.source = file;
    VideoDecoder decoder;
    // A source that does not open is not stored, so the next call tries it again.
    if (file.isEmpty() || !openSource(decoder, file))
        return source;
    source.canonical = QFileInfo(file).canonicalFilePath();
    source.frameSize = decoder.frameSize();
    source.matrix = decoder.matrixCoefficients();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Two workers may have opened the file at the same time; emplace() keeps the first entry and
    // both return that one.
    return m_probes.emplace(key, source).first->second;
}

std::optional<PlaylistBuilder::VideoPlan> PlaylistBuilder::planVideo(const Taken &taken, const SharedSource &source)
{
    // No plan means that the job is not fit for a shared run, not that it has failed: it is then
    // built alone, where any failure gets its own report.
    const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
        Archive::findObject(Vesk::ShowArray::PanoramaContent, taken.job->key.contentInstanceId, 0);
    if (!instance || instance->contentKind() >= 8)
        return std::nullopt;
    const ProjectRef project = projectOf(*instance);
    if (project.database < 0)
        return std::nullopt;
    const Archive::ObjectPtr<Composition> composition =
        Archive::findObject(DraftelArray::Composition, instance->compositionId(), project.database);
    if (!composition)
        return std::nullopt;
    VideoPlan plan{taken, {}, {}, cropFilter(*instance, panoramaSizeOf(*instance), source.frameSize, QSize())};
    // A picture larger than the frame is padded, which the encoder may refuse: it would fail the
    // run of every other.
    const QSize size = VideoTranscode::pictureSize(plan.filter);
    // The size counts, not the position. In a 1920x1080 frame a region of 800x600 that starts at x
    // = -100 is padded, yet it passes; one 2000 wide does not.
    if (size.isEmpty() || size.width() > source.frameSize.width() || size.height() > source.frameSize.height())
        return std::nullopt;
    plan.folder = DraftelProjectStore::instance()->controllerPath(project.uuid, qint32(composition->compositionValue));
    // The name is appended directly, so the folder must end in a separator.
    plan.output = plan.folder + taken.request.output.toString() + QLatin1Char('.') + Vesk::MediaResource::suffixOf(source.source);
    return plan;
}

void PlaylistBuilder::transcodeTogether(const std::vector<std::vector<VideoPlan>> &outputs, const SharedSource &source)
{
    QStringList filters;
    QStringList files;
    std::vector<BuildJob *> jobs;
    for (const auto &output : outputs) {
        filters << output.front().filter;
        files << output.front().output;
        for (const VideoPlan &plan : output) {
            // The earlier output goes and the new name is noted before the run, so that a later
            // build can remove what this one leaves behind, whether it ends well or not.
            removeNamedFiles(plan.folder, plan.taken.job->currentOutput);
            plan.taken.job->currentOutput = plan.taken.request.output;
            // Removed, not overwritten: it may be a link into another controller's folder.
            QFile::remove(plan.output);
            jobs.push_back(plan.taken.job.get());
        }
    }
    const int cores = VideoTranscode::processorsOfThisThread();
    // Just the first job of each distinct filter has its file written by ffmpeg; the jobs after it
    // are served from that file below.
    const QStringList arguments =
        files.size() == 1
            ? VideoTranscode::arguments(source.canonical, filters.front(), source.matrix, files.front(), cores)
            : VideoTranscode::sharedArguments(source.canonical, filters, source.matrix, files, cores);
    // Stopped only for all of them: the others still want their outputs.
    const auto allStopped = [&jobs] {
        return std::all_of(jobs.begin(), jobs.end(), [](const BuildJob *job) { return job->interrupt.load() != 0; });
    };
    const VideoTranscode::Result result =
        VideoTranscode::run(ffmpegProgram(), arguments, files.front(), allStopped, TranscodeWaitSliceMs);
    // Success from ffmpeg is not enough: each file must also have contents. The size is 0 for a
    // missing file as well, and one such file counts the whole run as failed.
    bool made = result.ok;
    for (const QString &file : files)
        made = made && QFileInfo(file).size() > 0;
    if (!made) {
        for (const QString &file : files)
            QFile::remove(file);
        if (!result.interrupted)
            qDebug().noquote() << QStringLiteral("PlaylistBuilder: transcoding %1 together failed: %2")
                                      .arg(source.source, oneLine(result.failure));
    }

    for (const auto &output : outputs) {
        // After a failed run each output is tried on its own, so one bad output fails alone.
        QString good = made ? output.front().output : QString();
        QStringList stopped;
        for (const VideoPlan &plan : output) {
            BuildJob &job = *plan.taken.job;
            bool ok = false;
            if (job.interrupt.load() != 0) {
                // Its file goes below, once the others are linked to it.
                stopped << plan.output;
            } else if (!good.isEmpty()) {
                // The first job's output is the encoded file itself. The others get a hard link to
                // it, which costs no space, and a copy where no link can be made, as across file
                // systems.
                ok = plan.output == good
                    || ::link(QFile::encodeName(good).constData(), QFile::encodeName(plan.output).constData()) == 0
                    || QFile::copy(good, plan.output);
            } else if (!made && !result.interrupted) {
                // build() records its own result, so the recording below is skipped. If it leaves
                // a file with contents, the remaining jobs of this filter are linked to that one
                // instead of being encoded again.
                build(job, plan.taken.request);
                if (QFileInfo(plan.output).size() > 0)
                    good = plan.output;
                continue;
            }
            Outcome outcome{plan.folder, source.source, QString()};
            if (job.interrupt.load() != 0)
                outcome.reason = tr("its build was stopped");
            else if (!ok)
                outcome.reason = tr("its video could not be copied into %1").arg(QDir::toNativeSeparators(plan.folder));
            // Recorded per job, so a stopped or failed copy does not mark the others that came out
            // of the same run.
            recordResult(job.key, plan.taken.request.clip, !ok, outcome);
        }
        // Removing a name leaves the data in place for the hard links made to it above.
        for (const QString &file : qAsConst(stopped))
            QFile::remove(file);
    }
}

void PlaylistBuilder::build(BuildJob &job, const Request &request)
{
    Outcome outcome;
    // Stays true when there is nothing to build, as for a content instance that is gone;
    // recordResult() then clears an earlier failure of the job.
    bool ok = true;
    try {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, job.key.contentInstanceId, 0);
        // Clip -1 comes first, since a removal applies whatever the content's kind. Kinds below 8
        // are converted as video, and the pixel matrix kind becomes a frame array.
        if (instance && request.clip == -1)
            removeOutputs(job, *instance);
        else if (instance && instance->contentKind() < 8)
            ok = buildVideo(job, *instance, request, outcome);
        else if (instance && instance->contentKind() == Vesk::PanoramaContentInstance::PixelMatrixKind)
            ok = buildFrameArray(job, *instance, request, outcome);
    } catch (const std::exception &e) {
        // A std::exception becomes a recorded failure of this one job; let out of a worker thread
        // it would end the program.
        const QString what = oneLine(QString::fromLocal8Bit(e.what()));
        qDebug().noquote() << QStringLiteral("PlaylistBuilder: build of %1 failed: %2").arg(outcome.source, what);
        outcome.reason = tr("its build failed: %1").arg(what);
        ok = false;
    }
    // A stopped build may have set a reason that only follows from the stop, such as a frame that
    // was not decoded, so it is replaced.
    if (!ok && job.interrupt.load() != 0)
        outcome.reason = tr("its build was stopped");
    recordResult(job.key, request.clip, !ok, outcome);
}

QString PlaylistBuilder::whyNotOpened(const QString &source)
{
    if (!QFileInfo(source).isFile())
        return tr("the file %1 is missing").arg(QDir::toNativeSeparators(source));
    // Asked after the video decoder has refused the file: if the sound decoder takes it, the file
    // is readable but has no picture to play.
    AudioDecoder sound;
    if (sound.open(QFileInfo(source).canonicalFilePath()))
        return tr("it holds only sound, which controllers cannot play");
    return tr("the file %1 cannot be read as video or a still image").arg(QDir::toNativeSeparators(source));
}

bool PlaylistBuilder::buildVideo(BuildJob &job, const Vesk::PanoramaContentInstance &instance,
                                 const Request &request, Outcome &outcome)
{
    QString &source = outcome.source;
    QString &folder = outcome.folder;
    source = sourceOfClip(request.clip);
    const ProjectRef project = projectOf(instance);
    // With no source or no open project there is nothing to make, which counts as success, not as
    // a failure to report.
    if (source.isEmpty() || project.database < 0)
        return true;
    const Archive::ObjectPtr<Composition> composition =
        Archive::findObject(DraftelArray::Composition, instance.compositionId(), project.database);
    if (!composition)
        return true;
    folder = DraftelProjectStore::instance()->controllerPath(project.uuid, qint32(composition->compositionValue));

    VideoDecoder decoder;
    if (!openSource(decoder, source)) {
        outcome.reason = whyNotOpened(source);
        return false;
    }
    const QString canonical = QFileInfo(source).canonicalFilePath();
    const QString filter = cropFilter(instance, panoramaSizeOf(instance), decoder.frameSize(), QSize());
    const int matrix = decoder.matrixCoefficients();
    // Needed only for the frame size and the colour matrix; closed so that the source is not held
    // open throughout the conversion.
    decoder.close();

    // The old output goes only once the new source has opened.
    removeNamedFiles(folder, job.currentOutput);
    // Noted before the run, so that the next build finds and removes this file even if the run
    // fails or is stopped.
    job.currentOutput = request.output;
    const QString output = folder + request.output.toString() + QLatin1Char('.') + Vesk::MediaResource::suffixOf(source);
    const QStringList arguments =
        VideoTranscode::arguments(canonical, filter, matrix, output, VideoTranscode::processorsOfThisThread());
    const VideoTranscode::Result result =
        VideoTranscode::run(ffmpegProgram(), arguments, output, job.interrupt, TranscodeWaitSliceMs);
    // An interrupt gets no message here, because build() gives the reason for it.
    if (!result.ok && !result.interrupted) {
        qDebug().noquote() << QStringLiteral("PlaylistBuilder: transcoding %1 failed: %2").arg(source, oneLine(result.failure));
        const QString line = ffmpegReason(result.output);
        outcome.reason = line.isEmpty() ? tr("ffmpeg could not convert it (%1)").arg(result.summary)
                                        : tr("ffmpeg could not convert it (%1): %2").arg(result.summary, line);
    }
    return result.ok;
}

bool PlaylistBuilder::buildFrameArray(BuildJob &job, const Vesk::PanoramaContentInstance &instance,
                                      const Request &request, Outcome &outcome)
{
    QString &source = outcome.source;
    QString &folder = outcome.folder;
    source = sourceOfClip(request.clip);
    const ProjectRef project = projectOf(instance);
    if (source.isEmpty() || project.database < 0)
        return true;
    const Archive::ObjectPtr<PixelMatrix> stored =
        Archive::findObject(DraftelArray::PixelMatrix, instance.pixelMatrixId(), project.database);
    if (!stored)
        return true;
    // The committed matrix is shared with other threads; a copy may rebuild its map.
    const std::unique_ptr<PixelMatrix> matrix(stored->clone());
    // A map made for another size would not match the picture, which is scaled to the matrix's
    // present size below.
    if (matrix->mapSize() != matrix->size)
        matrix->rebuildMap(project.database);
    const PixelMatrix::CellMap &cells = matrix->insideCells();
    const DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    // Id -1 gives the project's own folder, where the master lies above the folders of the
    // controllers.
    folder = store->controllerPath(project.uuid, -1);

    VideoDecoder decoder;
    if (!openSource(decoder, source)) {
        outcome.reason = whyNotOpened(source);
        return false;
    }
    // Frame rate times length: 25 frames a second for 4000 ms give 100 frames. A length of 0 still
    // gives one frame, and the count is capped at 0x7FFFFFFF before it is narrowed.
    const qint64 counted = qint64(decoder.frameRate() * double(decoder.durationMs()) / 1000.0);
    const quint32 frameCount = counted <= 0 ? 1u : quint32(qMin<qint64>(counted, 0x7FFFFFFF));
    // Scaled to the matrix's size, so that one pixel of the picture falls on one cell.
    const QString filter = cropFilter(instance, panoramaSizeOf(instance), decoder.frameSize(), matrix->size);

    const std::vector<quint32> controllers = controllerIds(project.database);
    // The same output again (a location opened anew) keeps its files: a master is decoded only
    // when it is missing.
    if (!job.currentOutput.isNull() && job.currentOutput != request.output) {
        for (const quint32 id : controllers)
            removeFrameArrayFile(store->controllerPath(project.uuid, qint32(id)), job.currentOutput);
        removeFrameArrayFile(folder, job.currentOutput);
    }
    job.currentOutput = request.output;

    bool complete = true;
    {
        // The block ends the writer's life before the master is removed or copied for the
        // controllers.
        FrameArrayWriter writer;
        const int created = writer.create(folder, request.output, cells, frameCount, project.database);
        if (created < 0) {
            qDebug().noquote() << QStringLiteral("PlaylistBuilder: cannot create the frame array of %1").arg(source);
            outcome.reason = tr("its frame array could not be written in %1").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        // Only a result of 1 calls for decoding; any other result that is not negative leaves the
        // master as it is.
        if (created == 1) {
            quint32 written = 0;
            const bool decoded = decoder.decodeFiltered(
                filter,
                [&](qint64, const Image &image) {
                    // The master was created for frameCount frames, so a source that gives more
                    // has the rest dropped.
                    if (written < frameCount)
                        writeFrame(writer, cells, written++, image);
                },
                &job.interrupt);
            // A source that opens but gives no frame would leave a master of blank frames.
            complete = decoded && written > 0 && job.interrupt.load() == 0;
        }
    }
    // Covers a decoding error, a source without frames and an interrupt alike.
    if (!complete) {
        // A partial master would be taken as made by the next build of the same output.
        removeFrameArrayFile(folder, request.output);
        if (job.interrupt.load() == 0)
            qDebug().noquote() << QStringLiteral("PlaylistBuilder: decoding %1 failed").arg(source);
        outcome.reason = tr("no frame of it could be decoded");
        return false;
    }

    const std::vector<bitvector> masks = masksFor(project.database);
    bool copied = true;
    for (const quint32 id : controllers) {
        const Archive::ObjectPtr<Controller> controller = Archive::findObject(DraftelArray::Controller, id, project.database);
        // Only controllers of kinds 1 to 3 get a copy of the frame array.
        if (!controller || controller->kind() < 1 || controller->kind() > 3)
            continue;
        // The masks are indexed by controller id; an id beyond their end gets an empty mask.
        const bitvector &mask = id < masks.size() ? masks[id] : bitvector();
        if (!writeControllerFrameArray(folder, request.output, qint32(id), cells, mask)) {
            qDebug().noquote() << QStringLiteral("PlaylistBuilder: cannot copy the frame array of %1 for controller %2")
                                      .arg(source)
                                      .arg(id);
            // The loop goes on to the other controllers, so one bad folder does not deprive them.
            // With several failures the reason names the last.
            outcome.reason = tr("its frame array could not be copied for controller %1").arg(id);
            copied = false;
        }
    }
    return copied;
}

void PlaylistBuilder::removeOutputs(const BuildJob &job, const Vesk::PanoramaContentInstance &instance)
{
    const ProjectRef project = projectOf(instance);
    if (project.database < 0)
        return;
    // The video lies in the folder named by the composition's value, so without the composition
    // the folder is unknown and nothing is removed.
    const Archive::ObjectPtr<Composition> composition =
        Archive::findObject(DraftelArray::Composition, instance.compositionId(), project.database);
    if (composition)
        removeNamedFiles(DraftelProjectStore::instance()->controllerPath(project.uuid, qint32(composition->compositionValue)),
                         job.currentOutput);
}

std::vector<bitvector> PlaylistBuilder::masksFor(int database)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto found = m_masks.find(database);
        // Returned by value, and copied while the lock is held, because cancelAll() may clear the
        // map afterwards.
        if (found != m_masks.end())
            return found->second;
    }
    // Built outside the mutex: a commit delivering its changes holds the archive's locks while
    // it takes the mutex, so the mutex is never held while the archive is read.
    std::vector<bitvector> built = ControllerMasks::build(database);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Two workers may build the same masks at once; the first result is kept and both return it.
    return m_masks.emplace(database, std::move(built)).first->second;
}

void PlaylistBuilder::recordResult(const BuildJobKey &key, int clip, bool failed, const Outcome &outcome)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A success clears the job's earlier failure. So does a failure without a folder, since
    // failedOutputs() could not assign it to a controller.
    if (failed && !outcome.folder.isEmpty())
        m_failures[key] = Failure{outcome.folder, outcome.source, outcome.reason, clip};
    else
        m_failures.erase(key);
}

std::vector<PlaylistBuilderInterface::BuildFailure> PlaylistBuilder::buildFailures() const
{
    std::vector<BuildFailure> failures;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (const auto &[key, failure] : m_failures)
        failures.push_back({quint32(key.playlistId), failure.clip, failure.reason});
    return failures;
}

QStringList PlaylistBuilder::failedOutputs(const QString &controllerFolder) const
{
    QStringList sources;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (const auto &failure : m_failures) {
        // A failure in the project's folder, as of a frame array, counts for every controller
        // below it, while one in a controller's own folder counts for that controller alone.
        if (controllerFolder.startsWith(failure.second.folder))
            sources << QFileInfo(failure.second.source).fileName();
    }
    return sources;
}

QString PlaylistBuilder::cropFilter(const Vesk::PanoramaContentInstance &instance, const QSize &panoramaSize,
                                    const QSize &frameSize, const QSize &scale)
{
    // Converts panorama units to source pixels. A panorama 1000 wide over a frame 2000 wide gives
    // 2.0, so an item 300 wide at x = 100 takes 600 pixels from x = 200. An unknown panorama gives
    // 0, and thus an empty region.
    const float xScale = panoramaSize.width() > 0 ? float(frameSize.width()) / float(panoramaSize.width()) : 0.0f;
    const float yScale = panoramaSize.height() > 0 ? float(frameSize.height()) / float(panoramaSize.height()) : 0.0f;
    const auto rounded = [](float value) { return int(value + 0.5f); };
    const QRect region(rounded(xScale * float(instance.position().x())), rounded(yScale * float(instance.position().y())),
                       rounded(xScale * float(instance.width())), rounded(yScale * float(instance.height())));
    const QRect frame(QPoint(0, 0), frameSize);
    const QRect inside = region & frame;
    const auto crop = [](const QRect &rect) {
        return QStringLiteral("crop=%1:%2:%3:%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    };
    QString filter;
    // An empty region or frame keeps its plain crop; planVideo() turns an empty picture away. For
    // the last case, take a 2000x1000 frame and a region of 600x400 at x = -200, y = 0: the part
    // inside is 400x400 at 0,0, which gives "crop=400:400:0:0,pad=600:400:200:0", with 200 black
    // columns on the left.
    if (frame.isEmpty() || region.isEmpty() || inside == region) {
        filter = crop(region);
    } else if (inside.isEmpty()) {
        // Nothing of the frame lies there.
        filter = QStringLiteral("scale=%1:%2,drawbox=color=black:t=fill").arg(region.width()).arg(region.height());
    } else {
        // ffmpeg would move a crop reaching outside the frame back in, onto its neighbour's pixels:
        // only the part inside is cut, and the rest is black around it.
        filter = crop(inside) + QStringLiteral(",pad=%1:%2:%3:%4")
                                    .arg(region.width())
                                    .arg(region.height())
                                    .arg(inside.x() - region.x())
                                    .arg(inside.y() - region.y());
    }
    // Added last, so that it scales the whole region, black borders included. A default QSize is
    // not valid and leaves the picture at its cropped size.
    if (scale.isValid())
        filter += QStringLiteral(",scale=%1:%2").arg(scale.width()).arg(scale.height());
    return filter;
}

void PlaylistBuilder::removeStaleOutputs()
{
    QSet<QString> resourceNames;
    std::vector<Archive::ObjectPtr<Vesk::MediaResource>> resources;
    Archive::TypedIterator<Vesk::MediaResource> resourceWalk(Archive::objectIterator(Vesk::ShowArray::MediaResources, 0));
    while (resourceWalk.next()) {
        // Kept for the scheduling at the end, so that the same resources whose names spared files
        // here are the ones built.
        resources.push_back(resourceWalk.current());
        resourceNames.insert(resourceWalk.current()->resourceUuid().toString());
    }

    const DraftelProjectStore *store = DraftelProjectStore::instance()->current();
    Archive::TypedIterator<Vesk::Project> projects(Archive::objectIterator(Vesk::ShowArray::Project, 0));
    while (store && projects.next()) {
        const QUuid uuid = projects.current()->projectUuid();
        const int database = store->projectIndex(uuid);
        // A project the store does not have open is left alone, because its controllers cannot be
        // listed and all its folders would seem stale.
        if (database < 0)
            continue;
        QSet<QString> controllerNames;
        for (const quint32 id : controllerIds(database))
            controllerNames.insert(QString::number(id));
        const QString projectFolder = store->controllerPath(uuid, -1);
        const QDir dir(projectFolder);
        const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &name : folders) {
            // The folders are named by controller id, so one without a controller of that id goes
            // with all it holds.
            if (!controllerNames.contains(name))
                QDir(dir.filePath(name)).removeRecursively();
        }
        QDirIterator files(projectFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // Videos always go, since they are converted again below. A frame array stays while a
            // resource bears its name: "{uuid}.fa" has the base name "{uuid}", the same text that
            // toString() gives.
            if (file.suffix() != QLatin1String("fa") || !resourceNames.contains(file.completeBaseName()))
                QFile::remove(file.filePath());
        }
    }

    {
        // Every output is built again: failures of another location's builds, or of resources
        // gone since, would be taken for this one's.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_failures.clear();
    }
    // Scheduled after the clean-up, as a worker starting earlier could have its new file deleted.
    holdWakes(true);
    for (const auto &resource : resources)
        jobFor(resource->key())->schedule(resource->resourceUuid(), int(resource->mediaClipId()));
    holdWakes(false);
}

void PlaylistBuilder::cancelAll()
{
    // Takes back the permits of the jobs that are erased below, so that no worker wakes for them.
    while (m_semaphore.tryAcquire())
        ;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            BuildJob &job = **it;
            // The pending request goes even for a running job; otherwise its worker would start on
            // it as soon as the interrupt ended the present build.
            takePending(job);
            if (job.running) {
                // Left in the queue for its worker to remove, so the queue becomes empty only when
                // that build has really ended.
                job.interrupt.store(1);
                ++it;
            } else {
                job.queued = false;
                it = m_queue.erase(it);
            }
        }
        updateQueueSize();
    }
    waitForQueue(true, nullptr, false);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Cleared after the wait, when no build uses them or could fill them again. The masks are
    // stored by database index, which does not tell which project the database holds.
    m_masks.clear();
    m_probes.clear();
}

void PlaylistBuilder::waitUntilIdle(const std::atomic_bool *cancel)
{
    // Without a cancel flag the wait shows the busy state and holds back user input. With one,
    // input is handled, so that an event processed during the wait can set the flag.
    waitForQueue(cancel == nullptr, cancel, cancel != nullptr);
}

void PlaylistBuilder::waitForQueue(bool showBusy, const std::atomic_bool *cancel, bool allEvents)
{
    const bool busy = showBusy && m_busyHook;
    if (busy)
        m_busyHook(true);
    while (queueSize() > 0) {
        QCoreApplication::processEvents(allEvents ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        // Ends the wait alone; the builds go on.
        if (cancel && cancel->load())
            break;
        // Keeps the loop from taking a whole processor while events are still handled about every
        // 10 ms.
        QThread::msleep(10);
    }
    // Reached after a cancelled wait too, so each call with true is matched by one with false.
    if (busy)
        m_busyHook(false);
}

#pragma once

#include "model/playlistbuilderinterface.h"
#include "sync/buildjob.h"

#include "archive/arraychangesignal.h"
#include "utils/bitvector.h"
#include "utils/countingsemaphore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

namespace Vesk {
class PanoramaContentInstance;
}

// Makes the controllers' media outputs in the background: per media resource (show array 9) a
// video cut to the controller's part of the panorama and transcoded by ffmpeg, or for a pixel
// matrix a frame-array master and its per-controller copies.
//
// Videos and copies go into the controller's folder R/content/{uuid}/<n>/, a master into
// R/content/{uuid}/. A failed video leaves no file (VideoTranscode removes it, also one without
// a frame), and a master is kept only when frames were decoded into it: a source that decodes no
// frame gets no frame array rather than a master of blank frames.
//
// Owns one BuildJob per resource key (never dropped while the builder lives), the queue of jobs
// waiting or running, and a pool of max(1, usable processors - 1) workers that run at the lowest
// priority (nice 19) until shutdown(). m_mutex guards the queue, the job table, every job's
// running, queued and pending fields, the masks, the probed sources and the failure table; builds
// run outside it, and a worker waits only on m_semaphore, which counts the queued jobs. Nothing
// else is locked.
//
// A worker takes with its job every waiting job for the same clip: the videos among them that
// it keeps are cut from one ffmpeg run, and identical ones are made once and linked. With idle
// workers it keeps only its share of the distinct outputs and hands the others back, since
// ffmpeg encodes the outputs of one run one after another.
//
// create() registers the builder as the PlaylistBuilderInterface instance, shutdown() removes it.
// Entry points, all on the GUI thread: create() and shutdown(), onMediaResourcesChanged() for
// every commit of array 9, removeStaleOutputs() after a location opened, cancelAll() and
// waitUntilIdle(). Workers read the location and the imported projects through committed views.
class PlaylistBuilder : public PlaylistBuilderInterface
{
    Q_DECLARE_TR_FUNCTIONS(PlaylistBuilder)

public:
    static PlaylistBuilder *instance();
    // Replaces (and shuts down) any builder; idealThreadCount -1 takes the processors this
    // program may use (Platform::usableProcessors).
    static void create(int idealThreadCount = -1);
    static void shutdown();

    static int workerCountFor(int idealThreadCount);

    void onMediaResourcesChanged(const Archive::ArrayChangeSignal &change);
    void removeStaleOutputs() override;
    void rebuildClip(qint32 clipId) override;
    void cancelAll() override;
    // Returns when the queue is empty, or at once when *cancel (may be null) becomes true.
    void waitUntilIdle(const std::atomic_bool *cancel) override;
    // Jobs waiting or running; read without the lock.
    int queueSize() const override { return m_queueSize.load(); }
    int workerCount() const { return m_workerCount; }

    // The source files of the last builds that failed for the controller's folder (a failed
    // frame array counts for every controller of its project). Empty when all were built.
    QStringList failedOutputs(const QString &controllerFolder) const override;
    std::vector<BuildFailure> buildFailures() const override;

    // The ffmpeg program; by default the one on the search path. GUI thread.
    void setFfmpegProgram(const QString &path);
    // Called with true before and false after the GUI thread waits for the queue (a wait cursor).
    void setBusyHook(std::function<void(bool)> hook) { m_busyHook = std::move(hook); }

    // "crop=w:h:x:y", with ",scale=w:h" when scale is valid: the instance's part of the panorama
    // in a frame of frameSize. A part reaching outside the frame is cut where it overlaps and
    // padded to its size with black (",pad=w:h:x:y"), never shifted inside.
    static QString cropFilter(const Vesk::PanoramaContentInstance &instance, const QSize &panoramaSize,
                              const QSize &frameSize, const QSize &scale);

    PlaylistBuilder(const PlaylistBuilder &) = delete;
    PlaylistBuilder &operator=(const PlaylistBuilder &) = delete;
    ~PlaylistBuilder() override;

private:
    friend class BuildJob;
    class BuildTask;

    struct Request
    {
        QUuid output;
        int clip = -1;
    };
    // Where a build wrote, from what, and why it failed (translated; empty when it did not).
    struct Outcome
    {
        QString folder;
        QString source;
        QString reason;
    };
    struct Taken
    {
        std::shared_ptr<BuildJob> job;
        Request request;
    };
    // One video of a run with others: where it goes and how it is cut.
    struct VideoPlan
    {
        Taken taken;
        QString folder;
        QString output;
        QString filter;
    };
    struct SharedSource
    {
        QString source;
        QString canonical;
        QSize frameSize;
        int matrix = 0;
    };

    explicit PlaylistBuilder(int workerCount);

    std::shared_ptr<BuildJob> jobFor(const BuildJobKey &key);
    // Under m_mutex.
    void enqueue(const std::shared_ptr<BuildJob> &job);
    void holdWakes(bool hold);
    void updateQueueSize();
    static Request takePending(BuildJob &job);

    void runWorker();
    // Under m_mutex: marks the waiting jobs for clip running and takes their requests.
    std::vector<Taken> takeCompanions(int clip);
    // Under m_mutex: the job waits again with its request, or a newer one; cancelled, it leaves.
    void handBack(const Taken &taken);
    void buildAlone(const std::shared_ptr<BuildJob> &job, Request request);
    void buildTogether(const Taken &first, std::vector<Taken> companions, int idleWorkers);
    // The source's size and colour matrix; no canonical path when it does not open.
    SharedSource probe(const QString &file);
    std::optional<VideoPlan> planVideo(const Taken &taken, const SharedSource &source);
    void transcodeTogether(const std::vector<std::vector<VideoPlan>> &outputs, const SharedSource &source);
    void build(BuildJob &job, const Request &request);
    bool buildVideo(BuildJob &job, const Vesk::PanoramaContentInstance &instance, const Request &request,
                    Outcome &outcome);
    bool buildFrameArray(BuildJob &job, const Vesk::PanoramaContentInstance &instance, const Request &request,
                         Outcome &outcome);
    void removeOutputs(const BuildJob &job, const Vesk::PanoramaContentInstance &instance);
    std::vector<bitvector> masksFor(int database);
    void recordResult(const BuildJobKey &key, int clip, bool failed, const Outcome &outcome);
    // Why the source does not open as video: gone, sound only, or not readable.
    static QString whyNotOpened(const QString &source);
    void waitForQueue(bool showBusy, const std::atomic_bool *cancel, bool allEvents);
    QString ffmpegProgram() const;

    const int m_workerCount;
    std::unique_ptr<QThreadPool> m_pool;
    std::atomic_bool m_stopping{false};
    mutable std::mutex m_mutex;
    CountingSemaphore m_semaphore;
    std::list<std::shared_ptr<BuildJob>> m_queue;
    std::map<BuildJobKey, std::shared_ptr<BuildJob>> m_jobs;
    std::map<int, std::vector<bitvector>> m_masks;
    std::map<QString, SharedSource> m_probes;
    struct Failure
    {
        QString folder;
        QString source;
        QString reason;
        int clip = -1;
    };
    std::map<BuildJobKey, Failure> m_failures;
    QString m_ffmpeg;
    std::atomic_int m_queueSize{0};
    // Workers holding a job, and semaphore counts whose job another worker took.
    int m_busyWorkers = 0;
    int m_takenAhead = 0;
    // Wakes owed while a change set is queued; -1 when none is.
    int m_heldWakes = -1;
    std::function<void(bool)> m_busyHook;
};

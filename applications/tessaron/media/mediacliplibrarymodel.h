#pragma once

#include "media/abstractmediaclipmodelprojectstrategy.h"
#include "media/objectfoldermodel.h"

#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QImage;

// The media library's model of the open location: its folders and clips below the library root
// (folder 0), six columns of clip details, a thumbnail or state icon per clip, the drag payload
// of a selection, and drops of files and payloads onto folders. Clips are analysed on a thread
// pool and the results cached per media resource in the location's data folder, so a later
// opening reads two small files instead of decoding again. Everything location-specific goes
// through the strategy. Dropped files are taken only from absolute "file:" URLs: a relative one
// would name a file of the working folder.
//
// At most analysisLimit() analyses run at once, each decoding on one thread: a location of many
// new 1080p clips would otherwise take every core and gigabytes. The others wait in the model's
// own queue, and the memory the decoders freed goes back to the system once it drains.
//
// GUI thread only, except the analysis jobs, which reach the model through the cache, the queue
// and the finished list (all under the cache mutex) and a posted event.
class MediaClipLibraryModel : public ObjectFolderModel
{
public:
    enum Column { NameColumn, ResolutionColumn, FrameRateColumn, DurationColumn, BitrateColumn, FormatColumn, ColumnCount };

    static constexpr int MediaContentRole = 261;

    explicit MediaClipLibraryModel(std::unique_ptr<AbstractMediaClipModelProjectStrategy> strategy);
    ~MediaClipLibraryModel() override;

    AbstractMediaClipModelProjectStrategy *strategy() const { return m_strategy.get(); }

    // The cached thumbnail at path, within the bounded reader's bounds; null when refused.
    static QImage readThumbnail(const QString &path);

    // The longest clipInfo() waits for an analysis.
    static constexpr int ClipInfoWaitMs = 2000;

    // With wait, blocks while the clip's analysis is queued or running, for at most
    // ClipInfoWaitMs; then answers with what is known.
    MediaClipInfo clipInfo(qint32 clipId, bool wait) const override;
    void onMediaClipArrayChange(const Archive::ArrayChangeSignal &change) override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // Local files are imported; a folder payload is pasted (copy) or moved (move). A move needs
    // this program's current clipboard generation, and every folder and clip it names must
    // exist; a paste imports only existing regular local files.
    bool dropOnFolder(const QMimeData *data, qint32 folderId, int position, Qt::DropAction action) override;

    bool event(QEvent *event) override;

    // Looks at every clip's file again: one that appeared, went or changed (size or modification
    // time) since it was last looked at shows so, and is analysed again when it is there. The
    // clips whose file did any of this.
    std::vector<qint32> recheckFiles();

    // Waits for every queued and running analysis.
    void waitForAnalyses();
    // How many analyses were queued since the model was made.
    int analysesQueued() const { return m_analysesQueued.load(); }
    // How many analyses may run at once: half the processors the program may use, at least one.
    int analysisLimit() const { return m_analysisLimit; }
    // Queued analyses that no thread has taken yet.
    int analysesWaiting() const;
    // Analysis threads asked of the pool and not yet ended; never above analysisLimit().
    int analysisRunners() const;
    // Called on the analysis thread as each job starts, before it decodes (tests hold jobs here).
    void setAnalysisStartHook(std::function<void(qint32 clipId)> hook);

protected:
    // Drops the queued analyses and waits for the running ones before the cache goes.
    void onClear() override;
    Row makeItemRow(const Archive::ObjectTag &tag) override;

private:
    struct Entry;
    struct Job
    {
        qint32 clipId = -1;
        QUuid resource;
        QString path;
        QString dataFolder;
        quint64 id = 0;
    };

    void queueAnalysis(qint32 clipId, const QUuid &resource, const QString &path);
    // One pool thread: takes queued jobs until none is left.
    void runQueue();
    void analyse(const Job &job);
    void deleteCacheFiles(const QUuid &resource) const;

    std::unique_ptr<AbstractMediaClipModelProjectStrategy> m_strategy;
    const int m_analysisLimit;
    QThreadPool m_pool;
    mutable std::mutex m_cacheMutex;
    mutable std::condition_variable m_analysisEnded;
    // Guarded by m_cacheMutex, as is everything below but the counter.
    std::map<qint32, std::unique_ptr<Entry>> m_cache;
    std::deque<Job> m_queue;
    int m_runners = 0;
    // Clips whose details arrived, and resources an outdated job wrote files for, both for the
    // GUI thread; posted tells whether an event is on its way to it.
    std::vector<qint32> m_finished;
    std::vector<QUuid> m_outdated;
    bool m_finishedPosted = false;
    std::function<void(qint32)> m_startHook;
    quint64 m_nextJob = 0;
    std::atomic_int m_analysesQueued{0};
};

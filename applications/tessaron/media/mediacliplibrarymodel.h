#pragma once

#include "media/abstractmediaclipmodelprojectstrategy.h"
#include "media/objectfoldermodel.h"

#include <QThreadPool>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

// The media library's model of the open location: its folders and clips below the library root
// (folder 0), six columns of clip details, a thumbnail or state icon per clip, the drag payload
// of a selection, and drops of files and payloads onto folders. Clips are analysed on a thread
// pool and the results cached per media resource in the location's data folder, so a later
// opening reads two small files instead of decoding again. Everything location-specific goes
// through the strategy.
//
// GUI thread only, except the analysis jobs, which reach the model through the cache (under its
// mutex) and a posted event.
class MediaClipLibraryModel : public ObjectFolderModel
{
public:
    enum Column { NameColumn, ResolutionColumn, FrameRateColumn, DurationColumn, BitrateColumn, FormatColumn, ColumnCount };

    static constexpr int MediaContentRole = 261;

    explicit MediaClipLibraryModel(std::unique_ptr<AbstractMediaClipModelProjectStrategy> strategy);
    ~MediaClipLibraryModel() override;

    AbstractMediaClipModelProjectStrategy *strategy() const { return m_strategy.get(); }

    // With wait, blocks only while the clip's analysis is queued or running.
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

    // Waits for every queued and running analysis.
    void waitForAnalyses();
    // How many analyses were queued since the model was made.
    int analysesQueued() const { return m_analysesQueued.load(); }

protected:
    // Drops the queued analyses and waits for the running ones before the cache goes.
    void onClear() override;
    Row makeItemRow(const Archive::ObjectTag &tag) override;

private:
    struct Entry;
    struct Job;

    void queueAnalysis(qint32 clipId, const QUuid &resource, const QString &path);
    void analyse(const Job &job);
    void deleteCacheFiles(const QUuid &resource) const;

    std::unique_ptr<AbstractMediaClipModelProjectStrategy> m_strategy;
    QThreadPool m_pool;
    mutable std::mutex m_cacheMutex;
    mutable std::condition_variable m_analysisEnded;
    std::map<qint32, std::unique_ptr<Entry>> m_cache;
    quint64 m_nextJob = 0;
    std::atomic_int m_analysesQueued{0};
};

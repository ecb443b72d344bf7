/*
 * Runs the media library model against a real show database and real media files, with a
 * LibraryStrategy answering for the application. addClip() and setResource() commit edits; the
 * array transponder passes each commit to the model, which queues analyses on its own threads and
 * keeps their results as files under media_images. Tests wait with waitForAnalyses(), or hold the
 * threads at a Gate to look at the queue, and then compare rows, clipInfo() and cache files.
 * init() gives each test a new location, data folder and model; cleanup() must let held threads go
 * before it takes these down.
 */
#include "folderfixture.h"
#include "librarystrategy.h"
#include "media/mediaclipanalysis.h"
#include "media/mediacliplibrarymodel.h"
#include "media/videodecoder.h"
#include "media/objectfolderfiltermodel.h"
#include "model/panorama.h"
#include "platform/processorcount.h"

#include "../../../shared/mediatesthelpers.h"
#include "filetesthelpers.h"
#include "hostileimages.h"
#include "pinnedprocessors.h"

#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <set>
#include <sys/resource.h>

namespace {

QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xff);
    return bytes;
}

// Big-endian, by shifts of 24, 16, 8 and 0, so int32(3) gives 00 00 00 03. Expected payloads are
// built with this and utf16() so that they do not depend on the writer under test.
QByteArray int32(qint32 value)
{
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint32(value) >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// Holds the analyses that reach it while closed; counts every one that came.
struct Gate
{
    // Guards open, arrived and only. A test that sets one of them while the model's threads may
    // come by has to hold it.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int arrived = 0;
    // Only this clip's first analysis is held, when set; -2 once it was.
    qint32 only = -1;

    // Called on an analysis thread. With only at -1 every caller waits until the gate opens. With
    // only at 7, clip 3 passes straight through, the first call for clip 7 sets only to -2 and
    // waits, and whatever comes later passes, clip 7 included. The count goes up before any
    // waiting, so count() includes the held ones.
    void pass(qint32 clipId)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrived;
        if (only == -2 || (only >= 0 && clipId != only))
            return;
        if (only >= 0)
            only = -2;
        // The predicate covers spurious wake-ups and also a gate opened earlier, in which case
        // there is no wait at all.
        opened.wait(lock, [this] { return open; });
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return arrived;
    }
    // The flag is set under the lock, so a thread about to wait cannot miss it. It is not reset:
    // once released, a gate stays open for later analyses.
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

} // namespace

class tst_MediaClipLibraryModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void analysisWritesTheCache_data();
    void analysisWritesTheCache();
    void reopeningReadsTheCache_data();
    void reopeningReadsTheCache();
    void thumbnailIsReadWithinBounds();
    void missingFileReportsNoDetails();
    void analysesAreBounded_data();
    void analysesAreBounded();
    void analysisDecodesOnOneThread();
    void clipInfoWaitsBoundedBehindALongQueue();
    void replacedMediaWhileItsAnalysisRuns();
    void replacedMediaWhileItsAnalysisWaits();
    void unreadableClipInfoGivesAnEmptyMeta_data();
    void unreadableClipInfoGivesAnEmptyMeta();
    void replacedClipKeepsSharedFiles();
    void fullDiskLeavesNoPartialFile();
    void closingDropsQueuedJobs();
    void removedClipGetsNoRowBack();
    void failedAnalysisDoesNotStallClipInfo();
    void droppedFilesImportInOneCommand_data();
    void droppedFilesImportInOneCommand();
    void oneClipPayloadBytes();
    void folderPayloadSkipsOtherObjects();
    void untrustedPayloadDrops_data();
    void untrustedPayloadDrops();

private:
    QString media(const QString &name) const { return m_media.filePath(name); }
    // A clip of the location on a new resource whose file is path (none for an empty path).
    qint32 addClip(const QString &name, const QString &path, QUuid *resource = nullptr);
    void setResource(qint32 clipId, const QUuid &resource);
    void removeClip(qint32 clipId);
    void makeModel();
    // Every analysis that starts from now on waits at the gate until it is released (at the
    // latest when the test ends).
    Gate &holdAnalyses();
    // QUuid::toString() keeps the braces, so a file is named like {uuid}_thumbnail.png.
    QString cacheFile(const QUuid &resource, const char *suffix) const
    {
        return m_data->path() + QStringLiteral("/media_images/") + resource.toString() + QLatin1String(suffix);
    }

    // Shared by all tests of the run. A test that deletes or changes a media file must work on a
    // copy elsewhere.
    QTemporaryDir m_media;
    // Renewed by init(), so that no test finds the cache files of an earlier one.
    std::unique_ptr<QTemporaryDir> m_data;
    // Points into the strategy that m_model owns, so it is valid only as long as that model;
    // makeModel() sets it anew.
    FolderTest::LibraryStrategy *m_strategy = nullptr;
    std::unique_ptr<MediaClipLibraryModel> m_model;
    // The model's only source of clip commits here. While it is reset, the model learns of edits
    // through reload() alone.
    std::unique_ptr<Archive::ArrayTransponder> m_clips;
    // The model's start hook keeps a bare pointer to it, so it has to outlive every analysis that
    // may still call the hook.
    std::unique_ptr<Gate> m_gate;
};

// Call it before adding the clips to be held, and once per test at most: a second call would
// destroy the gate that the earlier hook points to.
Gate &tst_MediaClipLibraryModel::holdAnalyses()
{
    m_gate = std::make_unique<Gate>();
    Gate *gate = m_gate.get();
    m_model->setAnalysisStartHook([gate](qint32 clipId) { gate->pass(clipId); });
    return *gate;
}

// Runs once for all tests. Many tests take a width of 320, that of short.mp4, as the sign of a
// finished analysis; tone.wav is the audio-only case, and notes.mp4 is plain text under a media
// name, for an analysis that finds nothing.
void tst_MediaClipLibraryModel::initTestCase()
{
    QVERIFY(m_media.isValid());
    MediaTest::makeClip(media(QStringLiteral("short.mp4")), QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"),
                        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                         QStringLiteral("ultrafast")});
    MediaTest::makeClip(media(QStringLiteral("tone.wav")), QStringLiteral("sine=duration=3"));
    QFile text(media(QStringLiteral("notes.mp4")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no media here\n");
}

void tst_MediaClipLibraryModel::init()
{
    ShowTest::openLocation();
    m_data = std::make_unique<QTemporaryDir>();
    makeModel();
}

// Also called in the middle of a test to replace the model. The transponder goes first, so that no
// commit reaches a model being taken down, and is made again last, once there is a model to
// receive its signals.
void tst_MediaClipLibraryModel::makeModel()
{
    m_clips.reset();
    std::unique_ptr<FolderTest::LibraryStrategy> previous;
    if (m_model) {
        m_model->clear();
        m_model.reset();
    }
    auto strategy = std::make_unique<FolderTest::LibraryStrategy>();
    // Taken before the move, as the model owns the strategy from then on.
    m_strategy = strategy.get();
    m_strategy->folder = m_data->path();
    m_model = std::make_unique<MediaClipLibraryModel>(std::move(strategy));
    m_clips = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::MediaClip, 0);
    connect(m_clips.get(), &Archive::ArrayTransponder::arrayChanged, m_model.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_model->onMediaClipArrayChange(change); });
}

// QtTest calls this after a failed test too, so the gate may still be closed. It is released
// first, or the wait below would not end; the hook is then cleared before the gate it points to is
// destroyed. The model goes before the location, whose objects it shows.
void tst_MediaClipLibraryModel::cleanup()
{
    if (m_gate) {
        m_gate->release();
        m_model->waitForAnalyses();
        m_model->setAnalysisStartHook({});
        m_gate.reset();
    }
    m_clips.reset();
    if (m_model)
        m_model->clear();
    m_model.reset();
    ShowTest::closeLocation();
}

// An empty path gives a null resource, that is, a clip without media. Otherwise each call makes a
// new resource, so two clips on the same file still have separate cache files. The clip is filed
// in folder 0.
qint32 tst_MediaClipLibraryModel::addClip(const QString &name, const QString &path, QUuid *resource)
{
    const QUuid uuid = path.isEmpty() ? QUuid() : QUuid::createUuid();
    // Entered before the edit, because the commit makes the model ask for the path.
    if (!uuid.isNull())
        m_strategy->files.insert(uuid, path);
    if (resource)
        *resource = uuid;
    qint32 id = -1;
    ShowTest::edit([&] {
        id = FolderTest::addClip(name, 0);
        Archive::ObjectPtr<MediaClip> clip = Archive::editObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(id), 0);
        clip->setResourceUuid(uuid);
    });
    return id;
}

// The resource's file must already be in m_strategy->files if the model is to find and analyse it.
void tst_MediaClipLibraryModel::setResource(qint32 clipId, const QUuid &resource)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<MediaClip> clip =
            Archive::editObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0);
        clip->setResourceUuid(resource);
    });
}

void tst_MediaClipLibraryModel::removeClip(qint32 clipId)
{
    ShowTest::edit([&] {
        Archive::removeObject(Vesk::ShowArray::MediaClip,
                              Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0), 0);
    });
}

void tst_MediaClipLibraryModel::analysisWritesTheCache_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    // The values combine as bits: 1 for sound, 2 for pictures, hence 3 for a film with a sound
    // track.
    QTest::addColumn<int>("content");

    const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                           QStringLiteral("ultrafast")};
    QTest::newRow("90 s 1080p h264") << "long.mp4" << "testsrc2=size=1920x1080:rate=25:duration=90" << h264 << 2;
    QTest::newRow("with a sine track") << "sine.mp4" << "testsrc2=size=1920x1080:rate=25:duration=4"
                                       << (QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                       QStringLiteral("sine=duration=4")}
                                           + h264)
                                       << 3;
    // Needs no source: initTestCase() has already made this file, so the test does not generate
    // it.
    QTest::newRow("audio file") << "tone.wav" << "" << QStringList() << 1;
    // Mapping 1:a before 0:v puts the sound in stream 0. An analysis that took the first stream
    // for the video would fail here.
    QTest::newRow("audio as stream 0") << "first-audio.mp4" << "testsrc2=size=1920x1080:rate=25:duration=2"
                                       << (QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                       QStringLiteral("sine=duration=2"), QStringLiteral("-map"),
                                                       QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("0:v")}
                                           + h264)
                                       << 3;
}

// A new clip's row comes at once; its details arrive with one change over all six columns.
void tst_MediaClipLibraryModel::analysisWritesTheCache()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(int, content);

    const QString path = media(name);
    if (!QFileInfo::exists(path))
        MediaTest::makeClip(path, source, options);
    // Set up before the clip is added, so that every change to the row's data is counted, from the
    // insertion onwards.
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    QUuid resource;
    const qint32 id = addClip(name, path, &resource);
    const QModelIndex row = m_model->indexForObject(FolderTest::clipTag(id));
    QVERIFY(row.isValid());
    QCOMPARE(row.data().toString(), name);
    m_model->waitForAnalyses();
    QCOMPARE(m_model->clipInfo(id, true).duration() > 0, true);
    // Spins the event loop until the change has been delivered, since the analysis itself ran on
    // another thread.
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes[0][0].toModelIndex(), m_model->index(row.row(), 0));
    QCOMPARE(changes[0][1].toModelIndex(), m_model->index(row.row(), 5));

    const QJsonObject json = MediaClipAnalysis::readJsonFile(cacheFile(resource, "_clipinfo.json")).object();
    QCOMPARE(json.value(QStringLiteral("content")).toInt(), content);
    // ffprobe prints the stream's bit rate on the first line, in bits per second, and the file's
    // duration on the second, in seconds. Exactly these two lines are expected, and the duration
    // is turned into milliseconds.
    const QStringList probed = QString::fromUtf8(
        MediaTest::runTool(QStringLiteral("ffprobe"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                            QStringLiteral("format=duration:stream=bit_rate"), QStringLiteral("-select_streams"),
                            content == 1 ? QStringLiteral("a:0") : QStringLiteral("v:0"), QStringLiteral("-of"),
                            QStringLiteral("csv=p=0"), path})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(probed.size(), 2);
    const double probedDuration = probed[1].toDouble() * 1000.0;
    // 40 ms is one frame at 25 frames per second.
    QVERIFY2(qAbs(json.value(QStringLiteral("duration")).toDouble() - probedDuration) <= 40.0,
             qPrintable(probed.join(QLatin1Char(' '))));
    // Sound has no picture, so the picture values are zero, no thumbnail file is written and the
    // size column reads 0x0.
    if (content == 1) {
        QCOMPARE(json.value(QStringLiteral("format")).toString(), QStringLiteral("pcm_s16le"));
        for (const char *zero : {"frameRate", "bitrate", "width", "height"})
            QCOMPARE(json.value(QLatin1String(zero)).toDouble(), 0.0);
        QVERIFY(!QFileInfo::exists(cacheFile(resource, "_thumbnail.png")));
        QCOMPARE(row.data(MediaClipLibraryModel::MediaContentRole).toInt(), 1);
        QCOMPARE(m_model->index(row.row(), 1).data().toString(), QStringLiteral("0x0"));
        return;
    }
    QCOMPARE(json.value(QStringLiteral("format")).toString(), QStringLiteral("h264"));
    QCOMPARE(json.value(QStringLiteral("frameRate")).toDouble(), 25.0);
    QCOMPARE(json.value(QStringLiteral("width")).toInt(), 1920);
    QCOMPARE(json.value(QStringLiteral("height")).toInt(), 1080);
    // Stored in whole kilobits with the fraction cut off, not rounded: 1234567 bits per second
    // become 1234.
    QCOMPARE(json.value(QStringLiteral("bitrate")).toDouble(), double(qint64(probed[0].toDouble() / 1000.0)));
    QCOMPARE(QImage(cacheFile(resource, "_thumbnail.png")).size(), QSize(100, 100));
    QCOMPARE(m_model->index(row.row(), 1).data().toString(), QStringLiteral("1920x1080"));
    QCOMPARE(m_model->index(row.row(), 5).data().toString(), QStringLiteral("h264"));
    QCOMPARE(m_model->clipInfo(id, true).duration(), qint64(json.value(QStringLiteral("duration")).toDouble()));
}

void tst_MediaClipLibraryModel::reopeningReadsTheCache_data()
{
    QTest::addColumn<QString>("removed");
    QTest::newRow("thumbnail gone") << "_thumbnail.png";
    QTest::newRow("clip info gone") << "_clipinfo.json";
}

void tst_MediaClipLibraryModel::reopeningReadsTheCache()
{
    QFETCH(QString, removed);
    QUuid first;
    QUuid second;
    const qint32 a = addClip(QStringLiteral("a"), media(QStringLiteral("short.mp4")), &first);
    addClip(QStringLiteral("b"), media(QStringLiteral("short.mp4")), &second);
    m_model->waitForAnalyses();
    QCOMPARE(m_model->analysesQueued(), 2);

    m_model->clear();
    m_model->reload();
    // analysesQueued() is a running total that clear() does not reset. Still 2 after the reload
    // means that both clips were served from the cache.
    QCOMPARE(m_model->analysesQueued(), 2);
    // Asked without waiting, so the width can only have come from the cached file.
    QCOMPARE(m_model->clipInfo(a, false).meta.width, 320);

    QVERIFY(QFile::remove(cacheFile(second, removed.toLatin1().constData())));
    m_model->clear();
    m_model->reload();
    // The two cache files count as a pair: with either one gone, the clip is analysed again. Clip
    // a still has both, so the total rises by one only.
    QCOMPARE(m_model->analysesQueued(), 3);
    m_model->waitForAnalyses();
    QVERIFY(QFileInfo::exists(cacheFile(second, "_thumbnail.png")));
    QVERIFY(QFileInfo::exists(cacheFile(second, "_clipinfo.json")));
}

// Its cache files stay, yet the clip shows its name alone and reports nothing.
void tst_MediaClipLibraryModel::missingFileReportsNoDetails()
{
    // A copy, because the test deletes it and other tests still need short.mp4.
    const QString path = m_data->filePath(QStringLiteral("going.mp4"));
    QVERIFY(QFile::copy(media(QStringLiteral("short.mp4")), path));
    QUuid resource;
    const qint32 id = addClip(QStringLiteral("going"), path, &resource);
    m_model->waitForAnalyses();
    QCOMPARE(m_model->clipInfo(id, true).meta.width, 320);
    QVERIFY(QFile::remove(path));

    m_model->clear();
    m_model->reload();
    QVERIFY(QFileInfo::exists(cacheFile(resource, "_clipinfo.json")));
    const QModelIndex row = m_model->indexForObject(FolderTest::clipTag(id));
    QVERIFY(row.data(MediaClipLibraryModel::MediaMissingRole).toBool());
    for (int column = 1; column < MediaClipLibraryModel::ColumnCount; ++column)
        QCOMPARE(m_model->index(row.row(), column).data().toString(), QStringLiteral("going"));
    QVERIFY(!row.data(MediaClipLibraryModel::MediaContentRole).isValid());
    QVERIFY(m_model->clipInfo(id, true).meta.isEmpty());
    QVERIFY(m_model->clipInfo(id, false).meta.isEmpty());
    // The one analysis is that of the first opening; a clip whose file is gone is not queued on
    // reload.
    QCOMPARE(m_model->analysesQueued(), 1);
}

void tst_MediaClipLibraryModel::analysesAreBounded_data()
{
    QTest::addColumn<int>("pinned");
    QTest::addColumn<int>("limit");
    // Half the usable processors, but at least one: six give 3, one gives max(1, 0) = 1. A pinned
    // value of 0 means no pinning.
    QTest::newRow("the processors the program may use") << 0 << qMax(1, Platform::usableProcessors() / 2);
    // A model made while pinned, as taskset pins the program.
    QTest::newRow("pinned to one processor") << 1 << 1;
    QTest::newRow("pinned to four processors") << 4 << 2;
    QTest::newRow("pinned to six processors") << 6 << 3;
}

// With every analysis thread held, the rest wait in the model's queue.
void tst_MediaClipLibraryModel::analysesAreBounded()
{
    QFETCH(int, pinned);
    QFETCH(int, limit);
    // The pin object lives for this block only, around the making of the new model. The limit is
    // compared after the block, so it has to be settled when the model is made.
    if (pinned > 0) {
        PinnedProcessors pin(pinned);
        if (!pin.isPinned())
            QSKIP("the test may run on fewer processors than the row pins");
        makeModel();
    }
    QCOMPARE(m_model->analysisLimit(), limit);
    Gate &gate = holdAnalyses();
    QList<qint32> ids;
    // Three more than can run at once: with a limit of 2, five clips leave two at the gate and
    // three in the queue.
    for (int i = 0; i < limit + 3; ++i)
        ids << addClip(QStringLiteral("c%1").arg(i), media(QStringLiteral("short.mp4")));
    // No thread beyond the bound is even asked for.
    QCOMPARE(m_model->analysisRunners(), limit);
    // The runners are counted at once, but their threads reach the gate in their own time, hence
    // the polling.
    QTRY_COMPARE(gate.count(), limit);
    QCOMPARE(m_model->analysesWaiting(), 3);
    QCOMPARE(m_model->analysisRunners(), limit);
    gate.release();
    m_model->waitForAnalyses();
    QCOMPARE(gate.count(), limit + 3);
    QCOMPARE(m_model->analysesWaiting(), 0);
    for (const qint32 id : ids)
        QCOMPARE(m_model->clipInfo(id, false).meta.width, 320);
}

// One thread, and the shortcuts it takes on the way to the middle frame do not change which
// frame the thumbnail shows: the hue turns a full circle each second, a step a frame.
void tst_MediaClipLibraryModel::analysisDecodesOnOneThread()
{
    const QString path = media(QStringLiteral("threads.mp4"));
    // Up to three B-frames in a row make the decoding order differ from the display order, which
    // is where a shortcut to the middle could land on a neighbouring frame.
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=3,hue=H=2*PI*t"),
                        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                         QStringLiteral("veryfast"), QStringLiteral("-bf"), QStringLiteral("3")});
    const MediaClipAnalysis::Result result = MediaClipAnalysis::analyse(path, QUuid::createUuid(), m_data->path());
    QCOMPARE(result.meta.width, 1920);
    QCOMPARE(result.decoderThreads, 1);
    const QImage thumbnail = QImage(result.thumbnailPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(thumbnail.size(), QSize(100, 100));

    // Mean difference per colour channel between the thumbnail and the frame decoded exactly at
    // position: 100 x 100 pixels with 3 channels make the 30000. Stays at -1 if the file cannot be
    // opened or no frame is delivered.
    const auto difference = [&](qint64 position) {
        VideoDecoder exact;
        double total = -1;
        if (!exact.open(path))
            return total;
        exact.decodeFrame(position, QSize(100, 100), [&](qint64, const Image &image) {
            // Wraps the decoder's pixels without copying them, so it may be used inside this
            // callback only.
            const QImage frame(image.data(), image.width(), image.height(), image.stride(), QImage::Format_RGB32);
            total = 0;
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 100; ++x) {
                    const QRgb a = frame.pixel(x, y);
                    const QRgb b = thumbnail.pixel(x, y);
                    total += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
                }
            }
            total /= 30000.0;
        });
        return total;
    };
    // For a duration of 3000 ms this compares the frames at 1500 and 1540 ms. The thumbnail need
    // not match exactly, as it may have been scaled another way, but it must be less than half as
    // far from the middle frame as from the next one.
    const double same = difference(result.meta.duration / 2);
    const double next = difference(result.meta.duration / 2 + 40);
    QVERIFY2(same >= 0 && same < next / 2, qPrintable(QStringLiteral("%1 %2").arg(same).arg(next)));
}

// A caller behind a held queue gets what is known: the path, and no details yet.
void tst_MediaClipLibraryModel::clipInfoWaitsBoundedBehindALongQueue()
{
    Gate &gate = holdAnalyses();
    const int limit = m_model->analysisLimit();
    for (int i = 0; i < limit; ++i)
        addClip(QStringLiteral("held%1").arg(i), media(QStringLiteral("short.mp4")));
    const qint32 last = addClip(QStringLiteral("last"), media(QStringLiteral("short.mp4")));
    QTRY_COMPARE(gate.count(), limit);
    QCOMPARE(m_model->analysesWaiting(), 1);

    // Asked on a second thread because the call blocks; this thread has to stay free to time it
    // and to open the gate.
    std::future<MediaClipInfo> asked = std::async(std::launch::async, [&] { return m_model->clipInfo(last, true); });
    // A guard only: the wait is about two seconds.
    const bool answered = asked.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Opened before the answer is collected or checked. If clipInfo() did wait for the queue,
    // get() would otherwise never return, so the verdict is kept in answered and tested
    // afterwards.
    gate.release();
    const MediaClipInfo info = asked.get();
    QVERIFY2(answered, "clipInfo waited for the held queue");
    QVERIFY(info.meta.isEmpty());
    QCOMPARE(info.path, media(QStringLiteral("short.mp4")));
    QVERIFY(info.exists);
    m_model->waitForAnalyses();
    QCOMPARE(m_model->clipInfo(last, true).meta.width, 320);
}

// The old analysis ends after the new one: the clip keeps the new details, and the old
// resource's files, written after its clip left it, are removed.
void tst_MediaClipLibraryModel::replacedMediaWhileItsAnalysisRuns()
{
    Gate &gate = holdAnalyses();
    // Starts without media, so that its id is known and can be given to the gate before its first
    // analysis.
    const qint32 id = addClip(QStringLiteral("a"), QString());
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.only = id;
    }
    const QUuid old = QUuid::createUuid();
    m_strategy->files.insert(old, media(QStringLiteral("short.mp4")));
    setResource(id, old);
    // From here the analysis of the old media is held at the gate, before it has written anything.
    QTRY_COMPARE(gate.count(), 1);

    const QUuid next = QUuid::createUuid();
    m_strategy->files.insert(next, media(QStringLiteral("tone.wav")));
    setResource(id, next);
    // With a single analysis thread the new media waits behind the held one, so its details can
    // come early only when the limit is higher.
    if (m_model->analysisLimit() > 1)
        QTRY_COMPARE(m_model->clipInfo(id, false).meta.content, 1u);
    gate.release();
    m_model->waitForAnalyses();
    QTRY_VERIFY(!QFileInfo::exists(cacheFile(old, "_clipinfo.json")));
    QVERIFY(!QFileInfo::exists(cacheFile(old, "_thumbnail.png")));
    QCOMPARE(m_model->clipInfo(id, true).meta.content, 1u);
    QCOMPARE(m_model->clipInfo(id, true).meta.format, QStringLiteral("pcm_s16le"));
    QVERIFY(QFileInfo::exists(cacheFile(next, "_clipinfo.json")));
}

// Media replaced while its analysis still waits in the queue: only the new media is analysed.
void tst_MediaClipLibraryModel::replacedMediaWhileItsAnalysisWaits()
{
    Gate &gate = holdAnalyses();
    std::mutex seenMutex;
    QList<qint32> seen;
    // Replaces the hook set by holdAnalyses(), yet still sends each analysis through the same
    // gate. Several threads append to the list, hence its own mutex.
    m_model->setAnalysisStartHook([&gate, &seenMutex, &seen](qint32 clipId) {
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            seen << clipId;
        }
        gate.pass(clipId);
    });
    // Every analysis thread held.
    const int limit = m_model->analysisLimit();
    for (int i = 0; i < limit; ++i)
        addClip(QStringLiteral("busy%1").arg(i), media(QStringLiteral("short.mp4")));
    QTRY_COMPARE(gate.count(), limit);
    QUuid old;
    const qint32 id = addClip(QStringLiteral("a"), media(QStringLiteral("short.mp4")), &old);
    QCOMPARE(m_model->analysesWaiting(), 1);
    const QUuid next = QUuid::createUuid();
    m_strategy->files.insert(next, media(QStringLiteral("tone.wav")));
    setResource(id, next);
    gate.release();
    m_model->waitForAnalyses();
    // The hook refers to local variables, so it is removed before they go. After that no thread
    // touches seen, and it can be read without the lock.
    m_model->setAnalysisStartHook({});
    QCOMPARE(seen.count(id), 1);
    QVERIFY(!QFileInfo::exists(cacheFile(old, "_clipinfo.json")));
    QCOMPARE(m_model->clipInfo(id, true).meta.format, QStringLiteral("pcm_s16le"));
}

// A thumbnail file replaced in the cache folder is read within the bounded reader's limits: a few
// bytes that claim gigabytes give the clip's state icon instead.
void tst_MediaClipLibraryModel::thumbnailIsReadWithinBounds()
{
    QUuid resource;
    const qint32 id = addClip(QStringLiteral("a"), media(QStringLiteral("short.mp4")), &resource);
    m_model->waitForAnalyses();
    const QString thumbnail = cacheFile(resource, "_thumbnail.png");
    const QSize size = QImage(thumbnail).size();
    QVERIFY(!size.isEmpty());
    // Clears and reloads the model each time, so that the icon is built from the file as it is now
    // and not from one already loaded.
    const auto iconSizes = [&] {
        m_model->clear();
        m_model->reload();
        return m_model->indexForObject(FolderTest::clipTag(id)).data(Qt::DecorationRole).value<QIcon>().availableSizes();
    };
    QCOMPARE(iconSizes(), QList<QSize>{size});
    // At four bytes a pixel, 32768 x 8000 would take 1,048,576,000 bytes once decoded.
    FileTest::writeFile(thumbnail, HostileImages::bareGif(QSize(32768, 8000), QSize(1, 1)));
    // The state icon: none of the file's claimed size (where the icon files are found, 32 x 32).
    for (const QSize &shown : iconSizes())
        QCOMPARE(shown, QSize(32, 32));
    // The replaced file still counts as present, so the reload does not queue a second analysis.
    QCOMPARE(m_model->analysesQueued(), 1);
}

void tst_MediaClipLibraryModel::unreadableClipInfoGivesAnEmptyMeta_data()
{
    QTest::addColumn<QByteArray>("content");
    QJsonObject good = MediaClipAnalysis::clipMetaToJson(MediaClipMeta{QStringLiteral("h264"), 25, 1000, 100, 64, 48, 2})
                           .object();
    QTest::newRow("object") << QJsonDocument(good).toJson();
    QTest::newRow("array") << QByteArray("[1, 2, 3]");
    // Cuts the closing brace and line end, adds a member of 70000 characters and closes the object
    // again. The result is valid JSON, so only its size, above 65536 bytes, can be the reason to
    // refuse it.
    QTest::newRow("over 64 KB") << (QJsonDocument(good).toJson().chopped(2) + ", \"pad\": \""
                                    + QByteArray(70000, 'x') + "\"}");
    QTest::newRow("not JSON") << QByteArray("{\"format\": ");
}

void tst_MediaClipLibraryModel::unreadableClipInfoGivesAnEmptyMeta()
{
    QFETCH(QByteArray, content);
    const QString path = m_data->filePath(QStringLiteral("info.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const MediaClipMeta meta = MediaClipAnalysis::readClipMeta(MediaClipAnalysis::readJsonFile(path));
    // The first row alone is expected to give details.
    QCOMPARE(meta.isEmpty(), QByteArray(QTest::currentDataTag()) != "object");
    if (!meta.isEmpty())
        QCOMPARE(meta.width, 64);
}

void tst_MediaClipLibraryModel::replacedClipKeepsSharedFiles()
{
    QUuid shared;
    const qint32 a = addClip(QStringLiteral("a"), media(QStringLiteral("short.mp4")), &shared);
    QUuid own;
    const qint32 b = addClip(QStringLiteral("b"), media(QStringLiteral("short.mp4")), &own);
    m_model->waitForAnalyses();
    QVERIFY(QFileInfo::exists(cacheFile(shared, "_clipinfo.json")));

    // Another clip still uses the first resource; nothing uses the second.
    m_strategy->used.insert(shared);
    const QUuid next = QUuid::createUuid();
    m_strategy->files.insert(next, media(QStringLiteral("tone.wav")));
    // Both clips move to the same new resource. The checks follow the commits directly, without
    // waiting, so the old files must be removed while the change is being handled.
    setResource(a, next);
    setResource(b, next);
    QVERIFY(QFileInfo::exists(cacheFile(shared, "_clipinfo.json")));
    QVERIFY(QFileInfo::exists(cacheFile(shared, "_thumbnail.png")));
    QVERIFY(!QFileInfo::exists(cacheFile(own, "_clipinfo.json")));
    QVERIFY(!QFileInfo::exists(cacheFile(own, "_thumbnail.png")));
    QCOMPARE(m_model->clipInfo(b, true).meta.content, 1u);
}

// A cache write that runs out of room leaves neither file, so the next opening analyses again.
void tst_MediaClipLibraryModel::fullDiskLeavesNoPartialFile()
{
    const QUuid resource = QUuid::createUuid();
    // In this process, as the thread sanitizer cannot follow the decoder's threads into a forked
    // child; nothing else writes meanwhile.
    struct rlimit previous;
    // RLIMIT_FSIZE caps the size of any file this process writes. Going past it raises SIGXFSZ,
    // which would end the process by default; with the signal ignored, the write just fails with
    // an error, much as on a full disk.
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = previous;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    limit.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto result = MediaClipAnalysis::analyse(media(QStringLiteral("short.mp4")), resource, m_data->path());
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Limit and signal are put back before the first check of the result, as a failing check
    // leaves the function at once.
    std::signal(SIGXFSZ, previousSignal);
    // The analysis itself succeeds; the empty thumbnail path tells that its files could not be
    // kept.
    QCOMPARE(result.meta.width, 320);
    QVERIFY(result.thumbnailPath.isEmpty());
    // Hidden files are listed as well, so a temporary file left behind would show.
    QCOMPARE(QDir(m_data->path() + QStringLiteral("/media_images")).entryList(QDir::Files | QDir::Hidden),
             QStringList());

    m_strategy->files.insert(resource, media(QStringLiteral("short.mp4")));
    qint32 id = -1;
    ShowTest::edit([&] {
        id = FolderTest::addClip(QStringLiteral("x"), 0);
    });
    // Without the transponder the model does not hear of the new resource. The reload has to
    // notice by itself that the cache files are missing.
    m_clips.reset();
    setResource(id, resource);
    m_model->clear();
    m_model->reload();
    QCOMPARE(m_model->analysesQueued(), 1);
    QCOMPARE(m_model->clipInfo(id, true).meta.width, 320);
}

// Queued jobs are dropped, running ones finish before the cache goes; none writes afterwards.
void tst_MediaClipLibraryModel::closingDropsQueuedJobs()
{
    for (int i = 0; i < 20; ++i)
        addClip(QStringLiteral("c%1").arg(i), media(QStringLiteral("short.mp4")));
    // Counts every job ever queued, whether it is running, done or still waiting.
    QCOMPARE(m_model->analysesQueued(), 20);
    m_model->clear();
    QCOMPARE(m_model->rowCount(), 0);
    const QDir cache(m_data->path() + QStringLiteral("/media_images"));
    // Listed after clear() has returned. The same list after the wait below shows that no job
    // wrote later.
    const QStringList written = cache.entryList(QDir::Files);
    // The next location's folder.
    QTemporaryDir next;
    // A job that asked for the folder only when writing would now put its files here, which the
    // last check would reveal.
    m_strategy->folder = next.path();
    m_model->waitForAnalyses();
    QCOMPARE(cache.entryList(QDir::Files), written);
    QVERIFY(!QFileInfo::exists(next.path() + QStringLiteral("/media_images")));
}

void tst_MediaClipLibraryModel::removedClipGetsNoRowBack()
{
    const int rows = m_model->rowCount();
    const qint32 id = addClip(QStringLiteral("gone"), media(QStringLiteral("short.mp4")));
    QCOMPARE(m_model->rowCount(), rows + 1);
    removeClip(id);
    QCOMPARE(m_model->rowCount(), rows);
    m_model->waitForAnalyses();
    // Delivers results still queued for this thread; one for the removed clip must not bring its
    // row back.
    QCoreApplication::processEvents();
    QCOMPARE(m_model->rowCount(), rows);
    QVERIFY(!m_model->indexForObject(FolderTest::clipTag(id)).isValid());
    QCOMPARE(m_model->clipInfo(id, true).duration(), qint64(0));
}

void tst_MediaClipLibraryModel::failedAnalysisDoesNotStallClipInfo()
{
    const qint32 id = addClip(QStringLiteral("bad"), media(QStringLiteral("notes.mp4")));
    m_model->waitForAnalyses();
    // The job ended without details: waiting has nothing to wait for.
    QVERIFY(m_model->clipInfo(id, true).meta.isEmpty());
    QVERIFY(!m_model->clipInfo(id, true).path.isEmpty());
    const QModelIndex row = m_model->indexForObject(FolderTest::clipTag(id));
    // Without details, the other columns show the clip's name.
    QCOMPARE(m_model->index(row.row(), 3).data().toString(), QStringLiteral("bad"));
    QVERIFY(!row.data(MediaClipLibraryModel::MediaContentRole).isValid());
}

void tst_MediaClipLibraryModel::droppedFilesImportInOneCommand_data()
{
    QTest::addColumn<QByteArray>("uris");
    QTest::addColumn<int>("imported");

    QTest::newRow("three local files and a web URL")
        << QByteArray("file:///m/a.mov\r\nfile:///m/b.mp4\r\nhttps://example.org/c.mp4\r\nfile:///m/d%20e.wav\r\n") << 3;
    QTest::newRow("web URLs only") << QByteArray("https://example.org/c.mp4\r\nftp://example.org/d.mp4\r\n") << 0;
    // file:notes.mp4 and file:../m/b.mp4 name no absolute path, so they are left out while the
    // three absolute files around them are still imported.
    QTest::newRow("relative file URLs among them")
        << QByteArray("file:///m/a.mov\r\nfile:notes.mp4\r\nfile:../m/b.mp4\r\nfile:///m/b.mp4\r\nfile:///m/d%20e.wav\r\n") << 3;
    QTest::newRow("relative file URLs only") << QByteArray("file:notes.mp4\r\nfile:./a.mov\r\n") << 0;
}

void tst_MediaClipLibraryModel::droppedFilesImportInOneCommand()
{
    QFETCH(QByteArray, uris);
    QFETCH(int, imported);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uris);
    QCOMPARE(m_model->dropOnFolder(&data, 0, 2, Qt::CopyAction), imported > 0);
    // One call to importFiles() takes all the paths together. With no usable path the drop is
    // refused and nothing is called.
    QCOMPARE(m_strategy->imports.size(), imported > 0 ? 1 : 0);
    if (imported)
        QCOMPARE(m_strategy->imports[0], (QStringList{"/m/a.mov", "/m/b.mp4", "/m/d e.wav"}));
}

void tst_MediaClipLibraryModel::oneClipPayloadBytes()
{
    const qint32 id = addClip(QStringLiteral("A"), QString());
    std::unique_ptr<QMimeData> data(m_model->mimeData({m_model->indexForObject(FolderTest::clipTag(id))}));
    QVERIFY(data);
    // The clip has no file, and its path is written with length 0, not with the ffffffff that
    // marks the null root name.
    const QByteArray expected = QByteArray::fromHex("0005") + m_strategy->generation.toRfc4122()
                                + QByteArray::fromHex("ffffffff" "ffffffff" "00000000" "00000001") + int32(2)
                                + utf16(QStringLiteral("A")) + int32(0) + int32(id);
    QCOMPARE(data->data(MediaClipFolderPayload::MimeType).toHex(), expected.toHex());
    // Dragging a single clip adds this second format: the number 3 followed by the clip's id.
    QCOMPARE(data->data(MediaClipFolderPayload::PresetTypeMimeType).toHex(), (int32(3) + int32(id)).toHex());

    MediaClipFolderPayload payload;
    QVERIFY(payload.read(data->data(MediaClipFolderPayload::MimeType)));
    QCOMPARE(payload.generation, m_strategy->generation);
    QCOMPARE(payload.root.clips.size(), size_t(1));
    QCOMPARE(payload.root.clips[0].name, QStringLiteral("A"));

    // Needs STRELL_SOURCE_DIR to point at the source tree. The stored sample must stay readable,
    // so a change of the format has to renew it too.
    const QString seeds = QString::fromLocal8Bit(qgetenv("STRELL_SOURCE_DIR")) + QStringLiteral("/fuzz/corpus/mediaclipfolders/");
    QFile seed(seeds + QStringLiteral("model-one-clip"));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QVERIFY(MediaClipFolderPayload().read(seed.readAll()));
}

void tst_MediaClipLibraryModel::folderPayloadSkipsOtherObjects()
{
    qint32 folder = -1;
    ShowTest::edit([&] {
        folder = FolderTest::addFolder(QStringLiteral("F"), 0);
        FolderTest::addFolder(QStringLiteral("Sub"), folder);
        const qint32 panorama = qint32(ShowTest::add(Vesk::ShowArray::Panorama, new Vesk::Panorama));
        FolderTest::editFolder(folder)->insertObject(
            Archive::ObjectTag(0, Vesk::ShowArray::Panorama, Archive::ObjectId(panorama)), quint32(-1));
    });
    // The transponder watches the clip array only, so the model sees edits of folders after a
    // reload.
    m_model->clear();
    m_model->reload();
    std::unique_ptr<QMimeData> data(m_model->mimeData({m_model->indexForFolder(folder)}));
    QVERIFY(!data->hasFormat(MediaClipFolderPayload::PresetTypeMimeType));
    MediaClipFolderPayload payload;
    QVERIFY(payload.read(data->data(MediaClipFolderPayload::MimeType)));
    // The dragged folder is not the root of the payload but the first child of an unnamed root.
    // Its sub-folder comes along, while the panorama filed in it is left out of the clips.
    QCOMPARE(payload.root.folders.size(), size_t(1));
    QCOMPARE(payload.root.folders[0].name, QStringLiteral("F"));
    QCOMPARE(payload.root.folders[0].folders.size(), size_t(1));
    QCOMPARE(payload.root.folders[0].clips.size(), size_t(0));
}

void tst_MediaClipLibraryModel::untrustedPayloadDrops_data()
{
    // A move is accepted only with the program's own generation and a known clip id, as it acts on
    // clips already here. A paste depends on the file alone: a foreign generation and an unknown
    // id do no harm, but a missing file does. A link is refused even when all else fits.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("ownGeneration");
    QTest::addColumn<bool>("knownClip");
    QTest::addColumn<bool>("existingFile");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("move of this program's payload") << int(Qt::MoveAction) << true << true << true << true;
    QTest::newRow("move under another generation") << int(Qt::MoveAction) << false << true << true << false;
    QTest::newRow("move naming an unknown clip") << int(Qt::MoveAction) << true << false << true << false;
    QTest::newRow("paste of an existing file") << int(Qt::CopyAction) << false << false << true << true;
    QTest::newRow("paste of a missing file") << int(Qt::CopyAction) << true << true << false << false;
    QTest::newRow("link action") << int(Qt::LinkAction) << true << true << true << false;
}

void tst_MediaClipLibraryModel::untrustedPayloadDrops()
{
    QFETCH(int, action);
    QFETCH(bool, ownGeneration);
    QFETCH(bool, knownClip);
    QFETCH(bool, existingFile);
    QFETCH(bool, accepted);

    const qint32 id = addClip(QStringLiteral("A"), QString());
    MediaClipFolderPayload payload;
    payload.generation = ownGeneration ? m_strategy->generation : QUuid::createUuid();
    // In this new location id + 100 belongs to no clip, and none.mp4 is never created.
    payload.root.clips.push_back(MediaClipRecord{
        QStringLiteral("A"), existingFile ? media(QStringLiteral("short.mp4")) : media(QStringLiteral("none.mp4")),
        knownClip ? id : id + 100});
    QMimeData data;
    data.setData(MediaClipFolderPayload::MimeType, payload.write());
    QCOMPARE(m_model->dropOnFolder(&data, 0, -1, Qt::DropAction(action)), accepted);
    // The strategy accepts whatever reaches it, so a refusal must come from the model, before
    // either command is called.
    QCOMPARE(m_strategy->pastes + m_strategy->moves, accepted ? 1 : 0);
}

QTEST_MAIN(tst_MediaClipLibraryModel)
#include "tst_mediacliplibrarymodel.moc"

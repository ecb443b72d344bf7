/*
 * Runs MediaPreview's decoding thread over clips made on the spot and checks which positions reach
 * the frame callback and how long the clock was told to sleep. A test builds a Rig, opens a clip
 * with the recorder's callback, waits until a given number of frames has come and only then gives
 * the next command; that wait fixes the order between the test thread and the preview thread. The
 * recorded list is mostly compared after stop(), when no more frames can be added. The clips run
 * at 25 frames per second, so frames lie 40 ms apart and positions can be compared exactly.
 */
#include "media/mediapreview.h"

#include "../../../shared/mediatesthelpers.h"
#include "previewtesthelpers.h"

#include <QFile>
#include <atomic>
#include <QTemporaryDir>
#include <QtTest>

using PreviewTest::FrameRecorder;
using PreviewTest::SteppedClock;

namespace {

// The frame of the open is shown again by the first playing pass, unless play() came while that
// first pass was still running; either is right, so the repeat is folded away.
QVector<qint64> played(QVector<qint64> positions)
{
    // {0, 0, 40, 80} becomes {0, 40, 80}. Only the first two entries are looked at, so a frame
    // repeated later still fails the comparison.
    if (positions.size() > 1 && positions.at(0) == 0 && positions.at(1) == 0)
        positions.removeAt(1);
    return positions;
}

} // namespace

class tst_MediaPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstFrameAtOpenThenNothingUntilSeek();
    void playingSteps_data();
    void playingSteps();
    void seekWhilePausedStaysPaused();
    void seekBackwardPastStartGivesZero();
    void endIsReportedOnceThenWaits();
    void keepAspect_data();
    void keepAspect();
    void stopWhilePausedAndTwice();
    void stopFromTheCallbackOnlyAsks();
    void unopenableClipRunsNoThread();
    void clipCutShortEndsUndecodable();

private:
    // A preview on a clock the test holds.
    struct Rig
    {
        // Holds what the callback received. It is filled from the preview thread and read by the
        // test.
        FrameRecorder recorder;
        // Owned by the preview, so it is valid only as long as the preview is.
        SteppedClock *clock = nullptr;
        std::unique_ptr<MediaPreview> preview;
        Rig()
        {
            auto stepped = std::make_unique<SteppedClock>();
            // Taken before the move, which leaves stepped empty.
            clock = stepped.get();
            preview = std::make_unique<MediaPreview>(std::move(stepped));
        }
        // The preview goes first, while the recorder its callback writes to still exists. A failed
        // QVERIFY returns from the middle of a test, so the preview may still be open here.
        ~Rig() { preview.reset(); }
    };

    QString m_clip10s;
    QString m_clip1s;
    // Shared by the tests, and deleted with its clips when the test object goes.
    QTemporaryDir m_dir;
};

void tst_MediaPreview::initTestCase()
{
    // When this fails, QtTest runs none of the test functions, so they can rely on the clips'
    // paths.
    QVERIFY(m_dir.isValid());
    const QStringList ffv1{QStringLiteral("-c:v"), QStringLiteral("ffv1")};
    m_clip10s = m_dir.filePath(QStringLiteral("ten.mkv"));
    // 250 frames, at 0, 40, ... 9960 ms. The one-second clip below has 25, the last at 960 ms.
    MediaTest::makeClip(m_clip10s, QStringLiteral("testsrc2=size=320x180:rate=25:duration=10"), ffv1);
    m_clip1s = m_dir.filePath(QStringLiteral("one.mkv"));
    MediaTest::makeClip(m_clip1s, QStringLiteral("testsrc2=size=320x180:rate=25:duration=1"), ffv1);
}

void tst_MediaPreview::firstFrameAtOpenThenNothingUntilSeek()
{
    Rig rig;
    QVERIFY(rig.preview->open(m_clip10s, rig.recorder.callback()));
    QCOMPARE(rig.preview->duration(), qint64(10000));
    QVERIFY(rig.preview->isPaused());
    // This frame comes without play(): opening alone shows the start of the clip.
    QVERIFY(rig.recorder.waitFor(1));
    // A preview is a few hundred pixels wide: its codec needs no more threads.
    QCOMPARE(rig.preview->threadCount(), MediaPreview::DecoderThreads);
    // Were the thread running on, frames at 40, 80, ... would come before the sought one.
    rig.preview->seek(3000);
    QVERIFY(rig.recorder.waitFor(2));
    rig.preview->stop();
    QCOMPARE(rig.recorder.positions(), (QVector<qint64>{0, 3000}));
    QVERIFY(!rig.recorder.frames().front().null);
    // A paused preview waits for a command, not for the clock, so no sleep is recorded.
    QVERIFY(rig.clock->sleeps().isEmpty());
}

void tst_MediaPreview::playingSteps_data()
{
    // Milliseconds by which the callback moves the clock on for each frame, in place of real
    // decoding time.
    QTest::addColumn<qint64>("decodeCost");
    QTest::addColumn<QVector<qint64>>("positions");
    QTest::addColumn<QVector<qint64>>("sleeps");

    // A frame lasts 40 ms and 10 are used up, so 30 are left to sleep. Four frames have three
    // gaps, hence three sleeps. In the second row 100 ms have gone before the next frame is
    // chosen, so it is already due and nothing is slept.
    QTest::newRow("decoding faster than a frame") << qint64(10) << QVector<qint64>{0, 40, 80, 120}
                                                << QVector<qint64>{30, 30, 30};
    // Positions 100, 200 and 300 ms show the frames that cover them, of 80, 200 and 280 ms.
    QTest::newRow("a step of 100 ms") << qint64(100) << QVector<qint64>{0, 80, 200, 280} << QVector<qint64>{};
}

void tst_MediaPreview::playingSteps()
{
    QFETCH(qint64, decodeCost);
    QFETCH(QVector<qint64>, positions);
    QFETCH(QVector<qint64>, sleeps);

    Rig rig;
    MediaPreview *preview = rig.preview.get();
    SteppedClock *clock = rig.clock;
    // Written on the preview thread and read in the wait loop below, hence atomic.
    std::atomic_bool lastSeen{false};
    // Read on the preview thread: a copy of its own, never the shared vector (last() detaches).
    const qint64 lastPosition = positions.constLast();
    // Set before open(), because the first frame may call it as soon as the clip is open.
    rig.recorder.onFrame = [&, lastPosition](const PreviewTest::Frame &frame, int) {
        clock->advance(decodeCost);
        // pause() only stores a flag, so the callback may call it.
        if (frame.position == lastPosition) {
            preview->pause();
            lastSeen = true;
        }
    };
    QVERIFY(preview->open(m_clip10s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    preview->play();
    QVERIFY(rig.recorder.waitFor(positions.size()));
    // A repeated first frame uses up one of the frames waited for: with {0, 0, 40, 80} four have
    // come, but 120 is still due. So the wait goes on, one frame at a time, until the callback has
    // seen the last position.
    while (!lastSeen)
        QVERIFY(rig.recorder.waitFor(int(rig.recorder.frames().size()) + 1));
    // Paused by the last callback: the next frame is the sought one.
    const int count = int(rig.recorder.frames().size());
    preview->seek(7000);
    QVERIFY(rig.recorder.waitFor(count + 1));
    preview->stop();
    QCOMPARE(played(rig.recorder.positions()), positions + QVector<qint64>{7000});
    // The list is complete, so the sought frame must have come without a sleep of its own.
    QCOMPARE(clock->sleeps(), sleeps);
}

void tst_MediaPreview::seekWhilePausedStaysPaused()
{
    Rig rig;
    QVERIFY(rig.preview->open(m_clip10s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    rig.preview->seek(5000);
    // Each seek is waited for before the next is given, so that both sought frames are seen.
    QVERIFY(rig.recorder.waitFor(2));
    QVERIFY(rig.preview->isPaused());
    // Counts from where the last seek went: 5000 + 2000 = 7000.
    rig.preview->seekForward(2000);
    QVERIFY(rig.recorder.waitFor(3));
    rig.preview->stop();
    QCOMPARE(rig.recorder.positions(), (QVector<qint64>{0, 5000, 7000}));
    QVERIFY(!rig.recorder.frames().at(1).null);
    QVERIFY(rig.clock->sleeps().isEmpty());
}

void tst_MediaPreview::seekBackwardPastStartGivesZero()
{
    Rig rig;
    QVERIFY(rig.preview->open(m_clip10s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    rig.preview->seek(1000);
    QVERIFY(rig.recorder.waitFor(2));
    // 1000 - 5000 would be -4000; the position is held at 0 and the first frame is shown once
    // more.
    rig.preview->seekBackward(5000);
    QVERIFY(rig.recorder.waitFor(3));
    rig.preview->stop();
    QCOMPARE(rig.recorder.positions(), (QVector<qint64>{0, 1000, 0}));
}

void tst_MediaPreview::endIsReportedOnceThenWaits()
{
    Rig rig;
    QVERIFY(rig.preview->open(m_clip1s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    rig.preview->play();
    QVERIFY(rig.recorder.waitForEnd());
    // The preview must have paused itself by the time the end is reported.
    QVERIFY(rig.preview->isPaused());
    // The end mark is recorded like a frame, so it is included in this count and sits at index
    // atEnd - 1.
    const int atEnd = int(rig.recorder.frames().size());
    // A thread that went on would report the end again before the sought frame.
    rig.preview->seek(400);
    QVERIFY(rig.recorder.waitFor(atEnd + 1));
    rig.preview->stop();

    QVector<qint64> expected;
    // 0 to 960, the 25 frames of the clip; then the end mark once, then the sought frame.
    for (qint64 position = 0; position < 1000; position += 40)
        expected.append(position);
    expected << MediaPreview::EndOfClip << 400;
    QCOMPARE(played(rig.recorder.positions()), expected);
    // The end mark carries no picture, while the frame before it, at 960 ms, does.
    QVERIFY(rig.recorder.frames().at(atEnd - 1).null);
    QVERIFY(!rig.recorder.frames().at(atEnd - 2).null);
}

void tst_MediaPreview::keepAspect_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("keepAspect");
    // The frame has to fit a box of 400 x 300. 16:9 is limited by the width: 400 * 180 / 320 = 225
    // high. 3:4 is limited by the height: 300 * 180 / 240 = 225 wide. Without the aspect kept, the
    // box is filled.
    QTest::addColumn<QSize>("expected");

    QTest::newRow("16:9 kept") << "320x180" << true << QSize(400, 225);
    QTest::newRow("3:4 kept") << "180x240" << true << QSize(225, 300);
    QTest::newRow("16:9 not kept") << "320x180" << false << QSize(400, 300);
}

void tst_MediaPreview::keepAspect()
{
    QFETCH(QString, size);
    QFETCH(bool, keepAspect);
    QFETCH(QSize, expected);

    const QString path = m_dir.filePath(size + QStringLiteral(".mkv"));
    // Two rows use 320x180; the second finds the clip made by the first.
    if (!QFile::exists(path))
        MediaTest::makeClip(path, QStringLiteral("testsrc2=size=%1:rate=25:duration=1").arg(size),
                            {QStringLiteral("-c:v"), QStringLiteral("ffv1")});
    Rig rig;
    // Must come before open(), since the frame measured below is the one shown at opening.
    rig.preview->setOutputSize(QSize(400, 300), keepAspect);
    QVERIFY(rig.preview->open(path, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    rig.preview->stop();
    QCOMPARE(rig.recorder.frames().front().size, expected);
    // The static calculation must agree with the decoded frame. The clip's ratio is worked back
    // from the expected size: 400 / 225 is 16:9 and 225 / 300 is 3:4.
    QCOMPARE(MediaPreview::fittedSize(QSize(400, 300), keepAspect, double(expected.width()) / expected.height()),
             expected);
}

void tst_MediaPreview::stopWhilePausedAndTwice()
{
    Rig rig;
    QVERIFY(rig.preview->open(m_clip10s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    // The thread is paused here, so stop() has to end it without a frame or a play() to move it
    // on.
    rig.preview->stop();
    QVERIFY(!rig.preview->isOpen());
    QCOMPARE(rig.preview->duration(), qint64(0));
    // With nothing open, a second stop() changes nothing.
    rig.preview->stop();
    QVERIFY(!rig.preview->isOpen());
    // Stopping adds no end mark: the list still holds just the opening frame.
    QCOMPARE(rig.recorder.frames().size(), size_t(1));
}

void tst_MediaPreview::stopFromTheCallbackOnlyAsks()
{
    Rig rig;
    MediaPreview *preview = rig.preview.get();
    // The callback runs on the preview thread, which cannot join itself, so stop() called here can
    // only ask the thread to end.
    rig.recorder.onFrame = [preview](const PreviewTest::Frame &frame, int) {
        if (frame.position == MediaPreview::EndOfClip)
            preview->stop();
    };
    QVERIFY(preview->open(m_clip1s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(1));
    // Past the end of a one-second clip, so the end mark comes at once, with no frame before it.
    preview->seek(5000);
    QVERIFY(rig.recorder.waitForEnd());
    // The owner joins the thread that ended itself; the clip closes only now.
    QVERIFY(preview->isOpen());
    preview->stop();
    QVERIFY(!preview->isOpen());
    QCOMPARE(rig.recorder.positions(), (QVector<qint64>{0, MediaPreview::EndOfClip}));
    // The same preview can be opened again. The recorder keeps its two old entries, so the new
    // clip's first frame is the third.
    QVERIFY(preview->open(m_clip1s, rig.recorder.callback()));
    QVERIFY(rig.recorder.waitFor(3));
}

void tst_MediaPreview::unopenableClipRunsNoThread()
{
    const QString path = m_dir.filePath(QStringLiteral("text.mkv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a clip at all");
    file.close();
    Rig rig;
    // The suffix promises a clip but the content is plain text, so open() must fail.
    QVERIFY(!rig.preview->open(path, rig.recorder.callback()));
    QCOMPARE(rig.preview->duration(), qint64(0));
    // Both calls must do nothing on a preview that is not open; the empty recorder shows that no
    // frame or end mark came.
    rig.preview->play();
    rig.preview->stop();
    QVERIFY(rig.recorder.frames().empty());
}

void tst_MediaPreview::clipCutShortEndsUndecodable()
{
    const QString full = m_dir.filePath(QStringLiteral("full.mkv"));
    MediaTest::makeClip(full, QStringLiteral("testsrc2=size=320x180:rate=25:duration=4"),
                        {QStringLiteral("-c:v"), QStringLiteral("ffv1")});
    QFile file(full);
    // ReadWrite keeps the content; WriteOnly alone would empty the file before it is cut.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() / 2));
    file.close();

    Rig rig;
    QVERIFY(rig.preview->open(full, rig.recorder.callback()));
    // Still the full four seconds, although half of the data is gone: the length is stored with
    // the clip, not counted from its frames.
    QCOMPARE(rig.preview->duration(), qint64(4000));
    QVERIFY(rig.recorder.waitFor(1));
    rig.preview->play();
    // The end must be reported even when decoding fails on the way, or a player would wait for
    // ever.
    QVERIFY(rig.recorder.waitForEnd());
    rig.preview->stop();
    const std::vector<PreviewTest::Frame> frames = rig.recorder.frames();
    QVERIFY(!frames.front().null);
    // The last frame before the end is the undecodable state, at a position inside the clip.
    const PreviewTest::Frame &last = frames.at(frames.size() - 2);
    QVERIFY(last.null);
    // Above 0 rules out the opening frame, so decoding got some way into the clip before it
    // failed.
    QVERIFY(last.position > 0 && last.position < 4000);
}

// A QCoreApplication is enough, so no display is needed. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_MediaPreview)
#include "tst_mediapreview.moc"

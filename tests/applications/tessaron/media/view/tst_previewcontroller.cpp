/*
 * Tests the media preview transport at two levels. Gesture tests wire the button and slider widget
 * to a controller that only logs its calls, so exact call lists can be compared without decoding.
 * Playback tests wire a real controller to a renderer and generated clips: frames reach a target
 * widget as events, the target reports each one shown, and that report moves the slider. Because
 * this path is asynchronous, playback results are polled with timeouts that keep the event loop
 * running, while effects of a click such as opening or closing are checked at once.
 */
#include "media/view/previewcontroller.h"
#include "media/view/previewevents.h"
#include "media/view/previewrenderer.h"
#include "media/view/ruvudevawidget.h"

#include "../../../../shared/mediatesthelpers.h"
#include "threadtesthelpers.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace MediaWidgets;

namespace {

// Builds the settings shared by the tests. The jump interval is in milliseconds and matches the
// 2000 passed to the controllers.
RuvudevaConfig config(bool withStop = true)
{
    RuvudevaConfig result;
    result.playIcon = QStringLiteral(":/play.png");
    result.pauseIcon = QStringLiteral(":/pause.png");
    result.jumpInterval = 2000;
    // Leaving the stop icon empty is what makes the widget omit its stop button, so stopButton()
    // returns null.
    if (withStop)
        result.stopIcon = QStringLiteral(":/stop.png");
    return result;
}

// Records what the transport asks of a controller; plays a clip of a set length.
class RecordingController : public AbstractController
{
public:
    using AbstractController::AbstractController;

    qint64 open(const QString &path) override
    {
        // Calls are logged as plain text in the order they arrive, so a test compares one list to
        // check both content and order.
        calls << QStringLiteral("open %1").arg(path);
        // The returned length becomes the slider's maximum, which is why the rows that open a clip
        // expect 10000.
        return clipLength;
    }
    void close() override { calls << QStringLiteral("close"); }
    void pause() override
    {
        calls << QStringLiteral("pause");
        // The flag must follow the logged call, since isPlaying() answers from it and the
        // transport's next decision depends on that answer.
        playing = false;
    }
    void play() override
    {
        calls << QStringLiteral("play");
        playing = true;
    }
    void seek(qint64 position, bool relative) override
    {
        // Absolute and relative seeks differ in the log by a suffix: a drag to 3000 gives "seek
        // 3000", a forward jump gives "seek 2000 relative".
        calls << QStringLiteral("seek %1%2").arg(position).arg(relative ? QStringLiteral(" relative") : QString());
    }
    bool isPlaying() const override { return playing; }

    QStringList calls;
    qint64 clipLength = 10000;
    bool playing = false;
};

// Stands in for the plan view: paints each frame it is told of by reporting it shown.
class ShowingTarget : public QWidget
{
public:
    BasicPreviewRenderer renderer{5, this};
    // Positions in milliseconds of the frames reported shown, oldest first. It is filled from
    // event(), so it grows only while the event loop runs.
    QVector<qint64> shown;

protected:
    // Takes the renderer's update events and passes the rest on to QWidget. The widget is never
    // made visible here, so reporting from the event replaces a real paint.
    bool event(QEvent *event) override
    {
        if (renderer.handleUpdateEvent(event)) {
            PreviewFrameSlot &slot = renderer.latestFrame();
            // A slot without a callback has nobody waiting for it, so it is neither recorded nor
            // reported.
            if (slot.onShown) {
                shown.append(slot.position);
                // This report drives the controller: without it the slider would not follow
                // playback. The renderer's current size is passed as the size shown.
                renderer.notifyShown(slot, renderer.size());
            }
            return true;
        }
        return QWidget::event(event);
    }
};

// Whether a late frame was shown, then the first one again (a rewind), and, when asked, a late
// one after that (playing on). The painter may skip frames, so no exact sequence is asked for.
bool rewound(const QVector<qint64> &shown, bool playedOn)
{
    // The short clip has frames 40 ms apart from 0 to 360, so 200 lies in its second half and
    // cannot be mistaken for the start.
    const auto late = [](qint64 position) { return position >= 200; };
    const auto first = std::find_if(shown.begin(), shown.end(), late);
    // Searching from the late frame keeps the clip's opening 0 from counting as a rewind. For 0,
    // 40, 240, 0, 280 it finds the second 0, and the 280 after it then proves playing on. If no
    // late frame exists, the range is empty and the search returns end.
    const auto zero = std::find(first, shown.end(), qint64(0));
    if (first == shown.end() || zero == shown.end())
        return false;
    return !playedOn || std::find_if(zero, shown.end(), late) != shown.end();
}

} // namespace

// Qt Test runs the private slots in declaration order after initTestCase(), and a slot ending in
// _data supplies the rows for the slot it is named after.
class tst_PreviewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void transportGestures_data();
    void transportGestures();
    void heldSliderIsNotMovedByPlayback();
    void stopResetsAndDisablesStop();
    void anotherClipNeedsPlay();
    void jumpBackClampsAtZero();
    void timeLabel_data();
    void timeLabel();
    void layoutWithoutStopButton();
    void playOpensAndPlaysAClip();
    void endOfClip_data();
    void endOfClip();
    void unopenableClipShowsNoFrameAndPlaying();
    void deletedRendererStopsThePreviewFirst();

private:
    // Holds the generated clips and deletes them when the test object is destroyed, so both paths
    // stay valid for every test.
    QTemporaryDir m_dir;
    QString m_clip;
    QString m_shortClip;
};

void tst_PreviewController::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, as none of the clips could be
    // written.
    QVERIFY(m_dir.isValid());
    const QStringList ffv1{QStringLiteral("-c:v"), QStringLiteral("ffv1")};
    m_clip = m_dir.filePath(QStringLiteral("clip.mkv"));
    MediaTest::makeClip(m_clip, QStringLiteral("testsrc2=size=320x180:rate=25:duration=10"), ffv1);
    m_shortClip = m_dir.filePath(QStringLiteral("short.mkv"));
    // At 25 frames a second, 0.4 seconds gives ten frames, short enough for the end of the clip to
    // be reached quickly.
    MediaTest::makeClip(m_shortClip, QStringLiteral("testsrc2=size=320x180:rate=25:duration=0.4"), ffv1);
}

void tst_PreviewController::transportGestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("playingBefore");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("state");

    // The expected state is a plain number: 2 is what the widget holds once a clip has been opened
    // and is playing, 0 its value when no button was clicked.
    QTest::newRow("Play opens and plays") << "play" << false << QStringList{"open CLIP", "play"} << 2;
    QTest::newRow("Jump forwards opens, then jumps")
        << "forward" << false << QStringList{"open CLIP", "play", "seek 2000 relative"} << 2;
    // The final "play" shows that the earlier playing state is remembered on press, because the
    // logged pause has already cleared the controller's flag by the time of release.
    QTest::newRow("holding the slider while playing pauses, release resumes")
        << "drag" << true << QStringList{"pause", "seek 3000", "seek 4000", "play"} << 0;
    QTest::newRow("holding the slider while paused stays paused")
        << "drag" << false << QStringList{"seek 3000", "seek 4000"} << 0;
    QTest::newRow("a click on the groove seeks") << "groove" << false << QStringList{"seek 5000"} << 0;
}

void tst_PreviewController::transportGestures()
{
    QFETCH(QString, gesture);
    QFETCH(bool, playingBefore);
    QFETCH(QStringList, calls);
    QFETCH(int, state);

    RuvudevaWidget controls(config());
    RecordingController controller(2000, &controls);
    controller.setPath(QStringLiteral("CLIP"));
    // Set directly on the controller, not through a click, so no open or play is logged and the
    // widget's own state stays 0 in the drag rows.
    controller.playing = playingBefore;
    if (gesture == QLatin1String("play")) {
        controls.playPauseButton()->click();
    } else if (gesture == QLatin1String("forward")) {
        controls.forwardButton()->click();
    } else {
        // The slider clamps values to its range, so a length must be set before 3000 or 5000 can
        // be reached. The button rows get theirs from open().
        controls.setDuration(10000);
        if (gesture == QLatin1String("drag")) {
            controls.slider()->setSliderDown(true);
            QVERIFY(controls.positionGrabbed());
            controls.slider()->setValue(3000);
            controls.slider()->setValue(4000);
            controls.slider()->setSliderDown(false);
            QVERIFY(!controls.positionGrabbed());
        } else {
            // Changing the value without holding the slider down stands for a groove click: one
            // seek, with no pause or resume around it.
            controls.slider()->setValue(5000);
        }
    }
    QCOMPARE(controller.calls, calls);
    QCOMPARE(int(controls.state), state);
    // Only the button rows open the clip. Slider gestures send seeks but leave it still needing to
    // be opened.
    QCOMPARE(controller.needsOpen(), state != 2);
    if (state == 2) {
        QCOMPARE(controls.slider()->maximum(), 10000);
        QCOMPARE(controls.playPauseButton()->toolTip(), QStringLiteral("Pause"));
        QVERIFY(controls.stopButton()->isEnabled());
    }
}

void tst_PreviewController::heldSliderIsNotMovedByPlayback()
{
    RuvudevaWidget controls(config());
    controls.setDuration(10000);
    // No controller is attached, so the test puts the widget into the playing state itself.
    controls.state = RuvudevaWidget::Playing;
    controls.setPosition(1000);
    QCOMPARE(controls.slider()->value(), 1000);
    controls.slider()->setSliderDown(true);
    controls.setPosition(6000);
    QCOMPARE(controls.slider()->value(), 1000);
    // Only the handle is protected while held; the time label goes on following playback.
    QCOMPARE(controls.timeLabel()->text(), QStringLiteral("00:00:06"));
    controls.slider()->setSliderDown(false);
    controls.setPosition(7000);
    QCOMPARE(controls.slider()->value(), 7000);
}

void tst_PreviewController::stopResetsAndDisablesStop()
{
    RuvudevaWidget controls(config());
    RecordingController controller(2000, &controls);
    controller.setPath(QStringLiteral("CLIP"));
    controls.playPauseButton()->click();
    // Moves the slider off zero, so that the later check for 0 proves a reset.
    controls.setPosition(4000);
    QSignalSpy stopped(&controls, &RuvudevaWidget::stopped);
    controls.stopButton()->click();
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(controls.slider()->value(), 0);
    QCOMPARE(int(controls.state), int(RuvudevaWidget::Stopped));
    QVERIFY(!controls.stopButton()->isEnabled());
    QVERIFY(!controls.backwardButton()->isEnabled());
    // Skips the "open CLIP" and "play" logged by the first click, leaving only what stopping
    // caused.
    QCOMPARE(controller.calls.mid(2), QStringList{"close"});
    QVERIFY(controller.needsOpen());
    // Stopped already: a second stop signals nothing.
    controls.stop();
    QCOMPARE(stopped.count(), 1);
}

void tst_PreviewController::anotherClipNeedsPlay()
{
    RuvudevaWidget controls(config());
    RecordingController controller(2000, &controls);
    controller.setPath(QStringLiteral("FIRST"));
    controls.playPauseButton()->click();
    // Calls the controller's stop handler directly, which closes the first clip before the path
    // changes.
    controller.onStopped();
    controller.setPath(QStringLiteral("SECOND"));
    QCOMPARE(int(controls.state), int(RuvudevaWidget::Stopped));
    QCOMPARE(controls.slider()->maximum(), 0);
    QCOMPARE(controller.calls, (QStringList{"open FIRST", "play", "close"}));
    controls.playPauseButton()->click();
    // Setting the second path logged nothing by itself; the clip is opened only by this click,
    // after the three calls already checked.
    QCOMPARE(controller.calls.mid(3), (QStringList{"open SECOND", "play"}));
}

void tst_PreviewController::jumpBackClampsAtZero()
{
    QTemporaryDir dir;
    ShowingTarget target;
    RuvudevaWidget controls(config());
    PreviewController controller(320, 2000, &target.renderer, &controls);
    controller.setPath(m_clip);
    controls.playPauseButton()->click();
    // The first click opens and plays, the second pauses, so playback cannot move the position
    // while the seeks are checked.
    controls.playPauseButton()->click();
    QCOMPARE(int(controls.state), int(RuvudevaWidget::Paused));
    controller.seek(1000, false);
    QTRY_COMPARE_WITH_TIMEOUT(controls.slider()->value(), 1000, ThreadTest::StateTimeoutMs);
    QVERIFY(controls.backwardButton()->isEnabled());
    // Jumping back 2000 from 1000 would give -1000, so the target must be clamped to 0.
    controls.backwardButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(target.shown.last(), qint64(0), ThreadTest::StateTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(controls.slider()->value(), 0, ThreadTest::StateTimeoutMs);
    QVERIFY(!controls.backwardButton()->isEnabled());
    QVERIFY(controller.preview()->isPaused());
}

void tst_PreviewController::timeLabel_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "00:00:00";
    // 3723400 ms is 1 hour, 2 minutes and 3.4 seconds; the fraction is dropped, not rounded.
    QTest::newRow("an hour and more") << qint64(3723400) << "01:02:03";
    QTest::newRow("last second of a day") << qint64(86399999) << "23:59:59";
    // The label covers less than one day. From 86400000 ms on it is empty instead of wrapping
    // round to 00:00:00.
    QTest::newRow("24 hours") << qint64(86400000) << "";
    QTest::newRow("beyond") << qint64(90000000) << "";
}

void tst_PreviewController::timeLabel()
{
    QFETCH(qint64, position);
    QFETCH(QString, text);
    RuvudevaWidget controls(config());
    // Longer than the largest row, 90000000, so the slider's range does not cut any tested
    // position short.
    controls.setDuration(100000000);
    controls.state = RuvudevaWidget::Playing;
    controls.setPosition(position);
    QCOMPARE(controls.timeLabel()->text(), text);
}

void tst_PreviewController::layoutWithoutStopButton()
{
    RuvudevaWidget controls(config(false));
    QVERIFY(!controls.stopButton());
    QCOMPARE(controls.playPauseButton()->toolTip(), QStringLiteral("Play"));
    QCOMPARE(controls.forwardButton()->toolTip(), QStringLiteral("Jump forwards"));
    QCOMPARE(controls.backwardButton()->toolTip(), QStringLiteral("Jump backwards"));
    // With no length known, Jump forwards stays on to open the clip.
    QVERIFY(controls.forwardButton()->isEnabled());
    QVERIFY(!controls.backwardButton()->isEnabled());
    QCOMPARE(controls.timeLabel()->text(), QStringLiteral("00:00:00"));
}

void tst_PreviewController::playOpensAndPlaysAClip()
{
    ShowingTarget target;
    RuvudevaWidget controls(config());
    PreviewController controller(320, 2000, &target.renderer, &controls);
    controller.setPath(m_clip);
    controls.playPauseButton()->click();
    QVERIFY(controller.preview()->isOpen());
    QVERIFY(controller.isPlaying());
    QCOMPARE(controls.slider()->maximum(), 10000);
    // Frames flow: shown ones move the slider, and the renderer learns the shown size.
    QTRY_VERIFY_WITH_TIMEOUT(controls.slider()->value() > 0, ThreadTest::StateTimeoutMs);
    QCOMPARE(target.renderer.size(), QSize(320, 180));
    QCOMPARE(controller.preview()->effectiveSize(), QSize(320, 180));
    controls.stopButton()->click();
    QVERIFY(!controller.preview()->isOpen());
    // Stopping resets the write index to -1, in contrast to the 0 seen after a failed open.
    QCOMPARE(target.renderer.writeIndex(), -1);
}

void tst_PreviewController::endOfClip_data()
{
    QTest::addColumn<bool>("loop");
    QTest::newRow("loop") << true;
    QTest::newRow("no loop") << false;
}

void tst_PreviewController::endOfClip()
{
    QFETCH(bool, loop);
    ShowingTarget target;
    RuvudevaWidget controls(config());
    PreviewController controller(320, 2000, &target.renderer, &controls);
    controller.setLoop(loop);
    controller.setPath(m_shortClip);
    controls.playPauseButton()->click();
    // The end rewinds to 0: a frame at 0 is shown again after a later one.
    QTRY_VERIFY_WITH_TIMEOUT(rewound(target.shown, false), ThreadTest::StateTimeoutMs);
    if (loop) {
        // Looping needs a further late frame after the rewind, since a single return to 0 also
        // happens without looping.
        QTRY_VERIFY_WITH_TIMEOUT(rewound(target.shown, true), ThreadTest::StateTimeoutMs);
        QCOMPARE(int(controls.state), int(RuvudevaWidget::Playing));
    } else {
        // The rewound frame may be shown before the pause takes effect, so this is polled as well.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isPlaying(), ThreadTest::StateTimeoutMs);
        QCOMPARE(int(controls.state), int(RuvudevaWidget::Paused));
        QCOMPARE(controls.playPauseButton()->toolTip(), QStringLiteral("Play"));
        QTRY_COMPARE_WITH_TIMEOUT(controls.slider()->value(), 0, ThreadTest::StateTimeoutMs);
    }
}

void tst_PreviewController::unopenableClipShowsNoFrameAndPlaying()
{
    ShowingTarget target;
    RuvudevaWidget controls(config());
    PreviewController controller(320, 2000, &target.renderer, &controls);
    controller.setPath(m_dir.filePath(QStringLiteral("missing.mkv")));
    controls.playPauseButton()->click();
    QVERIFY(!controller.preview()->isOpen());
    // A failed open still leaves the widget in its playing state, but with no length and an empty
    // image in the latest slot.
    QCOMPARE(int(controls.state), int(RuvudevaWidget::Playing));
    QCOMPARE(controls.slider()->maximum(), 0);
    QCOMPARE(target.renderer.writeIndex(), 0);
    PreviewFrameSlot &slot = target.renderer.latestFrame();
    QVERIFY(slot.image.isNull());
}

void tst_PreviewController::deletedRendererStopsThePreviewFirst()
{
    RuvudevaWidget controls(config());
    // Held by pointer so that the target and its renderer can be destroyed while the controller is
    // still alive.
    auto target = std::make_unique<ShowingTarget>();
    PreviewController controller(320, 2000, &target->renderer, &controls);
    // Looping keeps the short clip from pausing at its end, so the renderer is deleted during
    // playback.
    controller.setLoop(true);
    controller.setPath(m_shortClip);
    controls.playPauseButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!target->shown.isEmpty(), ThreadTest::StateTimeoutMs);
    target.reset();
    // Checked with no event processing in between: the preview must already be closed when the
    // renderer's destruction returns.
    QVERIFY(!controller.preview()->isOpen());
    QVERIFY(!controller.renderer());
    // Nothing more reaches the renderer; the transport still works.
    controls.stopButton()->click();
    // Delivers events still queued, so a late frame aimed at the deleted renderer would show up
    // here.
    QCoreApplication::processEvents();
}

// The test class is declared in a source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(tst_PreviewController)
#include "tst_previewcontroller.moc"

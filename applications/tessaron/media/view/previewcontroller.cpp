/*
 * Transport signals from the controls become calls to the virtual play, pause, seek, open and
 * close, which PreviewController carries out on its MediaPreview. A clip opens lazily: stopping
 * marks it as needing to be opened, and the next play or forward skip opens the stored path.
 * Decoded frames go through a sink to the renderer, and once one is painted a posted event moves
 * the position control. The end of the clip also arrives as a posted event, so controls and
 * playback state change only on the GUI thread.
 */
#include "media/view/previewcontroller.h"

#include "media/view/previewevents.h"
#include "media/view/previewrenderer.h"
#include "media/view/ruvudevawidget.h"

#include <QCoreApplication>

namespace MediaWidgets {

AbstractController::AbstractController(qint64 jumpInterval, RuvudevaWidget *controls, QObject *parent)
    : QObject(parent), m_controls(controls), m_jumpInterval(jumpInterval)
{
    // Without controls nothing is connected, and the later uses of m_controls test it for null.
    if (!controls)
        return;
    connect(controls, &RuvudevaWidget::positionControlGrabbed, this, [this] { onPositionGrabbed(); });
    connect(controls, &RuvudevaWidget::positionControlMoved, this, [this](int value) { onPositionMoved(value); });
    connect(controls, &RuvudevaWidget::positionControlReleased, this, [this] { onPositionReleased(); });
    connect(controls, &RuvudevaWidget::playClicked, this, [this] { onPlayClicked(); });
    connect(controls, &RuvudevaWidget::pauseClicked, this, [this] { onPauseClicked(); });
    connect(controls, &RuvudevaWidget::stopped, this, [this] { onStopped(); });
    connect(controls, &RuvudevaWidget::skipForwards, this, [this] { onSkipForwards(); });
    connect(controls, &RuvudevaWidget::skipBackwards, this, [this] { onSkipBackwards(); });
}

void AbstractController::setControlsState(int state)
{
    if (m_controls && m_controls->state != state) {
        m_controls->state = RuvudevaWidget::PlayState(state);
        m_controls->updateButtons();
    }
}

void AbstractController::onPositionGrabbed()
{
    // Playback is sampled before pausing, because isPlaying() would be false afterwards. pause()
    // is called directly, so the transport's state is left alone during the drag.
    m_wasPlaying = isPlaying();
    if (m_wasPlaying)
        pause();
    m_positionGrabbed = true;
}

void AbstractController::onPositionMoved(int value)
{
    seek(value, false);
}

void AbstractController::onPositionReleased()
{
    if (m_wasPlaying)
        play();
    m_positionGrabbed = false;
}

void AbstractController::onPlayClicked()
{
    // With an empty path there is nothing to open, so the click goes straight to play().
    if (m_needsOpen && !m_path.isEmpty())
        openPending();
    else
        play();
}

void AbstractController::onPauseClicked()
{
    pause();
    setControlsState(RuvudevaWidget::Paused);
}

void AbstractController::onStopped()
{
    // The path is kept, so Play after a stop opens the same clip unless setPath has replaced it.
    m_needsOpen = true;
    if (m_controls)
        m_controls->setDuration(0);
    close();
}

void AbstractController::onSkipForwards()
{
    // A clip not yet opened is opened first, so that the jump has something to act on.
    if (m_needsOpen && !m_path.isEmpty())
        openPending();
    seek(m_jumpInterval, true);
}

void AbstractController::onSkipBackwards()
{
    // The sign carries the direction: an interval of 5000 arrives in seek() as -5000 and becomes
    // seekBackward(5000).
    seek(-m_jumpInterval, true);
}

void AbstractController::openPending()
{
    m_needsOpen = false;
    const qint64 duration = open(m_path);
    if (m_controls)
        m_controls->setDuration(duration);
    // A duration of 0 means the open failed, so playback is not started.
    if (duration != 0)
        play();
    setControlsState(RuvudevaWidget::Playing);
}

PreviewController::PreviewController(int previewWidth, qint64 jumpInterval, AbstractMediaPreviewRenderer *renderer,
                                     RuvudevaWidget *controls, QObject *parent, std::unique_ptr<PreviewClock> clock)
    : AbstractController(jumpInterval, controls, parent)
    , m_preview(std::move(clock))
    , m_renderer(renderer)
    , m_previewWidth(previewWidth)
    , m_self(this)
{
    // The handler captures this, which is why the destructor has to remove it again.
    if (m_renderer)
        m_renderer->setDetachHandler([this] { rendererGone(); });
}

PreviewController::~PreviewController()
{
    // The preview stops first because its sink holds the raw renderer pointer.
    m_preview.stop();
    if (m_renderer)
        m_renderer->setDetachHandler({});
}

// The renderer is being destroyed: nothing may deliver into it any more.
void PreviewController::rendererGone()
{
    // Clearing m_renderer does not reach the copy inside the sink, so stopping has to come first.
    m_preview.stop();
    m_renderer = nullptr;
}

qint64 PreviewController::open(const QString &path)
{
    // The output box is 4:3, with the height truncated to whole pixels: a preview width of 320
    // gives 320 x 240.
    m_preview.setOutputSize(QSize(m_previewWidth, int(m_previewWidth * 0.75)), true);
    AbstractMediaPreviewRenderer *renderer = m_renderer;
    const QPointer<QObject> self = m_self;
    // The sink captures copies, so it never reads the controller's members from the decoding
    // thread.
    auto sink = [renderer, self](qint64 position, const Image &image) {
        if (position == MediaPreview::EndOfClip) {
            QCoreApplication::postEvent(self.data(), new MediaPreviewLastFrameEvent);
            return;
        }
        if (!renderer)
            return;
        // The callback runs when the target reports the frame as painted, so the position control
        // follows what is seen and not what has been decoded.
        renderer->deliverFrame(position, image, [self](qint64 shown, const QSize &size) {
            if (self)
                QCoreApplication::postEvent(self.data(), new FrameRenderedEvent(shown, size));
        });
    };
    if (m_preview.open(path, sink))
        return m_preview.duration();
    // A null image replaces the picture with the target's "cannot preview" frame. The empty
    // callback means no position is reported for it.
    if (m_renderer)
        m_renderer->deliverFrame(0, Image(), {});
    return 0;
}

void PreviewController::close()
{
    // Stopping before clearing keeps a late frame from landing in the ring just emptied.
    m_preview.stop();
    if (m_renderer)
        m_renderer->clear();
}

void PreviewController::pause()
{
    m_preview.pause();
}

void PreviewController::play()
{
    m_preview.play();
}

void PreviewController::seek(qint64 position, bool relative)
{
    if (!relative)
        m_preview.seek(position);
    else if (position < 0)
        m_preview.seekBackward(-position);
    else
        m_preview.seekForward(position);
}

bool PreviewController::isPlaying() const
{
    return !m_preview.isPaused();
}

bool PreviewController::event(QEvent *event)
{
    if (event->type() == FrameRenderedEvent::eventType()) {
        const auto *rendered = static_cast<FrameRenderedEvent *>(event);
        if (controls())
            controls()->setPosition(rendered->position);
        // The width never falls below the preview width: a 200 x 150 frame with a preview width of
        // 320 sets 320 x 150.
        if (m_renderer)
            m_renderer->setSize(QSize(qMax(rendered->size.width(), m_previewWidth), rendered->size.height()));
        event->accept();
        return true;
    }
    if (event->type() == MediaPreviewLastFrameEvent::eventType()) {
        // While the user holds the position control, the end of the clip is ignored, so the rewind
        // does not pull the position away from the drag.
        if (!positionGrabbed()) {
            seek(0, false);
            if (loop()) {
                play();
            } else {
                pause();
                setControlsState(RuvudevaWidget::Paused);
            }
        }
        event->accept();
        return true;
    }
    return AbstractController::event(event);
}

} // namespace MediaWidgets

#pragma once

#include "media/videodecoder.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Where the playback thread of a MediaPreview reads the time and waits between frames. The
// default is the system's monotonic tick count; tests install a clock they step by hand.
class PreviewClock
{
public:
    virtual ~PreviewClock();
    // Milliseconds on a clock that never goes back; called on the playback thread.
    virtual qint64 nowMs() = 0;
    // Waits about ms milliseconds; called on the playback thread between frames while playing.
    virtual void sleepMs(qint64 ms) = 0;

    // The monotonic tick count and a real sleep.
    static std::unique_ptr<PreviewClock> system();
};

// Plays one clip for a live preview: a thread of its own decodes the frame at the playback
// position, hands it to the frame callback, advances the position in real time while playing,
// and waits on a condition while paused. Each pass moves on by the frame duration, or by the time
// the pass took when that was longer, so a slow decoder skips frames instead of falling behind.
// The thread is never detached: stop joins it.
//
// Threads: every operation belongs to the owner's thread; the callback runs on the playback
// thread, which alone uses the decoder while it runs (open and stop touch it only with no thread
// running). m_mutex guards the position, the last position, the sizes and the size flag, and
// every change that must wake the thread; paused and stopping are atomics, tested under m_mutex
// with the wake-up request right before the thread waits, so no wake-up is lost. The end of a
// clip is reported with m_mutex held: a callback must not call the operations that take it
// (pause and stop do not).
class MediaPreview : public VideoDecoder
{
public:
    // The position passed with the empty image that ends a clip.
    static constexpr qint64 EndOfClip = INT64_MAX;
    // The codec's threads: a preview of a few hundred pixels needs no more to keep up with 1080p.
    static constexpr int DecoderThreads = 2;

    explicit MediaPreview(std::unique_ptr<PreviewClock> clock = PreviewClock::system());
    ~MediaPreview();

    // Applied by the thread before its next frame.
    void setOutputSize(const QSize &size, bool keepAspect);
    // Stops any playback and opens path (a local file), paused at 0 ms; the first frame is
    // delivered at once. False, with no thread running, when the clip does not open.
    bool open(const QString &path, FrameCallback callback);
    void play();
    void pause();
    bool isPaused() const { return m_paused.load(); }
    void seek(qint64 ms);
    void seekBackward(qint64 ms);
    void seekForward(qint64 ms);
    // Ends the thread, joins it and closes the clip. Never throws. On the playback thread itself
    // (from the callback) it only asks the thread to end; the owner joins it at its next stop,
    // open or destruction.
    void stop();
    qint64 duration() const { return m_duration.load(); }
    // The size frames are decoded at, once the thread applied the requested one.
    QSize effectiveSize() const;
    // The size that keepAspect gives for a requested size and a picture width / height.
    static QSize fittedSize(const QSize &requested, bool keepAspect, double aspect);

private:
    void run();
    void endThread();
    void wake();

    std::unique_ptr<PreviewClock> m_clock;
    FrameCallback m_callback;
    QSize m_requestedSize;
    bool m_keepAspect = true;
    QSize m_effectiveSize;
    bool m_sizeDirty = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::atomic_bool m_paused{true};
    std::atomic_bool m_stopping{false};
    // Set by every waking operation, cleared when a pass reads the position: a seek made while
    // the thread finishes a paused pass is not lost.
    bool m_wakeRequested = false;
    double m_aspect = 1.0;
    qint64 m_position = 0;
    qint64 m_lastPosition = -1;
    qint64 m_frameDuration = 0;
    std::atomic<qint64> m_duration{0};
};

#include "media/mediapreview.h"

#include "utils/timing.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <system_error>

#include <malloc.h>

namespace {

// The preview whose playback thread is the calling thread, if any.
thread_local const MediaPreview *t_playing = nullptr;

class SystemClock : public PreviewClock
{
public:
    qint64 nowMs() override { return qint64(tickCount64()); }
    void sleepMs(qint64 ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

PreviewClock::~PreviewClock() = default;

std::unique_ptr<PreviewClock> PreviewClock::system()
{
    return std::make_unique<SystemClock>();
}

MediaPreview::MediaPreview(std::unique_ptr<PreviewClock> clock)
    : m_clock(clock ? std::move(clock) : PreviewClock::system())
{
    setThreadCount(DecoderThreads);
}

MediaPreview::~MediaPreview()
{
    stop();
}

QSize MediaPreview::fittedSize(const QSize &requested, bool keepAspect, double aspect)
{
    if (!keepAspect || !requested.isValid() || requested.isEmpty() || !(aspect > 0))
        return requested;
    const int w = requested.width();
    const int h = requested.height();
    // A sliver of a picture still gets one line, so that the scaler accepts it.
    if (double(w) / double(h) > aspect)
        return QSize(std::max(1, int(h * aspect)), h);
    return QSize(w, std::max(1, int(w / aspect)));
}

void MediaPreview::setOutputSize(const QSize &size, bool keepAspect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requestedSize = size;
    m_keepAspect = keepAspect;
    m_sizeDirty = true;
}

QSize MediaPreview::effectiveSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_effectiveSize;
}

bool MediaPreview::open(const QString &path, FrameCallback callback)
{
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = true;
        m_stopping = false;
        m_position = 0;
        m_lastPosition = -1;
        m_wakeRequested = false;
        // The fit depends on the new clip's proportions.
        m_sizeDirty = true;
    }
    m_callback = std::move(callback);
    if (!VideoDecoder::open(path))
        return false;
    const double rate = frameRate();
    m_frameDuration = rate > 0 ? qint64(1000.0 / rate) : 0;
    m_duration = durationMs();
    const QSize picture = frameSize();
    m_aspect = picture.height() != 0 ? double(picture.width()) / double(picture.height()) : 1.0;
    m_thread = std::thread(&MediaPreview::run, this);
    return true;
}

// Called after the change was made under m_mutex, which has set m_wakeRequested.
void MediaPreview::wake()
{
    m_wakeUp.notify_all();
}

void MediaPreview::play()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = false;
        m_wakeRequested = true;
    }
    wake();
}

void MediaPreview::pause()
{
    m_paused = true;
}

void MediaPreview::seek(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_position = ms;
        m_wakeRequested = true;
    }
    wake();
}

void MediaPreview::seekBackward(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_position = std::max<qint64>(0, m_position - ms);
        m_wakeRequested = true;
    }
    wake();
}

void MediaPreview::seekForward(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_position += ms;
        m_wakeRequested = true;
    }
    wake();
}

void MediaPreview::stop()
{
    if (t_playing == this) {
        // The end-of-clip callback holds m_mutex; the thread sees the flag before it waits.
        m_stopping = true;
        return;
    }
    endThread();
    if (m_thread.joinable())
        return;
    const bool wasOpen = isOpen();
    close();
    m_duration = 0;
    // Nothing plays any more; the next open starts paused anyway.
    m_paused = true;
    // The codec's threads freed their frames into allocator arenas of their own, which keep
    // them after the threads end: each clip played would otherwise leave tens of megabytes.
    if (wasOpen)
        malloc_trim(0);
}

void MediaPreview::endThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    wake();
    if (!m_thread.joinable())
        return;
    try {
        m_thread.join();
    } catch (const std::system_error &error) {
        qWarning("%s:%d: the preview thread could not be joined: %s", __FILE__, __LINE__, error.what());
    }
}

void MediaPreview::run()
{
    t_playing = this;
    const qint64 duration = m_duration.load();
    while (!m_stopping) {
        const qint64 start = m_clock->nowMs();
        qint64 position = 0;
        QSize size;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            position = m_position;
            m_wakeRequested = false;
            if (m_sizeDirty) {
                m_effectiveSize = fittedSize(m_requestedSize, m_keepAspect, m_aspect);
                m_sizeDirty = false;
            }
            size = m_effectiveSize;
        }
        if (position < duration && !decodeFrame(position, size, m_callback) && m_callback)
            m_callback(position, Image());

        qint64 elapsed = 0;
        // One reading of the flag decides both the step and the sleep: a play() landing between
        // two readings would otherwise sleep a whole frame and show this one again.
        bool paused = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastPosition = position;
            paused = m_paused;
            if (!paused) {
                elapsed = m_clock->nowMs() - start;
                m_position += std::max(m_frameDuration, elapsed);
            }
            if (m_position >= duration || m_lastPosition >= duration) {
                m_paused = true;
                paused = true;
                if (m_callback)
                    m_callback(EndOfClip, Image());
            }
        }
        if (m_stopping)
            break;
        if (paused) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_paused && !m_stopping && !m_wakeRequested)
                m_wakeUp.wait(lock);
        } else if (elapsed < m_frameDuration) {
            m_clock->sleepMs(m_frameDuration - elapsed);
        }
    }
}

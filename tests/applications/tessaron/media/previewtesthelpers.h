#pragma once

// The frames a MediaPreview hands out, recorded on its thread and awaited by the test with a
// bound; and a clock the test steps instead of the system's.

#include "media/mediapreview.h"

#include "threadtesthelpers.h"

#include <QSize>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace PreviewTest {

struct Frame
{
    qint64 position = 0;
    QSize size;
    bool null = true;
};

// Time moves only when the thread sleeps or the test (or a callback) advances it.
class SteppedClock : public PreviewClock
{
public:
    qint64 nowMs() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void sleepMs(qint64 ms) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.push_back(ms);
        m_now += ms;
    }
    void advance(qint64 ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += ms;
    }
    QVector<qint64> sleeps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }

private:
    mutable std::mutex m_mutex;
    qint64 m_now = 1000000;
    QVector<qint64> m_sleeps;
};

class FrameRecorder
{
public:
    // Runs on the preview thread before the frame is recorded; it may advance a clock or pause.
    std::function<void(const Frame &, int count)> onFrame;

    VideoDecoder::FrameCallback callback()
    {
        return [this](qint64 position, const Image &image) {
            Frame frame{position, QSize(image.width(), image.height()), image.isNull()};
            int count = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_frames.push_back(frame);
                count = int(m_frames.size());
            }
            if (onFrame)
                onFrame(frame, count);
            m_changed.notify_all();
        };
    }

    // False when fewer than count frames came within the bound.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ThreadTest::StateTimeoutMs),
                                  [&] { return int(m_frames.size()) >= count; });
    }
    bool waitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ThreadTest::StateTimeoutMs), [&] {
            for (const Frame &frame : m_frames) {
                if (frame.position == MediaPreview::EndOfClip)
                    return true;
            }
            return false;
        });
    }
    std::vector<Frame> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    QVector<qint64> positions() const
    {
        QVector<qint64> result;
        for (const Frame &frame : frames())
            result.append(frame.position);
        return result;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
};

} // namespace PreviewTest

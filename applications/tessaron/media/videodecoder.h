#pragma once

#include "values/image.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// One media file opened through the FFmpeg libraries: the properties of its first real video
// stream, and every frame of it pushed through a caller-given filter chain.
//
// A decoder belongs to one thread at a time; several may run at once on different threads.
// Only the stop flag of decodeFiltered() may be set from another thread.
class VideoDecoder
{
public:
    // The frame's time in ms and a picture that is valid only during the call.
    using FrameCallback = std::function<void(qint64 positionMs, const Image &image)>;

    // The largest single allocation the FFmpeg libraries may make once a decoder exists: an 8K
    // frame in 32-bit colour with room to spare.
    static constexpr qint64 MaximumAllocation = 200 * 1024 * 1024;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // Closes an open file first. Refuses animated GIFs, files without a duration or a video
    // stream, and undecodable streams, and then stays closed.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_format != nullptr; }

    // 0 x 0 when closed.
    QSize frameSize() const;
    // The video stream's average frame rate; 0 when unknown or closed.
    double frameRate() const;
    // The stream's own duration, else the container's; 0 when unknown or closed.
    qint64 durationMs() const;
    // The colour-matrix code MPEG-2 metadata carries: the source's colour space when it is
    // specified (2 for codes FFmpeg knows beyond MPEG-2's table), else chosen by the frame size.
    int matrixCoefficients() const;

    // Decodes the whole stream from the start through filterChain and hands every resulting
    // frame, as 32-bit BGRA (Image::FormatRGB32), to callback. Stops early, returning true, once
    // *stop (may be null) is non-zero. False when the file is not freshly opened, the chain is
    // refused, or decoding fails.
    bool decodeFiltered(const QString &filterChain, const FrameCallback &callback, const std::atomic_int *stop);

    // The colour-matrix code for a stream of unspecified colour space and this picture size.
    static int matrixCoefficientsForSize(const QSize &size);

private:
    enum class State { Opened, Decoding, Draining, Drained };

    qint64 frameTimeMs(const AVFrame *frame) const;

    QString m_path;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    State m_state = State::Opened;
};

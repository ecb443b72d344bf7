#pragma once

#include "values/image.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Opens only local files by absolute path, through the "file" protocol alone, and refuses the
// demuxers that would open further inputs named inside the file (playlists, concat lists,
// session descriptions), so that no file makes the program open another input or a network
// connection. Leaves *format null on refusal.
bool openLocalMediaInput(AVFormatContext **format, const QString &path);

// One media file opened through the FFmpeg libraries: the properties of its first real video
// stream, the frame that covers a time (seeking only when a position jumps back or more than
// three seconds ahead), and every frame of it pushed through a caller-given filter chain. A
// single picture opens as a clip of one frame.
//
// Once the first decoder (video or audio) exists, the FFmpeg libraries refuse any single allocation beyond
// MaximumAllocation for the rest of the process: a damaged picture found by fuzzing had the
// demuxer ask for 1.9 GB at once.
//
// A decoder belongs to one thread at a time; several may run at once on different threads.
// Only the stop flag of decodeFiltered() may be set from another thread.
class VideoDecoder
{
public:
    // The frame's time in ms and a picture that is valid only during the call.
    using FrameCallback = std::function<void(qint64 positionMs, const Image &image)>;

    // A headerless stream of raw pictures: its Image format (4, 5, 25, 26 or 27) and size.
    struct RawVideoParams
    {
        int format = 0;
        QSize size;
    };

    // Planar YUV layouts that only raw input uses.
    static constexpr int FormatYuv422 = 26;
    static constexpr int FormatYuv444 = 27;
    // The largest single allocation the FFmpeg libraries may make once a decoder exists: an 8K
    // frame in 32-bit colour with room to spare.
    static constexpr qint64 MaximumAllocation = 200 * 1024 * 1024;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // The longest picture side a clip may have.
    static constexpr int MaximumFrameSide = 16384;

    // Closes an open file first. Refuses animated GIFs, files without a duration or a video
    // stream, pictures with a side over MaximumFrameSide, and undecodable streams, and then stays
    // closed.
    bool open(const QString &path);
    // Without probing; the stream needs no container duration.
    bool open(const QString &path, const RawVideoParams &raw);
    void close();
    bool isOpen() const { return m_format != nullptr; }

    // 0 x 0 when closed.
    QSize frameSize() const;
    // The video stream's average frame rate; 0 when unknown or closed.
    double frameRate() const;
    // The stream's own duration, else the container's; 0 when unknown or closed.
    qint64 durationMs() const;
    // The codec's short name as ffprobe gives it (e.g. "h264"); null when closed.
    QString codecName() const;
    // The decoder's bit rate in kbit/s; 0 when unknown or closed.
    double bitrateKbps() const;
    // The first audio stream's index; -1 when there is none or the decoder is closed.
    int audioStream() const { return m_audioStream; }
    // The colour-matrix code MPEG-2 metadata carries: the source's colour space when it is
    // specified (2 for codes FFmpeg knows beyond MPEG-2's table), else chosen by the frame size.
    int matrixCoefficients() const;

    // Decodes the whole stream from the start through filterChain and hands every resulting
    // frame, as 32-bit BGRA (Image::FormatRGB32), to callback. Stops early, returning true, once
    // *stop (may be null) is non-zero. False when the file is not freshly opened, the chain is
    // refused, or decoding fails.
    bool decodeFiltered(const QString &filterChain, const FrameCallback &callback, const std::atomic_int *stop);

    // Delivers the frame that covers positionMs, scaled to size (invalid: the picture's own), in
    // the output format. Past the end the first call drains the decoder and returns true without
    // a frame, later ones return false. False when nothing could be delivered; after a failed
    // seek every call fails until the file is opened again.
    bool decodeFrame(qint64 positionMs, const QSize &size, const FrameCallback &callback);

    // The Image format of delivered frames: 4 (B, G, R, A; the default), 5 (A, R, G, B) or 25
    // (planar YUV 4:2:0). Any other makes decoding deliver nothing.
    int outputFormat() const { return m_outputFormat; }
    void setOutputFormat(int format);
    // For the next open: how many threads the codec may use (0, the default: as many as FFmpeg
    // would pick, for the processors the program may use), and whether it may trade exactness for speed (no loop filter, the
    // codec's fast paths), which a thumbnail does not show.
    void setThreadCount(int threads) { m_threadCount = threads; }
    void setFastDecoding(bool fast) { m_fastDecoding = fast; }
    // The threads the open codec decodes on; 0 when closed.
    int threadCount() const;

    // How many seeks the decoder made since it was created.
    int seekCount() const { return m_seekCount; }
    // The colour matrix the scaler was last set up to convert from; -1 before any.
    int scalerMatrix() const { return m_scalerMatrix; }

    // The colour-matrix code for a stream of unspecified colour space and this picture size.
    static int matrixCoefficientsForSize(const QSize &size);

private:
    enum class State { Opened, Decoding, Draining, Drained, SeekFailed };

    bool openInput(const QString &path, const RawVideoParams *raw);
    qint64 frameTimeMs(const AVFrame *frame) const;
    qint64 streamTimestamp(qint64 positionMs) const;
    bool seekTo(qint64 timestamp);
    // Sends the video stream's next packet to the decoder, or at the end of input starts draining
    // it; false on a decoder error. target: the stream timestamp a frame is sought for, if any.
    bool feedNextPacket(qint64 target = INT64_MIN);
    // For frames of the source's size and pixel format, scaled to size.
    bool setUpScaler(const QSize &source, int sourceFormat, const QSize &size);
    void freeScaler();
    // False when the frame cannot be scaled (a size or format no scaler takes).
    bool deliver(const QSize &size, const FrameCallback &callback);

    QString m_path;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    const AVCodec *m_decoder = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    State m_state = State::Opened;

    int m_outputFormat = Image::FormatRGB32;
    // Whether the scaler takes the source's colour matrix and range; nothing turns it off yet.
    bool m_colourAdjust = true;
    AVFrame *m_converted = nullptr;
    quint8 *m_buffer = nullptr;
    SwsContext *m_scaler = nullptr;
    QSize m_outputSize;
    QSize m_scalerSource;
    int m_scalerSourceFormat = -1;
    int m_threadCount = 0;
    bool m_fastDecoding = false;
    qint64 m_frameDuration = 1;
    qint64 m_lastPts = INT64_MAX;
    Image m_image;
    int m_seekCount = 0;
    int m_scalerMatrix = -1;
};

// The first audio stream of a local file, for its codec and duration only.
class AudioDecoder
{
public:
    // Sets the FFmpeg libraries' allocation bound, as VideoDecoder does.
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // False, and closed, without an audio stream or a decoder for it that opens.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_format != nullptr; }

    QString codecName() const;
    // The container's duration, else the audio stream's; 0 when unknown or closed.
    qint64 durationMs() const;

private:
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    const AVCodec *m_decoder = nullptr;
    AVFrame *m_frame = nullptr;
    int m_audioStream = -1;
};

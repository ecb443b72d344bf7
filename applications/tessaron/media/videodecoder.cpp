/*
 * Opens local media through FFmpeg and hands out video frames as Image objects, or just the facts
 * of a sound track. Opening picks the streams and prepares the codec; then decodeFrame() serves
 * single positions, while decodeFiltered() runs the whole stream through a filter chain once. Both
 * pull packets with feedNextPacket() and share m_state, which records whether the codec is fresh,
 * decoding, draining, drained or stuck after a failed seek. Single frames pass through a cached
 * scaler that is rebuilt when the geometry or format changes. A failed open leaves the decoder
 * closed.
 */
#include "media/videodecoder.h"

#include "files/boundedimagereader.h"
#include "platform/processorcount.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// FFmpeg's own pick for "auto" (a thread a processor and one more, at most 16, no more than the
// picture's macroblock rows), over the processors the program may use rather than the machine's.
int autoThreads(int height)
{
    // With 8 usable processors a picture 1080 high has 68 macroblock rows and gets 9 threads; one
    // 32 high has 2 rows and gets 3. An unknown height (0) leaves the processor count uncapped.
    int processors = Platform::usableProcessors();
    if (height > 0)
        processors = std::min(processors, (height + 15) / 16);
    return processors > 1 ? std::min(processors + 1, 16) : 1;
}

// FFmpeg's flag for cover art stored as a video stream; openInput() passes over such streams so
// that a picture is not taken for the film.
constexpr int AttachedPictureDisposition = 0x400;
// A container duration below this many milliseconds counts as none.
constexpr double MinimumDurationMs = 0.000025;
// Positions up to this many ms after opening decode from the start instead of seeking.
constexpr qint64 NoSeekAfterOpenMs = 1000;

// Demuxers that open further inputs named inside the file.
constexpr const char *RefusedDemuxers[] = {"hls", "applehttp", "concat", "dash", "imf", "sdp", "rtsp", "rtp"};

// Covers the raw input formats as well as the output ones, so openInput() uses it directly while
// output goes through outputPixelFormatOf(). An unknown format gives AV_PIX_FMT_NONE, which
// callers treat as a refusal.
AVPixelFormat pixelFormatOf(int format)
{
    switch (format) {
    case Image::FormatRGB32:
        return AV_PIX_FMT_BGRA;
    case Image::FormatARGB32:
        return AV_PIX_FMT_ARGB;
    case Image::FormatPlanes:
        return AV_PIX_FMT_YUV420P;
    case VideoDecoder::FormatYuv422:
        return AV_PIX_FMT_YUV422P;
    case VideoDecoder::FormatYuv444:
        return AV_PIX_FMT_YUV444P;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// Only the formats a frame can be delivered in.
AVPixelFormat outputPixelFormatOf(int format)
{
    return format == Image::FormatRGB32 || format == Image::FormatARGB32 || format == Image::FormatPlanes
               ? pixelFormatOf(format)
               : AV_PIX_FMT_NONE;
}

// An Image over a frame's planes in one of the output formats.
Image imageOver(quint8 *const *data, const int *linesize, int width, int height, int format)
{
    // Planar pictures need three pointers and three strides, since the chroma planes have their
    // own row length; packed formats have everything in plane 0.
    if (format == Image::FormatPlanes)
        return Image(std::vector<quint8 *>{data[0], data[1], data[2]}, width, height,
                     std::vector<qint32>{linesize[0], linesize[1], linesize[2]}, format);
    return Image(data[0], width, height, linesize[0], format);
}

// Compared with the unexpanded format string, so it must match FFmpeg's text to the letter, the
// newline included.
const char DeprecatedFormatMessage[] = "deprecated pixel format used, make sure you did set range correctly\n";

void quietLogCallback(void *object, int level, const char *format, va_list arguments)
{
    if (format && std::strcmp(format, DeprecatedFormatMessage) == 0)
        return;
    av_log_default_callback(object, level, format, arguments);
}

// FFmpeg's free functions take the address of a pointer and null it; here that is the deleter's
// own parameter, so the unique_ptr is unaffected.
struct GraphDeleter
{
    void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphDeleter>;

struct InOutDeleter
{
    void operator()(AVFilterInOut *inOut) const { avfilter_inout_free(&inOut); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// FFmpeg copies some header fields into its enums unchecked (an MPEG-2 sequence display extension
// may carry any byte as its matrix), and reading such a value through the enum type is undefined:
// these fields are read as the integers they hold.
template <typename Enum>
int storedValue(const Enum &field)
{
    // The copy below reads exactly one int, so an enum of another size has to stop the build.
    static_assert(sizeof(Enum) == sizeof(int), "an FFmpeg enum field");
    int value = 0;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

// A code FFmpeg has no name for counts as unspecified.
int colourSpaceOf(const AVCodecContext *codec)
{
    // A stored 200, for example, lies outside FFmpeg's range and comes back as
    // AVCOL_SPC_UNSPECIFIED, so callers may cast the result or pass it on.
    const int space = storedValue(codec->colorspace);
    return space >= 0 && space < int(AVCOL_SPC_NB) ? space : int(AVCOL_SPC_UNSPECIFIED);
}

// An unspecified range counts as limited, as does a value FFmpeg does not know.
bool fullRangeOf(const AVCodecContext *codec)
{
    return storedValue(codec->color_range) == int(AVCOL_RANGE_JPEG);
}

// A null pointer means the run cannot be stopped from outside.
bool stopRequested(const std::atomic_int *stop)
{
    return stop && stop->load() != 0;
}

// The source, sink and graph of one decodeFiltered() run, for pictures of one size and format.
struct FilterGraph
{
    GraphPtr graph;
    // Source and sink belong to the graph and die with it; they must not be freed separately or
    // used after a rebuild.
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    // What the graph was built for. decodeFiltered() compares each decoded frame with these three
    // and rebuilds on a difference.
    int width = 0;
    int height = 0;
    int format = -1;
};

// Builds source, chain and sink into made, replacing what it held. After false the graph may be
// half made and must not be fed. The frames' time base is the stream's, so packet timestamps can
// enter unchanged.
bool buildGraph(FilterGraph &made, int width, int height, int format, const AVCodecContext *codec,
                const AVStream *stream, const QString &chain, AVPixelFormat output)
{
    // Frees the previous graph and clears its source and sink pointers, so frames still inside
    // must be drained before the call.
    made = FilterGraph();
    if (output == AV_PIX_FMT_NONE)
        return false;
    made.graph.reset(avfilter_graph_alloc());
    if (!made.graph)
        return false;
    made.width = width;
    made.height = height;
    made.format = format;
    const QByteArray arguments = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                     .arg(width)
                                     .arg(height)
                                     .arg(format)
                                     .arg(stream->time_base.num)
                                     .arg(stream->time_base.den)
                                     .arg(codec->sample_aspect_ratio.num)
                                     .arg(qMax(1, codec->sample_aspect_ratio.den))
                                     .toLatin1();
    if (avfilter_graph_create_filter(&made.source, avfilter_get_by_name("buffer"), "in", arguments.constData(),
                                     nullptr, made.graph.get())
        < 0)
        return false;
    if (avfilter_graph_create_filter(&made.sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     made.graph.get())
        < 0)
        return false;
    const AVPixelFormat formats[] = {output};
    // Limits the sink to the one output format, which makes FFmpeg insert a conversion where the
    // chain ends in another. imageOver() relies on this when it reads the planes.
    if (av_opt_set_bin(made.sink, "pix_fmts", reinterpret_cast<const uint8_t *>(formats), sizeof(formats),
                       AV_OPT_SEARCH_CHILDREN)
        < 0)
        return false;

    InOutPtr outputs(avfilter_inout_alloc());
    InOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        return false;
    // The names look swapped because they are seen from the chain: the source's open output feeds
    // the chain's input "in", and the chain's output "out" feeds the sink. They are duplicated
    // because avfilter_inout_free() frees the name too.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = made.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = made.sink;
    // The parser takes both lists by address and changes them, so the smart pointers give them up
    // first. Whatever it leaves unlinked is freed below, on success and failure alike.
    AVFilterInOut *openInputs = inputs.release();
    AVFilterInOut *openOutputs = outputs.release();
    const QByteArray text = chain.toLocal8Bit();
    const int parsed = avfilter_graph_parse_ptr(made.graph.get(), text.constData(), &openInputs, &openOutputs, nullptr);
    avfilter_inout_free(&openInputs);
    avfilter_inout_free(&openOutputs);
    // Configuring settles the formats and links between the filters; it is tried only on a chain
    // that parsed.
    return parsed >= 0 && avfilter_graph_config(made.graph.get(), nullptr) >= 0;
}

// A damaged file can make a demuxer take a stray word for a length and ask for gigabytes at
// once; no frame or packet of a clip the program decodes needs more than this. The limit is the
// FFmpeg libraries' own, for the whole process.
void limitAllocations()
{
    // The limit is global to the process, so the first decoder of either class sets it and later
    // ones skip it.
    static std::once_flag limited;
    std::call_once(limited, [] { av_max_alloc(size_t(VideoDecoder::MaximumAllocation)); });
}

} // namespace

VideoDecoder::VideoDecoder()
{
    limitAllocations();
}

VideoDecoder::~VideoDecoder()
{
    close();
}

// Opens one local file for both decoders. Returns true with *format owned by the caller, or false
// with *format null. The path must be absolute.
bool openLocalMediaInput(AVFormatContext **format, const QString &path)
{
    *format = nullptr;
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    AVDictionary *options = nullptr;
    // Demuxers pass this list on to inputs they open themselves, so a file that names a network
    // address cannot make FFmpeg fetch it.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // With the explicit scheme a colon inside the path is not read as the end of a protocol name.
    // FFmpeg expects file names in UTF-8.
    const QByteArray name = QByteArrayLiteral("file:") + path.toUtf8();
    const int opened = avformat_open_input(format, name.constData(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, which stays the caller's to free
    // whatever the result.
    av_dict_free(&options);
    // On failure avformat_open_input() has already freed the context and set *format to null.
    if (opened < 0)
        return false;
    for (const char *refused : RefusedDemuxers) {
        // The demuxer is known only once the input has been probed, hence the check after opening.
        if (qstrcmp((*format)->iformat->name, refused) == 0) {
            avformat_close_input(format);
            return false;
        }
    }
    // A single picture probes as an image pipe, which knows no duration; the image demuxer
    // reads it as one frame at its default rate, and as that one file only.
    if (QByteArray((*format)->iformat->name).endsWith("_pipe")) {
        // The context has to be closed before the same variable is used for the second opening.
        avformat_close_input(format);
        AVDictionary *imageOptions = nullptr;
        av_dict_set(&imageOptions, "protocol_whitelist", "file", 0);
        // Without this a file really called "shot%03d.png" could be read as the pattern of a
        // numbered sequence.
        av_dict_set(&imageOptions, "pattern_type", "none", 0);
        const int reopened = avformat_open_input(format, name.constData(), av_find_input_format("image2"), &imageOptions);
        av_dict_free(&imageOptions);
        if (reopened < 0)
            return false;
    }
    return true;
}

bool VideoDecoder::open(const QString &path)
{
    return openInput(path, nullptr);
}

bool VideoDecoder::open(const QString &path, const RawVideoParams &raw)
{
    return openInput(path, &raw);
}

// Common part of both open() calls. With raw given, the caller's picture format and size stand in
// for probing, and neither the still-picture check nor a known duration is asked for. Every
// failure after the first close() goes through close() again, which releases what was built so
// far.
bool VideoDecoder::openInput(const QString &path, const RawVideoParams *raw)
{
    close();
    m_path = path;
    // FFmpeg decodes a still picture whole to learn its stream's parameters.
    if ((!raw && !BoundedImageReader::decodingWorkRefusal(path).isEmpty()) || !openLocalMediaInput(&m_format, path)) {
        close();
        return false;
    }
    // GIF files are refused here whichever way they are opened. Otherwise the stream parameters
    // must be readable and the container must state a duration.
    if (qstrcmp(m_format->iformat->name, "gif") == 0
        || (!raw && (avformat_find_stream_info(m_format, nullptr) < 0 || m_format->duration == AV_NOPTS_VALUE))) {
        close();
        return false;
    }
    // Takes the first video stream that is not cover art and the first audio stream, and stops as
    // soon as both are found. Sound is optional; a missing video stream fails the opening.
    for (unsigned i = 0; i < m_format->nb_streams && (m_videoStream < 0 || m_audioStream < 0); ++i) {
        const AVStream *stream = m_format->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && m_videoStream < 0 && !(stream->disposition & AttachedPictureDisposition))
            m_videoStream = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO && m_audioStream < 0)
            m_audioStream = int(i);
    }
    if (m_videoStream < 0) {
        close();
        return false;
    }
    const AVStream *stream = m_format->streams[m_videoStream];
    m_decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = m_decoder ? avcodec_alloc_context3(m_decoder) : nullptr;
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        close();
        return false;
    }
    // Must follow the copy of the stream's parameters, which would overwrite these values, and
    // precede the limits below, which also reject an unknown raw format.
    if (raw) {
        m_codec->pix_fmt = pixelFormatOf(raw->format);
        m_codec->width = raw->size.width();
        m_codec->height = raw->size.height();
    }
    // A damaged header may claim a picture a million pixels tall; the scaler would spend seconds
    // and gigabytes on it.
    if (m_codec->pix_fmt == AV_PIX_FMT_NONE || m_codec->width > MaximumFrameSide || m_codec->height > MaximumFrameSide) {
        close();
        return false;
    }
    // Gives up picture quality for speed by leaving out deblocking. feedNextPacket() adds to it by
    // skipping unreferenced pictures on the way to a target.
    if (m_fastDecoding) {
        m_codec->skip_loop_filter = AVDISCARD_ALL;
        m_codec->flags2 |= AV_CODEC_FLAG2_FAST;
    }
    AVDictionary *options = nullptr;
    // A count set by the user of the class wins over the automatic one. Height is used, so the
    // size must be final by now.
    av_dict_set(&options, "threads", QByteArray::number(m_threadCount > 0 ? m_threadCount : autoThreads(m_codec->height)).constData(), 0);
    av_dict_set(&options, "refcounted_frames", "1", 0);
    const int opened = avcodec_open2(m_codec, m_decoder, &options);
    av_dict_free(&options);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    // The frame and packet are allocated before the result is looked at; close() frees whichever
    // of them exist.
    if (opened < 0 || !m_frame || !m_packet) {
        close();
        return false;
    }
    m_state = State::Opened;
    const AVRational rate = stream->avg_frame_rate;
    const AVRational base = stream->time_base;
    // Length of one frame in stream time units, at least 1. At 25 frames a second and a time base
    // of 1/90000 it is 90000 / 25 = 3600; at 30000/1001 it is 3003. An unknown rate gives 1.
    m_frameDuration = rate.num != 0 && base.num != 0 && rate.den != 0
                          ? qMax<qint64>(1, qint64(rate.den) * base.den / (qint64(rate.num) * base.num))
                          : 1;
    return true;
}

// May be called repeatedly or on a half-opened decoder, since FFmpeg's free functions accept null
// and null what they free. m_state keeps its value; the other methods go by m_format or m_codec,
// and openInput() sets the state anew.
void VideoDecoder::close()
{
    freeScaler();
    if (m_format) {
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    m_decoder = nullptr;
    m_videoStream = -1;
    m_audioStream = -1;
    // Stands for "no frame delivered yet": a target compares as earlier, so decodeFrame() seeks
    // instead of assuming a place in the stream.
    m_lastPts = INT64_MAX;
    m_frameDuration = 1;
    m_image = Image();
    m_path.clear();
}

// The codec's name, not its decoder's ("mp3", not "mp3float").
QString VideoDecoder::codecName() const
{
    return m_decoder ? QString::fromLatin1(avcodec_get_name(m_decoder->id)) : QString();
}

int VideoDecoder::threadCount() const
{
    return m_codec ? m_codec->thread_count : 0;
}

// Asks the codec, then the stream, then the container, and takes the first positive rate. FFmpeg
// counts bits a second, so 2500000 becomes 2500; 0 means unknown or closed.
double VideoDecoder::bitrateKbps() const
{
    if (!m_codec)
        return 0.0;
    // Matroska, WebM and MPEG transport streams give no rate per stream: the container's is
    // then the nearest there is.
    qint64 rate = m_codec->bit_rate;
    if (rate <= 0 && m_format && m_videoStream >= 0)
        rate = m_format->streams[m_videoStream]->codecpar->bit_rate;
    if (rate <= 0 && m_format)
        rate = m_format->bit_rate;
    return rate > 0 ? double(rate) / 1000.0 : 0.0;
}

void VideoDecoder::setOutputFormat(int format)
{
    // setUpScaler() does not compare the output format when it decides to reuse a scaler, so a
    // change has to drop the scaler here.
    if (format != m_outputFormat)
        freeScaler();
    m_outputFormat = format;
}

// The frame merely points into m_buffer, so freeing it does not free the pixels and the buffer
// goes separately. Clearing the recorded geometry makes the next setUpScaler() build anew.
void VideoDecoder::freeScaler()
{
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    av_frame_free(&m_converted);
    av_freep(&m_buffer);
    m_outputSize = QSize();
    m_scalerSource = QSize();
    m_scalerSourceFormat = -1;
}

// Makes the scaler and its target picture for one source geometry and output size, or keeps the
// present ones when nothing differs. False leaves no scaler behind, so a later call starts afresh.
bool VideoDecoder::setUpScaler(const QSize &source, int sourceFormat, const QSize &size)
{
    if (m_scaler && m_outputSize == size && m_scalerSource == source && m_scalerSourceFormat == sourceFormat)
        return true;
    freeScaler();
    const AVPixelFormat output = outputPixelFormatOf(m_outputFormat);
    if (!m_codec || output == AV_PIX_FMT_NONE || size.width() <= 0 || size.height() <= 0 || source.width() <= 0
        || source.height() <= 0 || source.width() > MaximumFrameSide || source.height() > MaximumFrameSide)
        return false;
    // Full horizontal chroma interpolation matters when chroma is spread over RGB pixels, so
    // planar output goes without it.
    const int flags = m_outputFormat == Image::FormatPlanes ? SWS_BICUBIC | SWS_ACCURATE_RND
                                                            : SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;
    // Alignment 1 packs the rows without padding: a planar picture of 1920 by 1080 takes 3110400
    // bytes, a 32-bit one 8294400.
    const int bytes = av_image_get_buffer_size(output, size.width(), size.height(), 1);
    m_converted = av_frame_alloc();
    m_buffer = bytes > 0 ? static_cast<quint8 *>(av_malloc(size_t(bytes))) : nullptr;
    if (!m_converted || !m_buffer
        || av_image_fill_arrays(m_converted->data, m_converted->linesize, m_buffer, output, size.width(), size.height(), 1)
               < 0) {
        freeScaler();
        return false;
    }
    // Creating the scaler is what triggers the message about deprecated formats. The callback is
    // process-wide, so it is in place for this one call and FFmpeg's default is set after it.
    av_log_set_callback(quietLogCallback);
    m_scaler = sws_getContext(source.width(), source.height(), AVPixelFormat(sourceFormat), size.width(), size.height(),
                              output, flags, nullptr, nullptr, nullptr);
    av_log_set_callback(av_log_default_callback);
    if (!m_scaler) {
        freeScaler();
        return false;
    }
    // A stream that names no matrix gets the one usual for its picture size. Planar output keeps
    // limited range while RGB gets full range. Brightness 0 and 1 << 16, which is 1.0 in 16.16
    // fixed point, leave brightness, contrast and saturation alone.
    if (m_colourAdjust) {
        const int space = colourSpaceOf(m_codec);
        const int matrix = space == AVCOL_SPC_UNSPECIFIED ? matrixCoefficientsForSize(source) : space;
        const int sourceFull = fullRangeOf(m_codec) ? 1 : 0;
        const int destinationFull = m_outputFormat == Image::FormatPlanes ? 0 : 1;
        sws_setColorspaceDetails(m_scaler, sws_getCoefficients(matrix), sourceFull, sws_getCoefficients(SWS_CS_DEFAULT),
                                 destinationFull, 0, 1 << 16, 1 << 16);
        m_scalerMatrix = matrix;
    }
    // Recorded last, so the early return above can match only a scaler that was completed.
    m_outputSize = size;
    m_scalerSource = source;
    m_scalerSourceFormat = sourceFormat;
    return true;
}

// The scaler follows each frame: a stream may change its picture size or format midway.
bool VideoDecoder::deliver(const QSize &size, const FrameCallback &callback)
{
    const QSize source(m_frame->width, m_frame->height);
    if (!setUpScaler(source, m_frame->format, size.isValid() ? size : source))
        return false;
    // Writes into the one buffer kept by the scaler, so the next delivery of the same geometry
    // overwrites these pixels and freeScaler() releases them.
    sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, m_converted->data, m_converted->linesize);
    m_image = imageOver(m_converted->data, m_converted->linesize, m_outputSize.width(), m_outputSize.height(),
                        m_outputFormat);
    callback(frameTimeMs(m_frame), m_image);
    return true;
}

qint64 VideoDecoder::streamTimestamp(qint64 positionMs) const
{
    const AVStream *stream = m_format->streams[m_videoStream];
    // Dividing by 1000 last keeps precision: 1500 ms at 1/90000 is 135000000 / 1000 = 135000. A
    // stream that starts at 9000 then gives 144000.
    qint64 timestamp = av_rescale(positionMs, stream->time_base.den, qMax(1, stream->time_base.num)) / 1000;
    if (stream->start_time != AV_NOPTS_VALUE)
        timestamp += stream->start_time;
    return timestamp;
}

// Moves the demuxer and empties the codec. After a failure the state stays SeekFailed and
// decodeFrame() refuses further calls until the file is opened again. m_seekCount includes failed
// attempts.
bool VideoDecoder::seekTo(qint64 timestamp)
{
    ++m_seekCount;
    if (avformat_seek_file(m_format, m_videoStream, INT64_MIN, timestamp, INT64_MAX, 0) < 0) {
        m_state = State::SeekFailed;
        return false;
    }
    m_state = State::Decoding;
    // Frames from the old place would otherwise come out first, and a codec that has been drained
    // accepts no packets until it is flushed.
    avcodec_flush_buffers(m_codec);
    return true;
}

// Delivers the frame showing at positionMs, from the frame at hand, by decoding on, or after a
// seek. True does not prove a delivery: when the stream ends before the target the result is true
// without a callback, and the next request at or beyond the last frame gives false.
bool VideoDecoder::decodeFrame(qint64 positionMs, const QSize &size, const FrameCallback &callback)
{
    // QSize() is invalid and asks for the source size, whereas QSize(0, 0) is valid but empty and
    // is refused.
    if (!m_format || positionMs < 0 || outputPixelFormatOf(m_outputFormat) == AV_PIX_FMT_NONE
        || (size.isValid() && size.isEmpty()))
        return false;
    const AVStream *stream = m_format->streams[m_videoStream];
    const qint64 target = streamTimestamp(positionMs);
    switch (m_state) {
    case State::Opened:
        // A fresh decoder already stands at the start, so positions up to 1000 ms are reached by
        // decoding; 1001 ms seeks.
        if (positionMs > NoSeekAfterOpenMs && !seekTo(target))
            return false;
        m_state = State::Decoding;
        break;
    case State::Decoding:
    case State::Draining: {
        // Three seconds in stream units, 270000 at 1/90000. A target behind the last frame or
        // further ahead than this seeks; a nearer one is reached by decoding on.
        const qint64 window = av_rescale(3, stream->time_base.den, qMax(1, stream->time_base.num));
        if (target < m_lastPts || target - m_lastPts > window) {
            if (!seekTo(target))
                return false;
        } else if (m_frame->best_effort_timestamp != AV_NOPTS_VALUE && m_frame->data[0]
                   && target < m_frame->best_effort_timestamp + m_frameDuration) {
            // The target still falls within the frame in m_frame, so it is scaled again without
            // decoding. With a frame at 9000 lasting 3600, targets 9000 to 12599 end here.
            return deliver(size, callback);
        }
        break;
    }
    case State::Drained:
        // Nothing is left to decode forwards; going back works because seekTo() flushes the codec.
        if (target >= m_lastPts)
            return false;
        if (!seekTo(target))
            return false;
        break;
    case State::SeekFailed:
        return false;
    }

    while (true) {
        // Drops the previous picture, so after the end of the stream the test of data[0] above
        // finds no frame to repeat.
        av_frame_unref(m_frame);
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            // The codec has handed on the frames it was holding back and none reached the target.
            if (m_state == State::Draining) {
                m_state = State::Drained;
                return true;
            }
            if (m_state != State::Decoding) {
                if (avcodec_send_packet(m_codec, nullptr) < 0)
                    return false;
                continue;
            }
            if (!feedNextPacket(target))
                return false;
            continue;
        }
        if (received < 0)
            return false;
        // Some last frames come without a timestamp; they are placed one frame before the stream's
        // end. A duration of 900000 with frames of 3600 gives 896400.
        if (m_state == State::Draining && m_frame->best_effort_timestamp == AV_NOPTS_VALUE
            && stream->duration != AV_NOPTS_VALUE)
            m_frame->best_effort_timestamp = stream->duration - m_frameDuration;
        const qint64 pts = m_frame->best_effort_timestamp;
        // The frame ends before the target, so it is passed over. One at 3600 lasting 3600 covers
        // up to 7199: target 7199 takes it, 7200 goes on. A frame without a timestamp is taken at
        // once.
        if (pts != AV_NOPTS_VALUE && pts + m_frameDuration - 1 < target)
            continue;
        // Reference point for the next call's choice between repeating, decoding on and seeking.
        m_lastPts = pts == AV_NOPTS_VALUE ? target : pts;
        return deliver(size, callback);
    }
}

// Reads the codec's present values, which may change with a stream that changes its picture
// midway.
QSize VideoDecoder::frameSize() const
{
    return m_codec ? QSize(m_codec->width, m_codec->height) : QSize(0, 0);
}

double VideoDecoder::frameRate() const
{
    if (!m_format)
        return 0;
    const AVRational rate = m_format->streams[m_videoStream]->avg_frame_rate;
    return rate.num == 0 || rate.den == 0 ? 0.0 : double(rate.num) / double(rate.den);
}

qint64 VideoDecoder::durationMs() const
{
    if (!m_format)
        return 0;
    const AVStream *stream = m_format->streams[m_videoStream];
    // The stream's own length comes first: 900000 at 1/90000 gives 10000 ms. The container's,
    // which FFmpeg counts in microseconds, is the fallback, and 0 means unknown.
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.den != 0)
        return av_rescale(stream->duration, qint64(stream->time_base.num) * 1000, stream->time_base.den);
    if (m_format->duration != AV_NOPTS_VALUE && double(m_format->duration) / 1000.0 >= MinimumDurationMs)
        return m_format->duration / 1000;
    return 0;
}

// The height tests come first, so 1280 by 480 still counts as 480-line video. Then 1920 by 1080
// gives BT.709, and 640 by 360 falls through to BT.470BG.
int VideoDecoder::matrixCoefficientsForSize(const QSize &size)
{
    if (size.height() == 480 || size.height() == 486)
        return AVCOL_SPC_SMPTE170M;
    if (size.height() == 576)
        return AVCOL_SPC_BT470BG;
    if (size.width() >= 1280 || size.height() > 576)
        return AVCOL_SPC_BT709;
    return AVCOL_SPC_BT470BG;
}

int VideoDecoder::matrixCoefficients() const
{
    if (!m_codec)
        return 0;
    const int space = colourSpaceOf(m_codec);
    if (space == AVCOL_SPC_UNSPECIFIED)
        return matrixCoefficientsForSize(frameSize());
    // Codes from 8 up, such as BT.2020, are reported as unspecified without a guess from the size.
    // The scaler does not go through here and gets the stream's own code.
    return space >= 8 ? int(AVCOL_SPC_UNSPECIFIED) : space;
}

// Converts stream units to milliseconds, 135000 at 1/90000 being 1500. Filtered frames are
// converted with the same stream time base. A frame without a timestamp gives 0.
qint64 VideoDecoder::frameTimeMs(const AVFrame *frame) const
{
    const AVRational base = m_format->streams[m_videoStream]->time_base;
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE || base.den == 0)
        return 0;
    return av_rescale(frame->best_effort_timestamp, qint64(base.num) * 1000, base.den);
}

// Sends the codec the next packet of the video stream, dropping those of other streams. Called
// when the codec asks for input; false means the codec refused it.
bool VideoDecoder::feedNextPacket(qint64 target)
{
    int read = 0;
    while ((read = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != m_videoStream)
        av_packet_unref(m_packet);
    // A read error is handled like the end of the file, so a cut-off clip still yields the frames
    // the codec holds. The null packet starts draining.
    if (read < 0) {
        m_state = State::Draining;
        return avcodec_send_packet(m_codec, nullptr) >= 0;
    }
    if (m_fastDecoding) {
        // On the way to a later frame, pictures that no other refers to need no decoding.
        const bool early = target != INT64_MIN && m_packet->pts != AV_NOPTS_VALUE
                           && m_packet->pts + 2 * m_frameDuration < target;
        // Set for each packet, so normal decoding returns near the target. With frames of 3600 and
        // target 90000, a packet at 79200 is early (86400 is below it) and one at 82800 is not.
        // INT64_MIN means no target.
        m_codec->skip_frame = early ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    }
    const int sent = avcodec_send_packet(m_codec, m_packet);
    // The codec holds its own reference to the data, so the packet can be reused at once.
    av_packet_unref(m_packet);
    return sent >= 0;
}

// Sends the stream from its start through the chain and calls back for each resulting frame. It
// needs a decoder that has just been opened, so a second run, or one after decodeFrame(), takes a
// new open().
bool VideoDecoder::decodeFiltered(const QString &filterChain, const FrameCallback &callback,
                                  const std::atomic_int *stop)
{
    if (!m_format || m_state != State::Opened)
        return false;
    FilterGraph graph;
    const AVStream *stream = m_format->streams[m_videoStream];
    const AVPixelFormat output = outputPixelFormatOf(m_outputFormat);
    if (!buildGraph(graph, m_codec->width, m_codec->height, int(m_codec->pix_fmt), m_codec, stream, filterChain, output))
        return false;
    FramePtr filtered(av_frame_alloc());
    if (!filtered)
        return false;

    // Hands on every frame the sink holds; false on a filter error.
    const auto drainSink = [&]() {
        while (true) {
            const int got = av_buffersink_get_frame(graph.sink, filtered.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            const Image image =
                imageOver(filtered->data, filtered->linesize, filtered->width, filtered->height, m_outputFormat);
            // The callback comes before the unref because the image is laid over the filtered
            // frame's planes, which may be reused afterwards.
            callback(frameTimeMs(filtered.get()), image);
            av_frame_unref(filtered.get());
        }
    };

    m_state = State::Decoding;
    // A stop request is looked at once a round. It ends decoding but not the run: frames already
    // inside the graph are still delivered below.
    while (!stopRequested(stop)) {
        av_frame_unref(m_frame);
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            if (m_state == State::Draining || received == AVERROR_EOF) {
                m_state = State::Drained;
                break;
            }
            if (!feedNextPacket())
                return false;
            continue;
        }
        if (received < 0)
            return false;
        // The filters work by pts, which decoders may leave unset or wrong where the best-effort
        // value is usable.
        m_frame->pts = m_frame->best_effort_timestamp;
        // A stream that changes its picture midway gets a graph made for the new one, once the
        // old graph has handed on what it held: the chain's filters are set up for one size.
        if (m_frame->width != graph.width || m_frame->height != graph.height || m_frame->format != graph.format) {
            // The null frame tells the old graph that its input has ended; draining must come
            // before buildGraph(), which frees that graph. Sizes are checked again since the
            // limits in openInput() covered the header's size.
            if (m_frame->width <= 0 || m_frame->height <= 0 || m_frame->width > MaximumFrameSide
                || m_frame->height > MaximumFrameSide || av_buffersrc_add_frame_flags(graph.source, nullptr, 0) < 0
                || !drainSink()
                || !buildGraph(graph, m_frame->width, m_frame->height, m_frame->format, m_codec, stream, filterChain,
                               output))
                return false;
        }
        // The graph takes its own reference and m_frame stays the decoder's. Draining after each
        // frame keeps output from piling up in the sink.
        if (av_buffersrc_add_frame_flags(graph.source, m_frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0 || !drainSink())
            return false;
    }
    // Filters that hold frames back release them once the input is marked as ended.
    if (av_buffersrc_add_frame_flags(graph.source, nullptr, 0) < 0)
        return false;
    return drainSink();
}

// Sets the process-wide limit here too, since a sound file may be opened before a VideoDecoder
// exists.
AudioDecoder::AudioDecoder()
{
    limitAllocations();
}

AudioDecoder::~AudioDecoder()
{
    close();
}

// Prepares the first audio stream far enough to name its codec and length. Unlike video, a file
// without a stated duration is accepted.
bool AudioDecoder::open(const QString &path)
{
    close();
    if (!BoundedImageReader::decodingWorkRefusal(path).isEmpty() || !openLocalMediaInput(&m_format, path)
        || avformat_find_stream_info(m_format, nullptr) < 0) {
        close();
        return false;
    }
    for (unsigned i = 0; i < m_format->nb_streams && m_audioStream < 0; ++i) {
        if (m_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            m_audioStream = int(i);
    }
    if (m_audioStream < 0) {
        close();
        return false;
    }
    const AVStream *stream = m_format->streams[m_audioStream];
    m_decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = m_decoder ? avcodec_alloc_context3(m_decoder) : nullptr;
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        close();
        return false;
    }
    m_codec->pkt_timebase = stream->time_base;
    // Some files give a channel count without a layout; the usual one for that count is filled in
    // before the codec opens, stereo for 2.
    if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_codec->ch_layout, m_codec->ch_layout.nb_channels);
    // Sound is never decoded here: one thread is all opening needs.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "threads", "1", 0);
    av_dict_set(&options, "refcounted_frames", "1", 0);
    const int opened = avcodec_open2(m_codec, m_decoder, &options);
    av_dict_free(&options);
    m_frame = av_frame_alloc();
    if (opened < 0 || !m_frame) {
        close();
        return false;
    }
    return true;
}

// Safe to repeat and to call after a partly failed open(), because each pointer is null or valid.
void AudioDecoder::close()
{
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    m_decoder = nullptr;
    m_audioStream = -1;
}

QString AudioDecoder::codecName() const
{
    return m_decoder ? QString::fromLatin1(avcodec_get_name(m_decoder->id)) : QString();
}

qint64 AudioDecoder::durationMs() const
{
    if (!m_format)
        return 0;
    // The container's length comes first here, the reverse of VideoDecoder. Below 1000
    // microseconds it would round down to 0 ms, so the audio stream's own length is tried instead.
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration / 1000 >= 1)
        return m_format->duration / 1000;
    const AVStream *stream = m_format->streams[m_audioStream];
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.den != 0)
        return av_rescale(stream->duration, qint64(stream->time_base.num) * 1000, stream->time_base.den);
    return 0;
}

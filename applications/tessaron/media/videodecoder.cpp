#include "media/videodecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <memory>
#include <mutex>

namespace {

constexpr int AttachedPictureDisposition = 0x400;
// A container duration below this many milliseconds counts as none.
constexpr double MinimumDurationMs = 0.000025;
constexpr AVPixelFormat OutputPixelFormat = AV_PIX_FMT_BGRA;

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

bool stopRequested(const std::atomic_int *stop)
{
    return stop && stop->load() != 0;
}

// The source, sink and graph of one decodeFiltered() run.
struct FilterGraph
{
    GraphPtr graph;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
};

bool buildGraph(FilterGraph &made, const AVCodecContext *codec, const AVStream *stream, const QString &chain)
{
    made.graph.reset(avfilter_graph_alloc());
    if (!made.graph)
        return false;
    const QByteArray arguments = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                     .arg(codec->width)
                                     .arg(codec->height)
                                     .arg(int(codec->pix_fmt))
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
    const AVPixelFormat formats[] = {OutputPixelFormat};
    if (av_opt_set_bin(made.sink, "pix_fmts", reinterpret_cast<const uint8_t *>(formats), sizeof(formats),
                       AV_OPT_SEARCH_CHILDREN)
        < 0)
        return false;

    InOutPtr outputs(avfilter_inout_alloc());
    InOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        return false;
    outputs->name = av_strdup("in");
    outputs->filter_ctx = made.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = made.sink;
    AVFilterInOut *openInputs = inputs.release();
    AVFilterInOut *openOutputs = outputs.release();
    const QByteArray text = chain.toLocal8Bit();
    const int parsed = avfilter_graph_parse_ptr(made.graph.get(), text.constData(), &openInputs, &openOutputs, nullptr);
    avfilter_inout_free(&openInputs);
    avfilter_inout_free(&openOutputs);
    return parsed >= 0 && avfilter_graph_config(made.graph.get(), nullptr) >= 0;
}

} // namespace

VideoDecoder::VideoDecoder()
{
    // A damaged file can make a demuxer take a stray word for a length and ask for gigabytes at
    // once; no frame or packet of a clip the program decodes needs more than this. The limit is
    // the FFmpeg libraries' own, for the whole process.
    static std::once_flag limited;
    std::call_once(limited, [] { av_max_alloc(size_t(MaximumAllocation)); });
}

VideoDecoder::~VideoDecoder()
{
    close();
}

bool VideoDecoder::open(const QString &path)
{
    close();
    m_path = path;
    const QByteArray name = path.toUtf8();
    if (avformat_open_input(&m_format, name.constData(), nullptr, nullptr) < 0) {
        close();
        return false;
    }
    // A single picture probes as an image pipe, which knows no duration; the image demuxer
    // reads it as one frame at its default rate.
    if (QByteArray(m_format->iformat->name).endsWith("_pipe")) {
        avformat_close_input(&m_format);
        if (avformat_open_input(&m_format, name.constData(), av_find_input_format("image2"), nullptr) < 0) {
            close();
            return false;
        }
    }
    if (qstrcmp(m_format->iformat->name, "gif") == 0 || avformat_find_stream_info(m_format, nullptr) < 0
        || m_format->duration == AV_NOPTS_VALUE) {
        close();
        return false;
    }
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
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 || m_codec->pix_fmt == AV_PIX_FMT_NONE) {
        close();
        return false;
    }
    AVDictionary *options = nullptr;
    av_dict_set(&options, "threads", "auto", 0);
    av_dict_set(&options, "refcounted_frames", "1", 0);
    const int opened = avcodec_open2(m_codec, decoder, &options);
    av_dict_free(&options);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (opened < 0 || !m_frame || !m_packet) {
        close();
        return false;
    }
    m_state = State::Opened;
    return true;
}

void VideoDecoder::close()
{
    if (m_format) {
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    m_videoStream = -1;
    m_audioStream = -1;
    m_path.clear();
}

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
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.den != 0)
        return av_rescale(stream->duration, qint64(stream->time_base.num) * 1000, stream->time_base.den);
    if (m_format->duration != AV_NOPTS_VALUE && double(m_format->duration) / 1000.0 >= MinimumDurationMs)
        return m_format->duration / 1000;
    return 0;
}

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
    const int space = int(m_codec->colorspace);
    if (space == AVCOL_SPC_UNSPECIFIED)
        return matrixCoefficientsForSize(frameSize());
    return space >= 8 ? int(AVCOL_SPC_UNSPECIFIED) : space;
}

qint64 VideoDecoder::frameTimeMs(const AVFrame *frame) const
{
    const AVRational base = m_format->streams[m_videoStream]->time_base;
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE || base.den == 0)
        return 0;
    return av_rescale(frame->best_effort_timestamp, qint64(base.num) * 1000, base.den);
}

bool VideoDecoder::decodeFiltered(const QString &filterChain, const FrameCallback &callback,
                                  const std::atomic_int *stop)
{
    if (!m_format || m_state != State::Opened)
        return false;
    FilterGraph graph;
    if (!buildGraph(graph, m_codec, m_format->streams[m_videoStream], filterChain))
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
            const Image image(filtered->data[0], filtered->width, filtered->height, filtered->linesize[0],
                              Image::FormatRGB32);
            callback(frameTimeMs(filtered.get()), image);
            av_frame_unref(filtered.get());
        }
    };

    m_state = State::Decoding;
    while (!stopRequested(stop)) {
        av_frame_unref(m_frame);
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            if (m_state == State::Draining || received == AVERROR_EOF) {
                m_state = State::Drained;
                break;
            }
            int read = 0;
            while ((read = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != m_videoStream)
                av_packet_unref(m_packet);
            if (read < 0) {
                m_state = State::Draining;
                if (avcodec_send_packet(m_codec, nullptr) < 0)
                    return false;
                continue;
            }
            const int sent = avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            if (sent < 0)
                return false;
            continue;
        }
        if (received < 0)
            return false;
        m_frame->pts = m_frame->best_effort_timestamp;
        if (av_buffersrc_add_frame_flags(graph.source, m_frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0 || !drainSink())
            return false;
    }
    if (av_buffersrc_add_frame_flags(graph.source, nullptr, 0) < 0)
        return false;
    return drainSink();
}

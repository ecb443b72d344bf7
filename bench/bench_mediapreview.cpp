// The live preview's playback beside the real tool: a lavfi clip (1080p, 25 fps, h264, 60 s by
// default) played frame by frame through MediaPreview's thread at 400 x 225, as the panorama
// preview asks it, with a clock that never sleeps, against
// `ffmpeg -threads N -i CLIP -vf scale=400:225 -f null -` with N the preview's decoder threads.
// Both are pinned to the same cores and run in turn, the order reversed every pair; prints the
// median and range of each time and of the preview's time as a ratio of ffmpeg's (goal: within
// 1.3), with the load average before and after. The same ratio is given against ffmpeg doing the
// preview's own conversion (32-bit BGRA, bicubic with full chroma interpolation and accurate
// rounding, as -sws_flags), which the first command leaves out, and against the same with
// -filter_threads 1: ffmpeg otherwise converts in slices on every core, the preview on one thread.
//
//   bench_mediapreview [--seconds S] [--pairs P] [--cores FIRST-LAST]
//
// Without --cores, the last four cores the process may run on.

#include "benchsupport.h"
#include "mediabench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

const QString plainScale = QStringLiteral("scale=400:225");
// The preview's own conversion: one scaler from the decoded frame straight to 32-bit BGRA, with
// the preview's flags given to ffmpeg's scalers as -sws_flags.
const QString previewScale = QStringLiteral("scale=400:225,format=bgra");
const QString previewFlags = QStringLiteral("bicubic+full_chroma_int+accurate_rnd");

// Milliseconds of one ffmpeg run with that filter (and those scaler flags, unless empty),
// negative when it failed.
// filterThreads 0 leaves ffmpeg's own choice, which scales in slices on every core it has.
double timeFfmpeg(const QString &clip, const QString &filter, const QString &flags = QString(), int filterThreads = 0)
{
    QStringList arguments{QStringLiteral("-threads"), QString::number(MediaPreview::DecoderThreads),
                          QStringLiteral("-i"), clip};
    // Output options: before -i they would be taken for the input, and the scaler keep its defaults.
    if (!flags.isEmpty())
        arguments << QStringLiteral("-sws_flags") << flags;
    if (filterThreads > 0)
        arguments << QStringLiteral("-filter_threads") << QString::number(filterThreads);
    arguments << QStringLiteral("-vf") << filter << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    QElapsedTimer timer;
    timer.start();
    if (!MediaBench::run(QStringLiteral("ffmpeg"), arguments))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds of one playback to the end, negative when the clip did not open.
double timePreview(const QString &clip, int *frames, QSize *size)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool end = false;
    int shown = 0;
    QSize shownSize;
    MediaPreview preview(std::make_unique<MediaBench::UnsleepingClock>());
    preview.setOutputSize(QSize(400, 300), true);
    QElapsedTimer timer;
    timer.start();
    const bool opened = preview.open(clip, [&](qint64 position, const Image &image) {
        std::lock_guard<std::mutex> lock(mutex);
        if (position == MediaPreview::EndOfClip) {
            end = true;
            ended.notify_all();
        } else if (!image.isNull()) {
            ++shown;
            shownSize = QSize(image.width(), image.height());
        }
    });
    if (!opened)
        return -1;
    preview.play();
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [&] { return end; });
    }
    const double played = double(timer.nsecsElapsed()) / 1e6;
    preview.stop();
    std::lock_guard<std::mutex> lock(mutex);
    *frames = shown;
    *size = shownSize;
    return played;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    int pairs = 5;
    QString cores;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--seconds"))
            seconds = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--pairs"))
            pairs = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--cores"))
            cores = arguments[i + 1];
    }
    QTemporaryDir folder;
    if (!folder.isValid() || seconds < 1)
        return 2;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    if (!MediaBench::makeClip(clip, QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds)))
        return 2;
    // Pinned after the clip is made, so that making it has every core.
    const QString pinned = BenchSupport::pinToCores(cores, 4);
    if (pinned.isEmpty()) {
        std::fprintf(stderr, "bench_mediapreview: cannot run on cores %s\n", qPrintable(cores));
        return 2;
    }
    const QByteArray loadBefore = BenchSupport::loadAverage();

    std::vector<double> tool;
    std::vector<double> sameOutput;
    std::vector<double> played;
    std::vector<double> ratios;
    std::vector<double> sameOutputRatios;
    std::vector<double> oneThread;
    std::vector<double> oneThreadRatios;
    int frames = 0;
    QSize size;
    for (int pair = 0; pair < pairs; ++pair) {
        double ffmpegMs = 0;
        double sameOutputMs = 0;
        double oneThreadMs = 0;
        double previewMs = 0;
        if (pair % 2 == 0) {
            ffmpegMs = timeFfmpeg(clip, plainScale);
            sameOutputMs = timeFfmpeg(clip, previewScale, previewFlags);
            oneThreadMs = timeFfmpeg(clip, previewScale, previewFlags, 1);
            previewMs = timePreview(clip, &frames, &size);
        } else {
            previewMs = timePreview(clip, &frames, &size);
            oneThreadMs = timeFfmpeg(clip, previewScale, previewFlags, 1);
            sameOutputMs = timeFfmpeg(clip, previewScale, previewFlags);
            ffmpegMs = timeFfmpeg(clip, plainScale);
        }
        if (ffmpegMs < 0 || sameOutputMs < 0 || oneThreadMs < 0 || previewMs < 0)
            return 2;
        tool.push_back(ffmpegMs);
        sameOutput.push_back(sameOutputMs);
        oneThread.push_back(oneThreadMs);
        played.push_back(previewMs);
        ratios.push_back(previewMs / ffmpegMs);
        sameOutputRatios.push_back(previewMs / sameOutputMs);
        oneThreadRatios.push_back(previewMs / oneThreadMs);
    }
    const QByteArray loadAfter = BenchSupport::loadAverage();

    const BenchSupport::Range t = BenchSupport::range(tool);
    const BenchSupport::Range p = BenchSupport::range(played);
    const BenchSupport::Range r = BenchSupport::range(ratios);
    const BenchSupport::Range o = BenchSupport::range(sameOutput);
    const BenchSupport::Range q = BenchSupport::range(sameOutputRatios);
    const BenchSupport::Range u = BenchSupport::range(oneThread);
    const BenchSupport::Range v = BenchSupport::range(oneThreadRatios);
    std::printf("clip %d s 1080p 25 fps h264, scaled to %dx%d, %d frames shown\n", seconds, size.width(),
                size.height(), frames);
    std::printf("cores %s, %d pairs in alternating order; load average before %s, after %s\n", qPrintable(pinned),
                pairs, loadBefore.constData(), loadAfter.constData());
    std::printf("median (range):\n");
    std::printf("ffmpeg -threads %d ... -f null: %.0f ms (%.0f-%.0f)\n", MediaPreview::DecoderThreads, t.median, t.low,
                t.high);
    std::printf("ffmpeg -threads %d -i ... -sws_flags %s -vf %s: %.0f ms (%.0f-%.0f)\n", MediaPreview::DecoderThreads,
                qPrintable(previewFlags), qPrintable(previewScale), o.median, o.low, o.high);
    std::printf("the same, -filter_threads 1 (one conversion thread, as the preview): %.0f ms (%.0f-%.0f)\n", u.median,
                u.low, u.high);
    std::printf("MediaPreview playback (%d decoder threads): %.0f ms (%.0f-%.0f)\n", MediaPreview::DecoderThreads,
                p.median, p.low, p.high);
    std::printf("ratio preview / ffmpeg per pair: %.2f (%.2f-%.2f) (goal <= 1.3) %s\n", r.median, r.low, r.high,
                r.median <= 1.3 ? "Met." : "Missed.");
    std::printf("ratio preview / ffmpeg doing the same conversion per pair: %.2f (%.2f-%.2f) (goal <= 1.3) %s\n",
                q.median, q.low, q.high, q.median <= 1.3 ? "Met." : "Missed.");
    std::printf("ratio preview / ffmpeg doing the same conversion on one thread per pair: %.2f (%.2f-%.2f)\n", v.median,
                v.low, v.high);
    return 0;
}

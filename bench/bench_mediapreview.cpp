// The live preview's playback beside the real tool: a lavfi clip (1080p, 25 fps, h264, 60 s by
// default) played frame by frame through MediaPreview's thread at 400 x 225, as the panorama
// preview asks it, with a clock that never sleeps, against
// `ffmpeg -threads N -i CLIP -vf scale=400:225 -f null -` with N the preview's decoder threads.
// Both are pinned to the same cores and run in turn, the order reversed every pair; prints the
// median and range of each time and of the preview's time as a ratio of ffmpeg's (goal: within
// 1.3), with the load average before and after. For comparison only, ffmpeg also converts to the
// preview's own output (32-bit BGRA, bicubic with full chroma interpolation and accurate
// rounding), which the goal's command leaves out.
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
const QString previewScale = QStringLiteral("scale=400:225:flags=bicubic+full_chroma_int+accurate_rnd,format=bgra");

// Milliseconds of one ffmpeg run with that filter, negative when it failed.
double timeFfmpeg(const QString &clip, const QString &filter)
{
    QElapsedTimer timer;
    timer.start();
    if (!MediaBench::run(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-threads"), QString::number(MediaPreview::DecoderThreads), QStringLiteral("-i"),
                          clip, QStringLiteral("-vf"), filter, QStringLiteral("-f"), QStringLiteral("null"),
                          QStringLiteral("-")}))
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
    int frames = 0;
    QSize size;
    for (int pair = 0; pair < pairs; ++pair) {
        double ffmpegMs = 0;
        double sameOutputMs = 0;
        double previewMs = 0;
        if (pair % 2 == 0) {
            ffmpegMs = timeFfmpeg(clip, plainScale);
            sameOutputMs = timeFfmpeg(clip, previewScale);
            previewMs = timePreview(clip, &frames, &size);
        } else {
            previewMs = timePreview(clip, &frames, &size);
            sameOutputMs = timeFfmpeg(clip, previewScale);
            ffmpegMs = timeFfmpeg(clip, plainScale);
        }
        if (ffmpegMs < 0 || sameOutputMs < 0 || previewMs < 0)
            return 2;
        tool.push_back(ffmpegMs);
        sameOutput.push_back(sameOutputMs);
        played.push_back(previewMs);
        ratios.push_back(previewMs / ffmpegMs);
        sameOutputRatios.push_back(previewMs / sameOutputMs);
    }
    const QByteArray loadAfter = BenchSupport::loadAverage();

    const BenchSupport::Range t = BenchSupport::range(tool);
    const BenchSupport::Range p = BenchSupport::range(played);
    const BenchSupport::Range r = BenchSupport::range(ratios);
    const BenchSupport::Range o = BenchSupport::range(sameOutput);
    const BenchSupport::Range q = BenchSupport::range(sameOutputRatios);
    std::printf("clip %d s 1080p 25 fps h264, scaled to %dx%d, %d frames shown\n", seconds, size.width(),
                size.height(), frames);
    std::printf("cores %s, %d pairs in alternating order; load average before %s, after %s\n", qPrintable(pinned),
                pairs, loadBefore.constData(), loadAfter.constData());
    std::printf("median (range):\n");
    std::printf("ffmpeg -threads %d ... -f null: %.0f ms (%.0f-%.0f)\n", MediaPreview::DecoderThreads, t.median, t.low,
                t.high);
    std::printf("ffmpeg -threads %d, to the preview's BGRA: %.0f ms (%.0f-%.0f)\n", MediaPreview::DecoderThreads,
                o.median, o.low, o.high);
    std::printf("MediaPreview playback (%d decoder threads): %.0f ms (%.0f-%.0f)\n", MediaPreview::DecoderThreads,
                p.median, p.low, p.high);
    std::printf("ratio preview / ffmpeg per pair: %.2f (%.2f-%.2f) (goal <= 1.3) %s\n", r.median, r.low, r.high,
                r.median <= 1.3 ? "Met." : "Missed.");
    std::printf("ratio preview / ffmpeg to the same BGRA per pair: %.2f (%.2f-%.2f)\n", q.median, q.low, q.high);
    return 0;
}

// The live preview's playback beside the real tool: a lavfi clip (1080p, 25 fps, h264, 60 s by
// default) played frame by frame through MediaPreview's thread at 400 x 225, as the panorama
// preview asks it, with a clock that never sleeps, against
// `ffmpeg -threads 1 -i CLIP -vf scale=400:225 -f null -`. Both run in the same run; prints the
// times and the preview's as a ratio of ffmpeg's (goal: within 1.3).
//
//   bench_mediapreview [--seconds S]

#include "mediabench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <mutex>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--seconds"))
            seconds = arguments[i + 1].toInt();
    }
    QTemporaryDir folder;
    if (!folder.isValid() || seconds < 1)
        return 2;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    if (!MediaBench::makeClip(clip, QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds)))
        return 2;

    QElapsedTimer timer;
    timer.start();
    if (!MediaBench::run(QStringLiteral("ffmpeg"), {QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-i"), clip,
                                        QStringLiteral("-vf"), QStringLiteral("scale=400:225"), QStringLiteral("-f"),
                                        QStringLiteral("null"), QStringLiteral("-")}))
        return 2;
    const double tool = double(timer.nsecsElapsed()) / 1e6;

    std::mutex mutex;
    std::condition_variable ended;
    bool end = false;
    int frames = 0;
    QSize size;
    MediaPreview preview(std::make_unique<MediaBench::UnsleepingClock>());
    preview.setOutputSize(QSize(400, 300), true);
    timer.restart();
    const bool opened = preview.open(clip, [&](qint64 position, const Image &image) {
        std::lock_guard<std::mutex> lock(mutex);
        if (position == MediaPreview::EndOfClip) {
            end = true;
            ended.notify_all();
        } else if (!image.isNull()) {
            ++frames;
            size = QSize(image.width(), image.height());
        }
    });
    if (!opened)
        return 2;
    preview.play();
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [&] { return end; });
    }
    const double played = double(timer.nsecsElapsed()) / 1e6;
    preview.stop();

    std::printf("clip %d s 1080p 25 fps h264, scaled to %dx%d, %d frames shown\n", seconds, size.width(),
                size.height(), frames);
    std::printf("ffmpeg -threads 1 ... -f null: %.0f ms\n", tool);
    std::printf("MediaPreview playback:         %.0f ms\n", played);
    std::printf("ratio preview / ffmpeg:        %.2f (goal <= 1.3)\n", played / tool);
    return 0;
}

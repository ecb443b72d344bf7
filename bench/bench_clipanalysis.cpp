// The media library's clip analysis beside the real tools: for each of N lavfi clips (1080p,
// 10 s, h264 by default 20), `ffprobe -show_streams -show_format` plus one `ffmpeg -ss` frame
// grab scaled to 100 x 100, against MediaClipAnalysis::analyse (properties, the thumbnail at
// half the length, both cache files). Both sides run one clip at a time in the same run; prints
// the totals and the analysis' time as a ratio of the tools' (goal: within 1.2).
//
//   bench_clipanalysis [--clips N] [--seconds S]

#include "mediabench.h"

#include "media/mediaclipanalysis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int clips = 20;
    int seconds = 10;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--clips"))
            clips = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--seconds"))
            seconds = arguments[i + 1].toInt();
    }
    QTemporaryDir folder;
    if (!folder.isValid() || clips < 1 || seconds < 1)
        return 2;
    QStringList paths;
    for (int i = 0; i < clips; ++i) {
        const QString path = folder.filePath(QStringLiteral("clip%1.mp4").arg(i));
        const QString source =
            QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1,hue=h=%2").arg(seconds).arg(i * 17);
        if (!MediaBench::makeClip(path, source))
            return 2;
        paths << path;
    }

    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        const QString half = QString::number(double(seconds) / 2.0);
        if (!MediaBench::run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                             QStringLiteral("-show_format"), path})
            || !MediaBench::run(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), half, QStringLiteral("-i"), path,
                     QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"), QStringLiteral("scale=100:100"),
                     QStringLiteral("-y"), folder.filePath(QStringLiteral("grab.png"))}))
            return 2;
    }
    const double tools = double(timer.nsecsElapsed()) / 1e6;

    const QString data = folder.filePath(QStringLiteral("data"));
    timer.restart();
    for (const QString &path : paths) {
        if (MediaClipAnalysis::analyse(path, QUuid::createUuid(), data).thumbnailPath.isEmpty())
            return 2;
    }
    const double analysis = double(timer.nsecsElapsed()) / 1e6;

    std::printf("clips %d x %d s 1080p h264\n", clips, seconds);
    std::printf("ffprobe + ffmpeg -ss grab: %.0f ms\n", tools);
    std::printf("clip analysis:             %.0f ms\n", analysis);
    std::printf("ratio analysis / tools:    %.2f (goal <= 1.2)\n", analysis / tools);
    return 0;
}

// The panorama's live preview played again and again: a lavfi clip (1080p, 25 fps, h264, 60 s by
// default) played to its end N times (20 by default) through the preview controller the panorama
// preview makes, its transport bar and the renderer of a shown PanoramaPlanView, with a clock that
// never sleeps. Prints the resident memory after each run and the largest as a ratio of the
// first's (goal: within 1.1).
//
//   bench_previewsoak [--seconds S] [--runs N]

#include "media/view/previewcontroller.h"
#include "media/view/ruvudevawidget.h"
#include "mediabench.h"

#include "gui_kit/planscene.h"
#include "panorama/panoramaplanview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 60;
    int runs = 20;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--seconds"))
            seconds = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--runs"))
            runs = arguments[i + 1].toInt();
    }
    QTemporaryDir folder;
    if (!folder.isValid() || seconds < 1 || runs < 1)
        return 2;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    if (!MediaBench::makeClip(clip, QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds)))
        return 2;

    PanoramaPlanView view;
    view.resize(800, 450);
    view.show();
    MediaWidgets::RuvudevaWidget transport{MediaWidgets::RuvudevaConfig()};
    // As the panorama preview makes its player: 320 wide, 2 s jumps.
    MediaWidgets::PreviewController player(320, 2000, view.renderer(), &transport, nullptr,
                                           std::make_unique<MediaBench::UnsleepingClock>());
    std::printf("clip %d s 1080p 25 fps h264, %d runs\n", seconds, runs);
    long first = 0;
    long largest = 0;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        if (player.open(clip) <= 0)
            return 2;
        player.play();
        while (!player.preview()->isPaused())
            app.processEvents(QEventLoop::AllEvents, 50);
        app.processEvents();
        player.close();
        // As the program idles once the preview stopped.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 500)
            app.processEvents(QEventLoop::AllEvents, 50);
        const long resident = MediaBench::statusField("VmRSS");
        if (i == 0)
            first = resident;
        largest = std::max(largest, resident);
        std::printf("run %2d: %6.0f ms, resident %ld MB (%.3f of the first)\n", i + 1,
                    double(timer.nsecsElapsed()) / 1e6, resident / 1024, double(resident) / double(first));
        std::fflush(stdout);
    }
    std::printf("largest / first: %.3f (goal <= 1.1)\n", double(largest) / double(first));
    return 0;
}

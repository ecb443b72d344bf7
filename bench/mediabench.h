#pragma once

// What the media benchmarks share: running a tool quietly, making their lavfi clips, reading the
// process's own figures, and a preview clock that never sleeps.

#include "media/mediapreview.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace MediaBench {

// True when the tool ran to a zero exit; its output goes nowhere.
inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// An h264 clip of a lavfi source (e.g. "testsrc2=size=1920x1080:rate=25:duration=10"), made as an
// encoder at its veryfast preset makes it; says so on failure.
inline bool makeClip(const QString &path, const QString &source)
{
    if (run(QStringLiteral("ffmpeg"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                       QStringLiteral("veryfast"), QStringLiteral("-y"), path}))
        return true;
    std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(path));
    return false;
}

// A field of /proc/self/status in its own unit (kB for memory); -1 when it cannot be read.
inline long statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Time passes only as the playback thread reports it: each step is taken as one frame long, so
// the thread decodes the next frame at once.
class UnsleepingClock : public PreviewClock
{
public:
    qint64 nowMs() override { return 0; }
    void sleepMs(qint64) override {}
};

} // namespace MediaBench

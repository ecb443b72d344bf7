#pragma once

// Media made and checked by the real ffmpeg and ffprobe programs.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace MediaTest {

// Runs a tool with an argument list; its standard output, or empty with a warning on failure.
inline QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    const bool good = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!good)
        qWarning() << program << arguments << process.readAllStandardError().right(2000);
    if (ok)
        *ok = good;
    return good ? process.readAllStandardOutput() : QByteArray();
}

// Writes path from a lavfi source (e.g. "testsrc2=size=720x576:rate=25:duration=1") with the
// further output options; a failure fails the running test.
inline void makeClip(const QString &path, const QString &source, const QStringList &options = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool ok = false;
    runTool(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), source}
                + options + QStringList{QStringLiteral("-y"), path},
            &ok);
    QVERIFY2(ok, qPrintable(path));
}

// What ffprobe says of a file's streams: one line per stream, "codec_name,codec_type,width,height"
// (width and height empty for audio). format names the demuxer when the suffix does not.
inline QStringList probeStreams(const QString &path, const QString &format = QString())
{
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    if (!format.isEmpty())
        arguments << QStringLiteral("-f") << format;
    arguments << QStringLiteral("-show_entries") << QStringLiteral("stream=codec_type,codec_name,width,height")
              << QStringLiteral("-of") << QStringLiteral("csv=p=0") << path;
    const QString text = QString::fromUtf8(runTool(QStringLiteral("ffprobe"), arguments));
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines) {
        line = line.trimmed();
        while (line.endsWith(QLatin1Char(',')))
            line.chop(1);
    }
    // A transport stream lists its streams once more under its program.
    lines.removeDuplicates();
    return lines;
}

// How alike two pictures are: the mean PSNR in dB (100 for identical frames) of the file's
// frames through filter against those of the reference input (ffmpeg's input options, as
// {"-i", path} or a lavfi source) through referenceFilter, frame by frame from each one's start;
// -1 when ffmpeg fails.
inline double psnr(const QString &file, const QString &filter, const QStringList &reference,
                   const QString &referenceFilter)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString graph = QStringLiteral("[0:v]%1,setpts=PTS-STARTPTS[a];[1:v]%2,setpts=PTS-STARTPTS[b];"
                                         "[a][b]psnr=shortest=1")
                              .arg(filter, referenceFilter);
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostats"), QStringLiteral("-i"), file} + reference
                                                + QStringList{QStringLiteral("-lavfi"), graph, QStringLiteral("-f"),
                                                              QStringLiteral("null"), QStringLiteral("-")});
    const bool finished = process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAll());
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "ffmpeg psnr" << file << output.right(2000);
        return -1.0;
    }
    const int at = output.lastIndexOf(QLatin1String("average:"));
    if (at < 0)
        return -1.0;
    const QString value = output.mid(at + 8).section(QLatin1Char(' '), 0, 0).trimmed();
    if (value == QLatin1String("inf"))
        return 100.0;
    bool ok = false;
    const double db = value.toDouble(&ok);
    return ok ? db : -1.0;
}

} // namespace MediaTest

#include "sync/videotranscode.h"

#include "platform/processorcount.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <algorithm>

namespace VideoTranscode {

namespace {

// How much of the program's output a failure keeps.
constexpr int OutputTail = 1000;
// What ffmpeg says, exiting with 0, when no frame came out of its input: the file it leaves holds
// at most a container's headers.
const char NothingEncoded[] = "Output file is empty, nothing was encoded";

// Output pixels that keep one more encoder thread busy: below that its waits cost more than it
// saves. Far fewer than libavcodec's thread a core, which made small regions several times slower.
constexpr qint64 PixelsPerEncoderThread = 500000;

QStringList encoderArguments(const QString &cropFilter, int matrixCoefficients, const QString &output, int threads,
                             int slices)
{
    QStringList list{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-qscale:v"),
                     QStringLiteral("4"),    QStringLiteral("-vf"),        cropFilter};
    if (threads > 0)
        list << QStringLiteral("-threads") << QString::number(threads) << QStringLiteral("-slices")
             << QString::number(slices);
    list << QStringLiteral("-bsf") << QStringLiteral("mpeg2_metadata=matrix_coefficients=%1").arg(matrixCoefficients)
         << QStringLiteral("-an") << QStringLiteral("-y") << QStringLiteral("-f")
         << muxerForSuffix(QFileInfo(output).suffix()) << output;
    return list;
}

} // namespace

QString muxerForSuffix(const QString &suffix)
{
    // Containers that carry MPEG-2 video under the names ffmpeg gives their muxers.
    static const QHash<QString, QString> ownContainers{
        {QStringLiteral("mpg"), QStringLiteral("mpeg")},     {QStringLiteral("mpeg"), QStringLiteral("mpeg")},
        {QStringLiteral("vob"), QStringLiteral("vob")},      {QStringLiteral("m2v"), QStringLiteral("mpeg2video")},
        {QStringLiteral("ts"), QStringLiteral("mpegts")},    {QStringLiteral("m2ts"), QStringLiteral("mpegts")},
        {QStringLiteral("mts"), QStringLiteral("mpegts")},   {QStringLiteral("mkv"), QStringLiteral("matroska")},
        {QStringLiteral("mov"), QStringLiteral("mov")},      {QStringLiteral("mp4"), QStringLiteral("mp4")},
        {QStringLiteral("avi"), QStringLiteral("avi")},      {QStringLiteral("nut"), QStringLiteral("nut")},
    };
    return ownContainers.value(suffix.toLower(), QStringLiteral("mpeg"));
}

QStringList arguments(const QString &source, const QString &cropFilter, int matrixCoefficients,
                      const QString &output, int processors)
{
    // Without a crop's size the encoder keeps its own pick.
    const QSize size = pictureSize(cropFilter);
    const int threads = size.isEmpty() ? 0 : encoderThreads(size, processors);
    return QStringList{QStringLiteral("-i"), source}
        + encoderArguments(cropFilter, matrixCoefficients, output, threads,
                           encoderSlices(size.height(), processors));
}

QSize cropSize(const QString &cropFilter)
{
    if (!cropFilter.startsWith(QLatin1String("crop=")))
        return QSize();
    const QStringList crop = cropFilter.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
    return crop.size() == 4 ? QSize(crop.at(0).toInt(), crop.at(1).toInt()) : QSize();
}

QSize pictureSize(const QString &cropFilter)
{
    const QSize crop = cropSize(cropFilter.section(QLatin1Char(','), 0, 0));
    const QString pad = cropFilter.section(QLatin1Char(','), 1, 1);
    if (crop.isEmpty() || !pad.startsWith(QLatin1String("pad=")))
        return crop;
    const QStringList padded = pad.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
    return padded.size() == 4 ? QSize(padded.at(0).toInt(), padded.at(1).toInt()) : QSize();
}

int processorsOfThisThread()
{
    return Platform::usableProcessors();
}

int encoderSlices(int height, int processors)
{
    // libavcodec's own pick: a thread per core and one more, at most 16, no more cores than
    // macroblock rows; the encoder then cuts no more slices than rows.
    const int rows = (height + 15) / 16;
    const int cores = std::min(processors, rows);
    const int threads = cores > 1 ? std::min(cores + 1, 16) : 1;
    return rows > 0 ? std::min(threads, rows) : threads;
}

int encoderThreads(const QSize &picture, int processors)
{
    const qint64 pixels = qint64(std::max(0, picture.width())) * std::max(0, picture.height());
    const qint64 wanted = (pixels + PixelsPerEncoderThread / 2) / PixelsPerEncoderThread;
    return int(std::clamp<qint64>(wanted, 1, encoderSlices(picture.height(), processors)));
}

QStringList sharedArguments(const QString &source, const QStringList &cropFilters, int matrixCoefficients,
                            const QStringList &outputs, int processors)
{
    // The stream -vf would take: ffmpeg's pick of the best video stream.
    QString graph = QStringLiteral("[0:v:0]split=%1").arg(cropFilters.size());
    for (int i = 0; i < cropFilters.size(); ++i)
        graph += QStringLiteral("[s%1]").arg(i);
    for (int i = 0; i < cropFilters.size(); ++i)
        graph += QStringLiteral(";[s%1]%2[o%1]").arg(i).arg(cropFilters.at(i));
    QStringList list{QStringLiteral("-i"), source, QStringLiteral("-filter_complex"), graph};
    for (int i = 0; i < outputs.size(); ++i) {
        QStringList one = encoderArguments(cropFilters.at(i), matrixCoefficients, outputs.at(i), 1,
                                           encoderSlices(std::max(0, pictureSize(cropFilters.at(i)).height()), processors));
        // "-vf" and its chain become the map of the chain's end.
        one.replace(4, QStringLiteral("-map"));
        one.replace(5, QStringLiteral("[o%1]").arg(i));
        list += one;
    }
    return list;
}

namespace {

// Qt 5.15 takes a fork refused for want of processes for a running child of id -1; its kill,
// and its destructor's, would then signal every process of the user.
class ChildProcess : public QProcess
{
public:
    ~ChildProcess() override { forgetUnstarted(); }

    bool hasStarted()
    {
        if (!m_checked) {
            m_checked = true;
            m_started = waitForStarted() && processId() > 0;
            forgetUnstarted();
        }
        return m_started;
    }

private:
    void forgetUnstarted()
    {
        if (processId() <= 0 && state() != NotRunning)
            setProcessState(NotRunning);
    }

    bool m_checked = false;
    bool m_started = false;
};

} // namespace

Result run(const QString &program, const QStringList &arguments, const QString &output,
           const std::atomic_int &interrupt, int sliceMs)
{
    return run(program, arguments, output, [&interrupt] { return interrupt.load() != 0; }, sliceMs);
}

Result run(const QString &program, const QStringList &arguments, const QString &output,
           const std::function<bool()> &stopped, int sliceMs)
{
    Result result;
    // ffmpeg would write through a link left there into another controller's file.
    QFile::remove(output);
    ChildProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QByteArray text;
    // A program that cannot be run fails here, without a fork from this busy, threaded process.
    const QFileInfo programFile(program);
    const bool runnable = !program.isEmpty() && (!programFile.isAbsolute() || programFile.isExecutable());
    if (runnable) {
        process.start(program, arguments, QIODevice::ReadOnly);
        if (process.hasStarted()) {
            while (!process.waitForFinished(sliceMs)) {
                text += process.readAll();
                text = text.right(OutputTail * 4);
                if (process.state() == QProcess::NotRunning)
                    break;
                if (stopped()) {
                    result.interrupted = true;
                    process.kill();
                    process.waitForFinished(-1);
                    break;
                }
            }
        }
        text += process.readAll();
    }
    const QString tail = QString::fromLocal8Bit(text.right(OutputTail)).trimmed();

    // The log keeps the English text; the user reads the summary in their language.
    const auto fail = [&result](const char *what, int code = -1) {
        result.failure = QString::fromLatin1(what);
        result.summary = QCoreApplication::translate("VideoTranscode", what);
        if (code >= 0) {
            result.failure = result.failure.arg(code);
            result.summary = result.summary.arg(code);
        }
    };
    if (program.isEmpty())
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "ffmpeg not found"));
    else if (!runnable || !process.hasStarted())
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "ffmpeg did not start"));
    else if (result.interrupted)
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "interrupted"));
    else if (process.exitStatus() != QProcess::NormalExit)
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "ffmpeg crashed"));
    else if (process.exitCode() != 0)
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "ffmpeg exited with %1"), process.exitCode());
    else if (!QFile::exists(output))
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "ffmpeg wrote no file"));
    else if (QFileInfo(output).size() == 0 || text.contains(NothingEncoded))
        fail(QT_TRANSLATE_NOOP("VideoTranscode", "ffmpeg encoded no frame"));
    if (result.failure.isEmpty()) {
        result.ok = true;
        return result;
    }
    QFile::remove(output);
    result.output = tail;
    if (!tail.isEmpty())
        result.failure += QStringLiteral(": ") + tail;
    return result;
}

} // namespace VideoTranscode

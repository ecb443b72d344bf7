#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// One run of the ffmpeg program that turns a source into the MPEG-2 video a controller plays:
// cropped, at a fixed quantiser, without audio, written under the output's own name.
//
// The output keeps its name whatever the source was, so the muxer is named rather than guessed
// from the suffix: the suffix's own container where it holds MPEG-2 video, the MPEG program
// stream otherwise. The program gets an argument list (never a shell) and no standard input.
namespace VideoTranscode {

// The container ffmpeg writes for an output suffix (compared without case).
QString muxerForSuffix(const QString &suffix);

// The ffmpeg arguments, in order: the input, the codec, quantiser and filter, for a crop its
// encoder's threads (encoderThreads()) and slices (encoderSlices()) on processors cores, the
// colour-matrix setting, no audio, overwrite, the muxer, the output.
QStringList arguments(const QString &source, const QString &cropFilter, int matrixCoefficients,
                      const QString &output, int processors);

// The picture size a "crop=w:h:x:y" filter leaves; empty for any other text.
QSize cropSize(const QString &cropFilter);
// The picture size the encoder gets from a crop filter: the crop's, or that of the ",pad=w:h:x:y"
// after it; empty when the filter does not start with a crop.
QSize pictureSize(const QString &cropFilter);

// The processors a child started from this thread may keep busy: those of its affinity mask,
// within the control group's CPU limit (which ffmpeg's own count does not know).
int processorsOfThisThread();

// The slices ffmpeg's MPEG-2 encoder cuts a picture of height rows into when it picks its own
// thread count on processors cores: the slices decide the bits it writes.
int encoderSlices(int height, int processors);

// The threads one MPEG-2 encoder of a picture of that size is given: one for each half a million
// pixels, at least one and at most its slices. The slices stay libavcodec's own pick, so the bits
// are those it writes with its own thread count.
int encoderThreads(const QSize &picture, int processors);

// One decode for several outputs of the same source: the best video stream split into one
// chain per crop filter, each output with the settings arguments() gives it. ffmpeg runs one
// process's encoders one after the other, and threads of their own only add waits there, so each
// encodes on one thread, cut into the slices it would use alone on processors cores: it writes
// the same bits as arguments() would.
QStringList sharedArguments(const QString &source, const QStringList &cropFilters, int matrixCoefficients,
                            const QStringList &outputs, int processors);

struct Result
{
    bool ok = false;
    bool interrupted = false;
    // The reason and the end of the program's output; empty when ok.
    QString failure;
    // The reason alone ("ffmpeg exited with 1"), and the end of the output alone.
    QString summary;
    QString output;
};

// Runs program and waits for it in slices of sliceMs, killing it once *interrupt is non-zero.
// A run that does not start, crashes, exits non-zero, is interrupted or leaves no output (no
// file, or one without a frame) removes the output and says why.
// A file already at output is removed first. Only output is checked.
Result run(const QString &program, const QStringList &arguments, const QString &output,
           const std::atomic_int &interrupt, int sliceMs);
Result run(const QString &program, const QStringList &arguments, const QString &output,
           const std::function<bool()> &stopped, int sliceMs);

} // namespace VideoTranscode

/*
 * Runs the video and audio decoders over small clips, mostly made on the spot, and checks what
 * they report, deliver and refuse. The usual path is to write a file into the shared temporary
 * directory, open() it, then ask decodeFrame() for the picture at a position or decodeFiltered()
 * for a run through a filter chain, while a callback gathers what the assertions compare
 * afterwards. A slot ending in _data supplies the rows for the slot it is named after. Tests share
 * the directory, where some clips are made by the first row that needs them and then reused, and
 * the libraries' process-wide allocation bound, which makes the order of the first tests matter.
 * Thread count and fast decoding are set before open().
 */
#include "media/mediaclipanalysis.h"
#include "media/mediadecoder.h"
#include "media/videodecoder.h"

#include "../../../shared/hostileimages.h"

#include "../../../shared/mediatesthelpers.h"
#include "../../../shared/pinnedprocessors.h"
#include "../../../shared/threadtesthelpers.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Qt Test finds the tests through the private slots and runs them in the order of declaration,
// whatever the order of the definitions below. A new slot therefore has to be declared here, and
// its place in the list decides when it runs.
class tst_VideoDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Has to stay ahead of the tests that create a decoder. The allocation bound outlives the
    // decoder that set it, so in a later place the first oversized av_malloc() of this test would
    // already be refused.
    void audioDecoderAloneBoundsAllocations();
    void properties_data();
    void properties();
    void refusedFiles_data();
    void refusedFiles();
    void manyScanJpegIsNotDecoded_data();
    void manyScanJpegIsNotDecoded();
    void closedDecoderReportsNothing();
    void largestPictureOpens();
    void stillPictureIsOneFrame_data();
    void stillPictureIsOneFrame();
    void filteredFramesAreCroppedAndComplete();
    void stopFlagSetBeforehandDeliversNothing();
    void refusedFilterChainFails();
    void frameSequence_data();
    void frameSequence();
    void outputFormats_data();
    void outputFormats();
    void coverArtIsNotTheVideo();
    void audioOnlyOpensAsAudio();
    void codecNameIsTheCodecs_data();
    void codecNameIsTheCodecs();
    void bitrateIsTheStreamsElseTheContainers_data();
    void bitrateIsTheStreamsElseTheContainers();
    void truncatedFileFailsWithoutFrames();
    void inputsNamedInsideTheFileAreRefused_data();
    void inputsNamedInsideTheFileAreRefused();
    void strayLengthAllocatesNoGigabytes();
    void unknownColourMatrixCountsAsUnspecified_data();
    void unknownColourMatrixCountsAsUnspecified();
    void frameSizeChangingMidStream_data();
    void frameSizeChangingMidStream();
    void decoderThreadsAreBounded_data();
    void decoderThreadsAreBounded();
    void fastDecodingKeepsTheReferences_data();
    void fastDecodingKeepsTheReferences();

private:
    // Only builds the path and creates nothing, which lets a test name a file that is meant to be
    // missing.
    QString clip(const QString &name) const { return m_dir.filePath(name); }

    // Holds the clips of the whole run and removes them when the test object goes. Names are
    // shared between tests, so two tests that use the same name must want the same content.
    QTemporaryDir m_dir;
};

void tst_VideoDecoder::initTestCase()
{
    // A failure in initTestCase() keeps Qt Test from running the other slots, so they need not
    // check the directory again.
    QVERIFY(m_dir.isValid());
}

// Before any video decoder exists: an audio decoder alone (a file the video decoder refused, the
// audio fuzz target) already has the libraries refuse a request beyond the bound.
void tst_VideoDecoder::audioDecoderAloneBoundsAllocations()
{
    // One byte past the bound has to succeed here. That proves the refusal at the end comes from
    // the bound and not from a machine that is short of memory.
    void *unbounded = av_malloc(size_t(VideoDecoder::MaximumAllocation) + 1);
    QVERIFY(unbounded);
    av_free(unbounded);
    // Constructing the decoder is enough; it opens no file before the bound is expected to hold.
    const AudioDecoder audio;
    QVERIFY(!av_malloc(size_t(VideoDecoder::MaximumAllocation) + 1));
}

void tst_VideoDecoder::properties_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("durationMs");
    // What matrixCoefficients() reports, in MPEG-2's numbering. It can differ from the next
    // column, the matrix used for the conversion to RGB.
    QTest::addColumn<int>("matrix");
    QTest::addColumn<int>("scalerMatrix");

    const QStringList ffv1{QStringLiteral("-c:v"), QStringLiteral("ffv1")};
    // Rows without -colorspace expect the matrix to be picked by the size of the frame: 576 and
    // 360 lines give 5, 480 lines give 6 and 1080 lines give 1, and both columns agree.
    QTest::newRow("unspecified 720x576 is BT.470 BG")
        << "testsrc2=size=720x576:rate=25:duration=1" << ffv1 << QSize(720, 576) << 25.0 << qint64(1000) << 5 << 5;
    QTest::newRow("unspecified 720x480 is SMPTE 170M")
        << "testsrc2=size=720x480:rate=25:duration=1" << ffv1 << QSize(720, 480) << 25.0 << qint64(1000) << 6 << 6;
    QTest::newRow("unspecified 1920x1080 is BT.709")
        << "testsrc2=size=1920x1080:rate=30:duration=0.5" << ffv1 << QSize(1920, 1080) << 30.0 << qint64(500) << 1 << 1;
    QTest::newRow("unspecified 640x360 is BT.470 BG")
        << "testsrc2=size=640x360:rate=25:duration=2" << ffv1 << QSize(640, 360) << 25.0 << qint64(2000) << 5 << 5;
    QTest::newRow("specified FCC is kept") << "testsrc2=size=720x576:rate=25:duration=1"
                                          << (ffv1 + QStringList{QStringLiteral("-colorspace"), QStringLiteral("fcc")})
                                          << QSize(720, 576) << 25.0 << qint64(1000) << 4 << 4;
    QTest::newRow("specified SMPTE 240M, MPEG-2's last, is kept")
        << "testsrc2=size=720x576:rate=25:duration=1"
        << (ffv1 + QStringList{QStringLiteral("-colorspace"), QStringLiteral("smpte240m")}) << QSize(720, 576) << 25.0
        << qint64(1000) << 7 << 7;
    // The one row whose two numbers differ. YCgCo is 8 for the scaler, which still converts with
    // it, but it lies past MPEG-2's last code, 7, so it is reported as 2, unspecified.
    QTest::newRow("specified beyond MPEG-2 is 2")
        << "testsrc2=size=720x576:rate=25:duration=1"
        << (ffv1 + QStringList{QStringLiteral("-colorspace"), QStringLiteral("ycgco")}) << QSize(720, 576) << 25.0
        << qint64(1000) << 2 << 8;
}

void tst_VideoDecoder::properties()
{
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    QFETCH(double, rate);
    QFETCH(qint64, durationMs);
    QFETCH(int, matrix);
    QFETCH(int, scalerMatrix);

    // The row's tag becomes the file name, so a tag here must not contain a slash.
    const QString path = clip(QStringLiteral("%1.mkv").arg(QTest::currentDataTag()));
    MediaTest::makeClip(path, source, options);
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    QCOMPARE(decoder.frameSize(), size);
    QCOMPARE(decoder.frameRate(), rate);
    QCOMPARE(decoder.durationMs(), durationMs);
    QCOMPARE(decoder.matrixCoefficients(), matrix);
    QCOMPARE(decoder.codecName(), QStringLiteral("ffv1"));
    // The generated sources have no sound, and -1 stands for no audio stream.
    QCOMPARE(decoder.audioStream(), -1);
    // A real picture is converted before scalerMatrix() is read, so the check covers the matrix of
    // an actual conversion. The pixels themselves don't matter, hence the empty callback.
    QVERIFY(decoder.decodeFrame(0, QSize(16, 16), [](qint64, const Image &) {}));
    QCOMPARE(decoder.scalerMatrix(), scalerMatrix);
}

// The files are written here and not in the test, because Qt Test calls this slot once, ahead of
// the rows that name them.
void tst_VideoDecoder::refusedFiles_data()
{
    QTest::addColumn<QString>("name");

    MediaTest::makeClip(clip(QStringLiteral("animated.gif")), QStringLiteral("testsrc2=size=64x48:rate=10:duration=0.5"));
    MediaTest::makeClip(clip(QStringLiteral("audio.wav")), QStringLiteral("sine=duration=0.5"));
    // Plain text under a suffix that belongs to video, so a decoder going by the name alone would
    // take it for a clip.
    QFile text(clip(QStringLiteral("notes.mpg")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a video at all\n");
    text.close();

    QTest::newRow("animated GIF") << "animated.gif";
    QTest::newRow("audio only") << "audio.wav";
    QTest::newRow("text under a video suffix") << "notes.mpg";
    // Nothing creates this file; open() has to fail on it like on the others.
    QTest::newRow("missing file") << "missing.mkv";
    // The source is 16 x 16 and only the scale filter stretches it to 16385 lines, one more than
    // is accepted. largestPictureOpens() covers the other side of the limit with 16384.
    MediaTest::makeClip(clip(QStringLiteral("tall.png")), QStringLiteral("color=size=16x16,scale=16:16385"),
                        {QStringLiteral("-frames:v"), QStringLiteral("1")});
    QTest::newRow("picture over 16384 tall") << "tall.png";
}

void tst_VideoDecoder::refusedFiles()
{
    QFETCH(QString, name);
    VideoDecoder decoder;
    QVERIFY(!decoder.open(clip(name)));
    // A refused open() leaves the decoder closed. Its size is then 0 x 0, which is not the same as
    // a default QSize, whose sides are -1.
    QVERIFY(!decoder.isOpen());
    QCOMPARE(decoder.frameSize(), QSize(0, 0));
}

void tst_VideoDecoder::manyScanJpegIsNotDecoded_data()
{
    QTest::addColumn<int>("scans");
    QTest::addColumn<int>("emptySegments"); // before the frame header
    QTest::newRow("1000 scans") << 1000 << 0;
    QTest::newRow("11800 scans") << 11'800 << 0;
    // More than the walk goes through: the scans behind them are not counted.
    QTest::newRow("1000 scans after 100,001 empty segments") << 1000 << 100'001;
}

// FFmpeg decodes a picture whole to learn its stream, once a scan: such a JPEG is refused by
// both decoders before FFmpeg sees it, so the import says why and the clip's analysis ends at once.
void tst_VideoDecoder::manyScanJpegIsNotDecoded()
{
    QFETCH(int, scans);
    QFETCH(int, emptySegments);
    // Both numbers go into the name, as two rows have 1000 scans and would otherwise write to the
    // same file.
    const QString path = clip(QStringLiteral("scans-%1-%2.jpg").arg(scans).arg(emptySegments));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(HostileImages::behindEmptySegments(HostileImages::manyScanJpeg(QSize(6400, 6400), scans), emptySegments));
    file.close();
    // Both decoders get the file, since either could hand it to FFmpeg: the audio one would have
    // to probe the picture as well to find out that there is no sound.
    VideoDecoder video;
    QVERIFY(!video.open(path));
    AudioDecoder audio;
    QVERIFY(!audio.open(path));
    // refusal() is asked with the path alone, without an open decoder, and describe() turns its
    // answer into the words for the user. The text is compared whole, so rewording it means
    // changing it here too.
    FfmpegMediaDecoder decoder;
    QCOMPARE(decoder.refusal(path), MediaDecoder::Refusal::TooMuchDecoding);
    QCOMPARE(MediaDecoder::describe(MediaDecoder::Refusal::TooMuchDecoding),
             QStringLiteral("it is a JPEG whose scans are too many or cannot be counted"));
    // A directory of its own for the analysis, apart from the clips. A refused clip has to come
    // back with neither metadata nor a thumbnail path.
    QTemporaryDir data;
    const MediaClipAnalysis::Result result = MediaClipAnalysis::analyse(path, QUuid::createUuid(), data.path());
    QVERIFY(result.meta.isEmpty());
    QVERIFY(result.thumbnailPath.isEmpty());
}

// close() has to take back what open() learned: size, rate, duration and matrix return to zero.
// The clip is opened successfully first, so these are values that were reset and not values that
// were never set.
void tst_VideoDecoder::closedDecoderReportsNothing()
{
    const QString path = clip(QStringLiteral("closed.mkv"));
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.2"));
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    decoder.close();
    QCOMPARE(decoder.frameSize(), QSize(0, 0));
    QCOMPARE(decoder.frameRate(), 0.0);
    QCOMPARE(decoder.durationMs(), qint64(0));
    QCOMPARE(decoder.matrixCoefficients(), 0);
    // "null" is FFmpeg's filter that passes pictures through unchanged, so the chain itself is
    // valid and the failure is due to the closed decoder.
    QVERIFY(!decoder.decodeFiltered(QStringLiteral("null"), [](qint64, const Image &) {}, nullptr));
}

// ffmpeg picks the picture format from the suffix, so the suffix is all a row has to give.
void tst_VideoDecoder::stillPictureIsOneFrame_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png") << "png";
    QTest::newRow("jpg") << "jpg";
    QTest::newRow("bmp") << "bmp";
}

// The largest picture that opens is 16384 a side.
void tst_VideoDecoder::largestPictureOpens()
{
    const QString path = clip(QStringLiteral("largest.png"));
    // At 16 pixels wide the picture reaches the limit of 16384 lines with only 262,144 pixels,
    // which keeps it cheap to make and to open.
    MediaTest::makeClip(path, QStringLiteral("color=size=16x16384"), {QStringLiteral("-frames:v"), QStringLiteral("1")});
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    QCOMPARE(decoder.frameSize(), QSize(16, 16384));
}

// A picture probes as an image pipe without a duration, yet it is a clip of one frame.
void tst_VideoDecoder::stillPictureIsOneFrame()
{
    QFETCH(QString, suffix);
    const QString path = clip(QStringLiteral("still.") + suffix);
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240"), {QStringLiteral("-frames:v"), QStringLiteral("1")});
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    QCOMPARE(decoder.frameSize(), QSize(320, 240));
    // Rate times duration has to come to one frame, whatever the two values are. At 25 frames a
    // second, for example, the duration must be at least 40 ms and below 80 ms, because the cast
    // drops the fraction.
    QCOMPARE(qint64(decoder.frameRate() * double(decoder.durationMs()) / 1000.0), qint64(1));
    int frames = 0;
    // The picture also has to come out of the filtered way exactly once, although a single picture
    // gives the decoder no later one to push it out.
    QVERIFY(decoder.decodeFiltered(QStringLiteral("scale=4:3"), [&](qint64, const Image &) { ++frames; }, nullptr));
    QCOMPARE(frames, 1);
}

// The decoder holds frames back until the end of input; they must come out too.
void tst_VideoDecoder::filteredFramesAreCroppedAndComplete()
{
    const QString path = clip(QStringLiteral("ten.mp4"));
    // 0.4 s at 25 frames a second is 10 pictures. The B pictures of -bf 2 make the decoder
    // reorder, and so hold pictures back, which is what puts the end of the input to the test.
    MediaTest::makeClip(path, QStringLiteral("color=c=0x204060:size=320x240:rate=25:duration=0.4"),
                        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-bf"), QStringLiteral("2")});
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    int frames = 0;
    bool allCropped = true;
    QByteArray firstPixel;
    QVERIFY(decoder.decodeFiltered(
        QStringLiteral("crop=100:100:0:0"),
        [&](qint64, const Image &image) {
            // The result is gathered over the frames and checked after the run, so one wrong frame
            // among the ten is enough to fail the test.
            allCropped = allCropped && image.width() == 100 && image.height() == 100
                         && image.format() == Image::FormatRGB32;
            // Takes the four bytes of the top left pixel from the first frame only. The source is
            // one solid colour, so any pixel would do.
            if (frames++ == 0)
                firstPixel = QByteArray(reinterpret_cast<const char *>(image.data()), 4);
        },
        nullptr));
    QCOMPARE(frames, 10);
    QVERIFY(allCropped);
    // B, G, R, A of 0x204060 after a round trip through YUV.
    QVERIFY2(qAbs(quint8(firstPixel[0]) - 0x60) <= 3 && qAbs(quint8(firstPixel[1]) - 0x40) <= 3
                 && qAbs(quint8(firstPixel[2]) - 0x20) <= 3 && quint8(firstPixel[3]) == 255,
             firstPixel.toHex().constData());
    // The run above has consumed the file to its end. The decoder is still open, but a second
    // filtered run on it fails instead of reporting success without frames.
    QVERIFY(!decoder.decodeFiltered(QStringLiteral("null"), [](qint64, const Image &) {}, nullptr));
}

void tst_VideoDecoder::stopFlagSetBeforehandDeliversNothing()
{
    const QString path = clip(QStringLiteral("stopped.mkv"));
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4"));
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    // Any run with a non-zero flag is to end. The flag is an atomic so that it can be set while
    // decoding goes on; here it is set before the start.
    const std::atomic_int stop{1};
    int frames = 0;
    // Being stopped is no failure: the call returns true although it delivered nothing. Compare
    // refusedFilterChainFails(), where nothing is delivered either but the result is false.
    QVERIFY(decoder.decodeFiltered(QStringLiteral("crop=100:100:0:0"), [&](qint64, const Image &) { ++frames; }, &stop));
    QCOMPARE(frames, 0);
}

void tst_VideoDecoder::refusedFilterChainFails()
{
    const QString path = clip(QStringLiteral("refused.mkv"));
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.2"));
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    int frames = 0;
    // FFmpeg knows no such filter, so the chain can't be built. This has to show in the result,
    // before any frame reaches the callback.
    QVERIFY(!decoder.decodeFiltered(QStringLiteral("nosuchfilter=1"), [&](qint64, const Image &) { ++frames; }, nullptr));
    QCOMPARE(frames, 0);
}

void tst_VideoDecoder::frameSequence_data()
{
    // The four lists of a row run in step: the positions asked for one after the other on the same
    // decoder, and what is expected after each request.
    QTest::addColumn<QList<qint64>>("positions");
    QTest::addColumn<QList<qint64>>("frames"); // -1: nothing delivered
    // False means that there was nothing to decode; a request may also return true without
    // delivering a frame, as the rows past the end show.
    QTest::addColumn<QList<bool>>("results");
    // The decoder's running total, not the seeks of the single step: 1, 2, 2 means that the third
    // request did not seek.
    QTest::addColumn<QList<int>>("seeks");

    // Pictures are 40 ms apart, so 40 is the very next one and is reached by decoding on.
    QTest::newRow("0 then 40 ms: from the start, the next frame") << QList<qint64>{0, 40} << QList<qint64>{0, 40}
                                                                   << QList<bool>{true, true} << QList<int>{0, 0};
    // The picture at 5000 ms is shown until 5040 ms. A request for 5010 therefore gets the same
    // picture again, with its own time of 5000, and the total stays at two seeks.
    QTest::newRow("10 s seeks, 5 s seeks back, 5.01 s is the same frame")
        << QList<qint64>{10000, 5000, 5010} << QList<qint64>{10000, 5000, 5000} << QList<bool>{true, true, true}
        << QList<int>{1, 2, 2};
    // The picture shown at a position is the last one that starts at or before it: 3500 / 40 is
    // 87.5, so picture 87 at 3480 ms is due. With the next row this brackets the distance from
    // which a seek is preferred, between 2.5 and 3.5 s.
    QTest::newRow("3.5 s ahead seeks") << QList<qint64>{0, 3500} << QList<qint64>{0, 3480} << QList<bool>{true, true}
                                       << QList<int>{0, 1};
    // 2500 / 40 is 62.5, so picture 62 at 2480 ms is due, and it is reached by decoding on without
    // a seek.
    QTest::newRow("2.5 s ahead decodes on") << QList<qint64>{0, 2500} << QList<qint64>{0, 2480}
                                            << QList<bool>{true, true} << QList<int>{0, 0};
    // The first request past the 12 s seeks, finds nothing and returns true. Repeating it returns
    // false and seeks no more, so a caller that goes on asking can tell that the clip is over.
    QTest::newRow("past the end: true, then false") << QList<qint64>{0, 30000, 30000} << QList<qint64>{0, -1, -1}
                                                    << QList<bool>{true, true, false} << QList<int>{0, 1, 1};
    // Reaching the end is not final: an earlier position seeks back and delivers again. The first
    // request already counts a seek, because a fresh decoder asked for 2000 ms jumps there.
    QTest::newRow("back from the end seeks again") << QList<qint64>{2000, 30000, 1000} << QList<qint64>{2000, -1, 1000}
                                                   << QList<bool>{true, true, true} << QList<int>{1, 2, 3};
    // Refused at once: no frame, no seek and a false result.
    QTest::newRow("negative position") << QList<qint64>{-1} << QList<qint64>{-1} << QList<bool>{false}
                                       << QList<int>{0};
}

void tst_VideoDecoder::frameSequence()
{
    QFETCH(QList<qint64>, positions);
    QFETCH(QList<qint64>, frames);
    QFETCH(QList<bool>, results);
    QFETCH(QList<int>, seeks);

    const QString path = clip(QStringLiteral("twelve.mkv"));
    // The rows share one clip of 12 s, made by whichever row runs first, so a single row can also
    // be run by itself. A key picture every 25 frames gives the seeks a place to land each second.
    if (!QFileInfo::exists(path))
        MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=12"),
                            {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25")});
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    for (int i = 0; i < positions.size(); ++i) {
        // Stays -1 when the callback isn't called, which is how the rows write "nothing
        // delivered".
        qint64 delivered = -1;
        QSize size;
        // A default QSize asks for the picture's own size. The callback has run by the time
        // decodeFrame() returns, so its findings can be compared right after the call.
        const bool result = decoder.decodeFrame(positions[i], QSize(), [&](qint64 at, const Image &image) {
            delivered = at;
            size = QSize(image.width(), image.height());
        });
        // Puts the position into the failure message, since the row's tag alone does not tell
        // which step went wrong.
        const QByteArray step = QByteArray::number(positions[i]);
        QVERIFY2(result == results[i], step.constData());
        QVERIFY2(delivered == frames[i], (step + " gave " + QByteArray::number(delivered)).constData());
        QVERIFY2(decoder.seekCount() == seeks[i], (step + " seeks " + QByteArray::number(decoder.seekCount())).constData());
        if (delivered >= 0)
            QCOMPARE(size, QSize(320, 240));
    }
}

void tst_VideoDecoder::outputFormats_data()
{
    QTest::addColumn<int>("format");
    // Only compared inside the callback. The rows with 0 deliver nothing, so their value is never
    // looked at.
    QTest::addColumn<int>("planes");
    QTest::addColumn<bool>("delivers");

    QTest::newRow("4: B, G, R, A") << int(Image::FormatRGB32) << 1 << true;
    QTest::newRow("5: A, R, G, B") << int(Image::FormatARGB32) << 1 << true;
    QTest::newRow("25: YUV 4:2:0") << int(Image::FormatPlanes) << 3 << true;
    QTest::newRow("24 is no output format") << int(Image::FormatGrayscale8) << 0 << false;
    QTest::newRow("26 is raw input only") << VideoDecoder::FormatYuv422 << 0 << false;
}

// 100 x 100 from 1920 x 1080: the aspect ratio is not kept.
void tst_VideoDecoder::outputFormats()
{
    QFETCH(int, format);
    QFETCH(int, planes);
    QFETCH(bool, delivers);

    const QString path = clip(QStringLiteral("full-hd.mkv"));
    if (!QFileInfo::exists(path))
        MediaTest::makeClip(path, QStringLiteral("color=c=0x204060:size=1920x1080:rate=25:duration=0.2"));
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    // An unsupported format is not reported here; it shows in decodeFrame(), which then returns
    // false and never calls the callback.
    decoder.setOutputFormat(format);
    int calls = 0;
    QByteArray pixel;
    // A failing QCOMPARE in the callback returns from the lambda alone. Qt Test still counts the
    // failure, but the lines after the call run all the same.
    const bool result = decoder.decodeFrame(0, QSize(100, 100), [&](qint64, const Image &image) {
        ++calls;
        QCOMPARE(image.width(), 100);
        QCOMPARE(image.height(), 100);
        QCOMPARE(image.format(), format);
        QCOMPARE(image.planeCount(), planes);
        // Copies the first four bytes of the first plane, which are examined for A, R, G, B alone.
        pixel = QByteArray(reinterpret_cast<const char *>(image.data()), 4);
    });
    QCOMPARE(result, delivers);
    QCOMPARE(calls, delivers ? 1 : 0);
    // Alpha comes first here, then red 0x20 at index 1 and blue 0x60 at index 3. Mixing up the
    // byte order would swap these and miss by far more than the 3 allowed for the round trip
    // through YUV.
    if (format == Image::FormatARGB32) {
        QCOMPARE(quint8(pixel[0]), quint8(255));
        QVERIFY2(qAbs(quint8(pixel[1]) - 0x20) <= 3 && qAbs(quint8(pixel[3]) - 0x60) <= 3, pixel.toHex().constData());
    }
}

void tst_VideoDecoder::coverArtIsNotTheVideo()
{
    const QString cover = clip(QStringLiteral("cover.png"));
    MediaTest::makeClip(cover, QStringLiteral("color=c=red:size=64x64"), {QStringLiteral("-frames:v"), QStringLiteral("1")});
    const QString path = clip(QStringLiteral("covered.mp4"));
    // The source is input 0 and the cover input 1. Mapping 1 before 0 makes the cover the first
    // video stream of the file, so a decoder that simply took the first one would report 64 x 64
    // and png.
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"),
                        {QStringLiteral("-i"), cover, QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"),
                         QStringLiteral("0"), QStringLiteral("-c:v:0"), QStringLiteral("png"), QStringLiteral("-c:v:1"),
                         QStringLiteral("libx264"), QStringLiteral("-disposition:v:0"), QStringLiteral("attached_pic")});
    // Makes sure that the cover really is in the file as a stream. Without it the checks below
    // would pass without testing anything.
    QVERIFY(MediaTest::probeStreams(path).contains(QStringLiteral("png,video,64,64")));
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    QCOMPARE(decoder.frameSize(), QSize(320, 240));
    QCOMPARE(decoder.codecName(), QStringLiteral("h264"));
}

void tst_VideoDecoder::audioOnlyOpensAsAudio()
{
    const QString path = clip(QStringLiteral("tone.wav"));
    MediaTest::makeClip(path, QStringLiteral("sine=duration=2"));
    VideoDecoder video;
    QVERIFY(!video.open(path));
    AudioDecoder audio;
    QVERIFY(audio.open(path));
    // A WAV file written without a codec option holds 16-bit PCM, which FFmpeg names pcm_s16le.
    QCOMPARE(audio.codecName(), QStringLiteral("pcm_s16le"));
    QCOMPARE(audio.durationMs(), qint64(2000));
    // As with the video decoder, closing resets what open() learned; the name becomes a null
    // string and not merely an empty one.
    audio.close();
    QVERIFY(audio.codecName().isNull());
    QCOMPARE(audio.durationMs(), qint64(0));

    const QString silent = clip(QStringLiteral("silent.mkv"));
    MediaTest::makeClip(silent, QStringLiteral("testsrc2=size=64x48:rate=25:duration=0.2"));
    // The same decoder object is used again after close(). This clip has pictures but no sound, so
    // the audio decoder has nothing to open.
    QVERIFY(!audio.open(silent));
}

void tst_VideoDecoder::codecNameIsTheCodecs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    // Tells the test which of the two decoders to open the file with.
    QTest::addColumn<bool>("video");
    // Rows whose decoder is named otherwise than its codec ("mp3float", "ac3_fixed") and rows
    // whose names agree.
    QTest::newRow("MP3") << "tone.mp3" << "sine=duration=1" << QStringList() << false;
    QTest::newRow("AC-3") << "tone.ac3" << "sine=duration=1" << QStringList() << false;
    QTest::newRow("AAC in M4A") << "tone.m4a" << "sine=duration=1" << QStringList() << false;
    QTest::newRow("MPEG-2 in TS") << "clip.ts" << "testsrc2=size=320x240:rate=25:duration=1"
                                  << QStringList{"-c:v", "mpeg2video"} << true;
    QTest::newRow("MJPEG in AVI") << "clip.avi" << "testsrc2=size=320x240:rate=25:duration=1"
                                  << QStringList{"-c:v", "mjpeg"} << true;
}

// The name the library shows as the format is the codec's, as ffprobe names it.
void tst_VideoDecoder::codecNameIsTheCodecs()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(bool, video);
    const QString path = clip(name);
    MediaTest::makeClip(path, source, options);
    const QStringList streams = MediaTest::probeStreams(path);
    // With a single stream in the file, the probed name and the decoder's name can't belong to
    // different streams.
    QCOMPARE(streams.size(), 1);
    // A line of the probe reads like "png,video,64,64", so the part before the first comma is the
    // name of the codec.
    const QString probed = streams.first().section(QLatin1Char(','), 0, 0);
    if (video) {
        VideoDecoder decoder;
        QVERIFY(decoder.open(path));
        QCOMPARE(decoder.codecName(), probed);
    } else {
        AudioDecoder decoder;
        QVERIFY(decoder.open(path));
        QCOMPARE(decoder.codecName(), probed);
    }
}

void tst_VideoDecoder::bitrateIsTheStreamsElseTheContainers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast"};
    // The suffix chooses the container, and that decides which of the two rates ffprobe can give
    // for a row.
    QTest::newRow("H.264 in MP4") << "rate.mp4" << x264;
    QTest::newRow("H.264 in MKV") << "rate.mkv" << x264;
    QTest::newRow("VP8 in WebM") << "rate.webm" << QStringList{"-c:v", "libvpx", "-deadline", "realtime"};
    QTest::newRow("MPEG-2 in TS") << "rate.ts" << QStringList{"-c:v", "mpeg2video"};
    QTest::newRow("MPEG-4 in MOV") << "rate.mov" << QStringList{"-c:v", "mpeg4"};
}

// The library's bit rate is the video stream's as ffprobe reads it, and the container's where
// the container keeps none per stream (Matroska, WebM, transport streams): never 0 for a video.
void tst_VideoDecoder::bitrateIsTheStreamsElseTheContainers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    const QString path = clip(name);
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"), options);
    // Asks ffprobe for one value of the first video stream or of the container. The csv=p=0 format
    // prints the bare value without a section name, and trimmed() removes the line end so that it
    // can be converted to a number.
    const auto probe = [&path](const QString &entry) {
        return QString::fromUtf8(MediaTest::runTool(QStringLiteral("ffprobe"),
                                                    {QStringLiteral("-v"), QStringLiteral("error"),
                                                     QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                     QStringLiteral("-show_entries"), entry, QStringLiteral("-of"),
                                                     QStringLiteral("csv=p=0"), path}))
            .trimmed();
    };
    bool perStream = false;
    // ffprobe prints N/A where there is no rate for the stream. The conversion then fails,
    // perStream becomes false and the container's rate is used instead.
    qint64 expected = probe(QStringLiteral("stream=bit_rate")).toLongLong(&perStream);
    if (!perStream || expected <= 0)
        expected = probe(QStringLiteral("format=bit_rate")).toLongLong();
    // Without this check a failed probe would expect 0 and accept a decoder that reports no bit
    // rate.
    QVERIFY2(expected > 0, qPrintable(name));
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    // Kilobits are thousands here, not 1024: 250,000 bits a second have to be reported as 250.0.
    QCOMPARE(decoder.bitrateKbps(), double(expected) / 1000.0);
}

// The index was read at opening; the frames it names are gone.
void tst_VideoDecoder::truncatedFileFailsWithoutFrames()
{
    const QString path = clip(QStringLiteral("cut.mp4"));
    // +faststart moves the index to the front of the MP4, so cutting off the second half takes
    // away pictures but leaves the index that names them.
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=8"),
                        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"),
                         QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    QFile file(path);
    // The file shrinks while the decoder has it open, so the decoder goes on with an index that
    // points past the new end.
    QVERIFY(file.resize(file.size() / 2));
    int late = 0;
    // Half the bytes of an 8 s clip reach to about 4 s. Counting only pictures from 5000 ms on
    // leaves room for bytes that are not spread evenly over the time.
    for (const qint64 position : {6000, 7000, 7900}) {
        decoder.decodeFrame(position, QSize(), [&](qint64 at, const Image &) {
            if (at >= 5000)
                ++late;
        });
    }
    QCOMPARE(late, 0);
    // The failed reads must not spoil the decoder: after them it still has to go back and deliver
    // a picture from the half that remains.
    bool early = false;
    decoder.decodeFrame(200, QSize(), [&](qint64, const Image &) { early = true; });
    QVERIFY(early);
}

void tst_VideoDecoder::inputsNamedInsideTheFileAreRefused_data()
{
    QTest::addColumn<QString>("name");
    // %PORT% and %CLIP% are filled in by the test, as the port of the server and the path of the
    // clip are not known when the rows are made.
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("HLS list naming a loopback URL")
        << "list.m3u8"
        << QByteArray("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nhttp://127.0.0.1:%PORT%/seg.ts\n"
                      "#EXT-X-ENDLIST\n");
    QTest::newRow("concat list naming a local clip")
        << "list.ffconcat" << QByteArray("ffconcat version 1.0\nfile '%CLIP%'\n");
    // An empty name selects the other branch of the test, which writes no list and opens an
    // existing clip by its bare name.
    QTest::newRow("relative path") << "" << QByteArray();
}

void tst_VideoDecoder::inputsNamedInsideTheFileAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    // Listens on the loopback address on a free port that the system picks. It is there to notice
    // whether opening the list makes the libraries connect.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString local = clip(QStringLiteral("named.mkv"));
    MediaTest::makeClip(local, QStringLiteral("testsrc2=size=64x48:rate=25:duration=2"));
    QString path;
    if (name.isEmpty()) {
        // With the clip's directory as the current one the bare name leads to an existing file, so
        // the refusal is due to the path being relative and not to a missing file.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        path = QStringLiteral("named.mkv");
    } else {
        path = clip(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.replace("%PORT%", QByteArray::number(server.serverPort())).replace("%CLIP%", local.toUtf8()));
    }
    VideoDecoder video;
    QVERIFY(!video.open(path));
    AudioDecoder audio;
    QVERIFY(!audio.open(path));
    // Waits up to 200 ms, after both decoders have tried, for a connection that must not come. A
    // list refused only after its address had been fetched would fail here.
    QVERIFY(!server.waitForNewConnection(200));
    // The clip named in the list opens by its full path. So the refusals above are due to the way
    // it was named and not to its content.
    QVERIFY(video.open(local));
}

// Runs the tests with a QCoreApplication, so no display is needed, while QTcpServer still has the
// application object it relies on.
QTEST_GUILESS_MAIN(tst_VideoDecoder)
// Two pictures run together, found by fuzzing: the picture demuxer takes compressed bytes for a
// chunk length and asked for 1.9 GB at once.
void tst_VideoDecoder::strayLengthAllocatesNoGigabytes()
{
    const QByteArray picture = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000010000000100889504e470d0a1a0a0000000d4948445200000010000000"
        "1008020000009091683600000009704859730000000100000001004f25c4d60000006f49444154789cedd2cb09803010"
        "04d0e9443bd14eb413ed443bd14eb49391fd248120063d784a58d84cd8b7a7007aa8658d5a162c59b7830cd0af74c604"
        "7310666e407c4ac0773c02dff90584c9020000009168369000000009704859730000000100000001004f25c4d6000000"
        "6f627434373049444154789cedd2cb098030100400008c2f44c7169cc153f2460c3f80b7bff502ce40d560ae28d60000"
        "006f49444154789cedd2cb0980301004d0e9443bd14eb413ed443bd14eb4248120063d784a58d84cd8b7a7007aa8658d"
        "5a162c59b7830cd03288db2b28000923b8e32026a291dc83ab8c2f44c7169cc153f2460c3f80b7bff502ced560ae28cf"
        "4cef000000004945af74c6047310666e407c4e44ae42604ac0773ccf4cef0000000049454e44ae4260829882");
    QFile file(clip(QStringLiteral("stray-length.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Compares the count so that a short write can't pass for the refusal expected below.
    QCOMPARE(file.write(picture), qint64(picture.size()));
    file.close();

    VideoDecoder decoder;
    QVERIFY(!decoder.open(file.fileName()));
    // The libraries refuse such a request instead of making it.
    void *allowed = av_malloc(size_t(VideoDecoder::MaximumAllocation));
    // The bound itself is still granted and one byte more is not. Any refusal below the bound
    // would hit requests that the decoder means to allow.
    QVERIFY(allowed);
    av_free(allowed);
    QVERIFY(!av_malloc(size_t(VideoDecoder::MaximumAllocation) + 1));
}


void tst_VideoDecoder::unknownColourMatrixCountsAsUnspecified_data()
{
    QTest::addColumn<QString>("name");
    // Options that put the wanted number into the stream itself, either through the encoder or by
    // rewriting the finished stream.
    QTest::addColumn<QStringList>("options");

    // 320 x 240 of unspecified colour space converts as BT.470 BG (5).
    QTest::newRow("MPEG-2 sequence display extension, matrix 200")
        << "matrix200.ts" << QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-colorspace"),
                                          QStringLiteral("200")};
    // This row changes the number after encoding: the h264_metadata bitstream filter rewrites the
    // stream's headers without touching the pictures.
    QTest::newRow("H.264 VUI, matrix 200")
        << "matrix200.mkv" << QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-bsf:v"),
                                          QStringLiteral("h264_metadata=matrix_coefficients=200")};
    // The first code past FFmpeg's table.
    QTest::newRow("MPEG-2, matrix 15")
        << "matrix15.ts" << QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-colorspace"),
                                         QStringLiteral("15")};
    QTest::newRow("MPEG-2 full range, matrix 255")
        << "matrix255.mpg" << QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-colorspace"),
                                          QStringLiteral("255"), QStringLiteral("-color_range"), QStringLiteral("2")};
}

// FFmpeg hands the stream's byte on as it is; no enum may hold it.
void tst_VideoDecoder::unknownColourMatrixCountsAsUnspecified()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    const QString path = clip(name);
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4"), options);
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    int frames = 0;
    QVERIFY(decoder.decodeFrame(200, QSize(32, 24), [&](qint64, const Image &) { ++frames; }));
    QCOMPARE(frames, 1);
    // Expects 5, as for a clip of this size that names no matrix, and not 2 as for the YCgCo row
    // of properties(): that matrix is known but has no MPEG-2 code, while these numbers stand for
    // no matrix at all.
    QCOMPARE(decoder.matrixCoefficients(), 5);
    QCOMPARE(decoder.scalerMatrix(), 5);
}

void tst_VideoDecoder::frameSizeChangingMidStream_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("suffix");
    // Encoder options and the pixel formats of the two runs (empty: the encoder's own).
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("formats");

    // Rows combine these sizes in both directions, because growing and shrinking fail differently:
    // buffers kept from a smaller picture are too short for a larger one, and those kept from a
    // larger one hide a stale size.
    const QSize small(160, 120);
    const QSize medium(640, 360);
    const QSize quarter(320, 180);
    const QSize hd(1280, 720);
    const QStringList none;
    const QStringList vpx{QStringLiteral("-deadline"), QStringLiteral("realtime"), QStringLiteral("-cpu-used"), QStringLiteral("8")};
    // For rows where both runs use one pixel format that is not the encoder's default.
    const auto both = [](const char *format) { return QStringList{QLatin1String(format), QLatin1String(format)}; };
    // For rows where the pixel format changes together with the run, so the conversion has to be
    // set up anew for the format as well.
    const auto pair = [](const char *a, const char *b) { return QStringList{QLatin1String(a), QLatin1String(b)}; };

    QTest::newRow("h264 in TS, small to large") << small << medium << "libx264" << "ts" << none << none;
    QTest::newRow("h264 in TS, large to small") << medium << small << "libx264" << "ts" << none << none;
    QTest::newRow("MPEG-2 in TS, large to small") << medium << small << "mpeg2video" << "ts" << none << none;
    QTest::newRow("h264 in Matroska, large to small") << medium << small << "libx264" << "mkv" << none << none;
    QTest::newRow("MPEG-2 in Matroska, small to large") << small << medium << "mpeg2video" << "mkv" << none << none;
    QTest::newRow("MJPEG in AVI, small to large") << small << medium << "mjpeg" << "avi" << none << none;
    QTest::newRow("h264 4:2:2 in TS, 720p to smaller") << hd << quarter << "libx264" << "ts" << none << both("yuv422p");
    QTest::newRow("h264 10-bit in Matroska, to 720p") << quarter << hd << "libx264" << "mkv" << none << both("yuv420p10le");
    QTest::newRow("h264 in MP4, 720p to smaller") << hd << quarter << "libx264" << "mp4" << none << none;
    // The size stays the same here and only the chroma layout changes. A decoder that watched
    // width and height alone would miss the change.
    QTest::newRow("h264 720p, 4:2:0 to 4:2:2") << hd << hd << "libx264" << "mkv" << none << pair("yuv420p", "yuv422p");
    QTest::newRow("HEVC in TS, 720p to smaller") << hd << quarter << "libx265" << "ts"
                                                 << QStringList{QStringLiteral("-x265-params"), QStringLiteral("log-level=error")}
                                                 << none;
    QTest::newRow("MPEG-2 4:2:2 in TS, 720p to smaller") << hd << quarter << "mpeg2video" << "ts" << none << both("yuv422p");
    QTest::newRow("ProRes 4:2:2 to 4:4:4 in Matroska, to 720p")
        << quarter << hd << "prores_ks" << "mkv" << QStringList{QStringLiteral("-profile:v"), QStringLiteral("4")}
        << pair("yuv422p10le", "yuv444p10le");
    QTest::newRow("DNxHR 10-bit in Matroska, 720p to smaller")
        << hd << quarter << "dnxhd" << "mkv" << QStringList{QStringLiteral("-profile:v"), QStringLiteral("dnxhr_hqx")}
        << both("yuv422p10le");
    QTest::newRow("VP9 in IVF, 4:2:0 to 4:2:2 720p") << quarter << hd << "libvpx-vp9" << "ivf" << vpx
                                                     << pair("yuv420p", "yuv422p");
    QTest::newRow("AV1 in Matroska, to 720p") << quarter << hd << "libaom-av1" << "mkv"
                                              << QStringList{QStringLiteral("-cpu-used"), QStringLiteral("8"),
                                                             QStringLiteral("-b:v"), QStringLiteral("200k")}
                                              << none;
    QTest::newRow("PNG in Matroska, RGBA to 48-bit RGB") << quarter << hd << "png" << "mkv" << none
                                                         << pair("rgba", "rgb48be");
}

namespace {

// The heap in use as AddressSanitizer counts it; 0 in other builds. ThreadSanitizer's count once
// held a picture of each of two passes that it did not hold in any later run.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// Gives the memory check of frameSizeChangingMidStream() its numbers. Where it returns 0 both
// measurements are 0 and the comparison holds by itself, so the check has effect only in builds
// with AddressSanitizer.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    // The function is declared weak, so its address is null when the runtime doesn't provide it,
    // and it must be tested before the call.
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : 0;
#else
    return 0;
#endif
}

} // namespace

// Two runs of a solid colour, joined without re-encoding: each picture is delivered at its own
// size and colour, at a requested size and at the picture's own, through both ways of decoding,
// also when jumping across the change, stopping on it and closing on it; and decoding such a
// stream again and again keeps no memory.
void tst_VideoDecoder::frameSizeChangingMidStream()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    QFETCH(QString, codec);
    QFETCH(QString, suffix);
    QFETCH(QStringList, options);
    QFETCH(QStringList, formats);

    // Turns the tag into something fit for file names and for the quoted lines of the list: "h264
    // in TS, small to large" becomes "h264_in_TS_small_to_large". Two tags that differ only in
    // punctuation would end up with the same files.
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    const QStringList parts{clip(tag + QStringLiteral("-a.") + suffix), clip(tag + QStringLiteral("-b.") + suffix)};
    const QSize sizes[] = {first, second};
    const char *colours[] = {"red", "blue"};
    const QString list = clip(tag + QStringLiteral(".txt"));
    QFile listFile(list);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2; ++i) {
        // A key picture every 5 frames, that is every 200 ms, gives the jumps below places to land
        // inside both runs.
        QStringList encoding{QStringLiteral("-c:v"), codec, QStringLiteral("-g"), QStringLiteral("5")};
        encoding << options;
        if (!formats.isEmpty())
            encoding << QStringLiteral("-pix_fmt") << formats[i];
        MediaTest::makeClip(parts[i],
                            QStringLiteral("color=c=%1:size=%2x%3:rate=25:duration=0.4")
                                .arg(QLatin1String(colours[i]))
                                .arg(sizes[i].width())
                                .arg(sizes[i].height()),
                            encoding);
        // The syntax of ffmpeg's concat lists, one quoted path a line, in the order in which the
        // runs are to follow each other.
        listFile.write("file '" + parts[i].toUtf8() + "'\n");
    }
    listFile.close();
    const QString path = clip(tag + QLatin1Char('.') + suffix);
    bool ok = false;
    // With -c copy the packets are joined as they are, which is what leaves the change of size
    // inside one stream; re-encoding would even it out. -safe 0 lets the list name absolute paths.
    MediaTest::runTool(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("concat"),
                        QStringLiteral("-safe"), QStringLiteral("0"), QStringLiteral("-i"), list, QStringLiteral("-c"),
                        QStringLiteral("copy"), QStringLiteral("-y"), path},
                       &ok);
    QVERIFY(ok);

    // Each run is 10 pictures of 40 ms; the second starts at 400 ms.
    const qint64 change = 400;
    // With 40 ms a picture the positions 0 to 760 make 20 requests.
    const qint64 end = 2 * change;
    // B, G, R, A: red has its third byte high.
    const auto isRed = [](const Image &image) { return image.data()[2] > 128; };
    for (const QSize &requested : {QSize(), QSize(40, 30)}) {
        VideoDecoder decoder;
        QVERIFY(decoder.open(path));
        // Filled in step by the callback, so that entry i of both lists belongs to the same
        // picture.
        QList<QSize> seen;
        QList<bool> red;
        for (qint64 position = 0; position < end; position += 40) {
            decoder.decodeFrame(position, requested, [&](qint64, const Image &image) {
                seen << QSize(image.width(), image.height());
                red << isRed(image);
            });
        }
        // Up to 4 of the 20 requests may stay without a picture, as a decoder can lose some around
        // the change. The first and the last must still belong to the right run.
        QVERIFY(seen.size() >= 16);
        // A requested size holds for both runs; without one, each picture has to keep the size of
        // its own run.
        const QSize firstOut = requested.isValid() ? requested : first;
        const QSize secondOut = requested.isValid() ? requested : second;
        QCOMPARE(seen.first(), firstOut);
        QCOMPARE(seen.last(), secondOut);
        QVERIFY(red.first());
        QVERIFY(!red.last());
        // Every picture is of one run or the other, its size matching its colour.
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(seen[i] == (red[i] ? firstOut : secondOut), qPrintable(QString::number(i)));
    }

    // The passes above and the scaled filter run below decode on the machine's count of threads,
    // as the playlist builder does; the others on the preview's two.
    const int threads = 2;
    // Jumps back and forth across the change: a picture is delivered at its own size. Not in a
    // transport stream, where a jump lands where the demuxer guesses, and a decoder may then
    // conceal a picture of one run with the other's.
    if (suffix != QLatin1String("ts")) {
        VideoDecoder decoder;
        decoder.setThreadCount(threads);
        QVERIFY(decoder.open(path));
        int frames = 0;
        // Goes from one side of 400 ms to the other with every step: 600, 80, 480, 0, 760, 240 and
        // finally 400, the first picture of the second run.
        for (const qint64 position : {600, 80, 480, 0, 760, 240, 400}) {
            decoder.decodeFrame(position, QSize(), [&](qint64, const Image &image) {
                ++frames;
                QCOMPARE(QSize(image.width(), image.height()), isRed(image) ? first : second);
            });
        }
        // Guards against passing with nothing delivered, as the comparison in the callback only
        // sees pictures that arrive. More than half of the 7 jumps have to give one.
        QVERIFY(frames >= 4);
    }

    VideoDecoder filtered;
    QVERIFY(filtered.open(path));
    int frames = 0;
    // The chain scales to a fixed size, so both runs have to come out 32 wide although the
    // pictures going into the filter change in the middle.
    QVERIFY(filtered.decodeFiltered(QStringLiteral("scale=32:24"), [&](qint64, const Image &image) {
        ++frames;
        QCOMPARE(image.width(), 32);
    }, nullptr));
    // Out of 20 pictures, two may be lost at the change.
    QVERIFY(frames >= 18);

    // Stopped on the first picture of the second run, and a few frames after it, as the fuzz
    // target stops.
    for (const int extra : {0, 3}) {
        VideoDecoder stopped;
        stopped.setThreadCount(threads);
        QVERIFY(stopped.open(path));
        std::atomic_int stop{0};
        // Stays -1 through the red run, then counts the blue pictures. With extra at 3 the fourth
        // blue one finds the count at 3, sets the flag and leaves the count at 4.
        int after = -1;
        QVERIFY(stopped.decodeFiltered(QStringLiteral("null"), [&](qint64, const Image &image) {
            if (after < 0 && !isRed(image))
                after = 0;
            if (after >= 0 && after++ == extra)
                stop = 1;
        }, &stop));
        // One picture more after the flag was set would make the count extra + 2, so this also
        // checks that the run ends right at the flag.
        QCOMPARE(after, extra + 1);
    }

    // Closed on the first picture of the second run, from either way of decoding; each pass
    // leaves the heap as the one before it left it.
    const auto pass = [&] {
        // Both decoders are destroyed on return while they are in the middle of the stream, just
        // past the change, with pictures of both sizes possibly still held. The lambda returns a
        // bool because QVERIFY can't be used in a function with a result.
        VideoDecoder frame;
        frame.setThreadCount(threads);
        if (!frame.open(path))
            return false;
        bool changed = false;
        // Starts two pictures before the change, at 320 ms, so the decoder is set up for the first
        // run before it meets the second, and stops at the first blue picture.
        for (qint64 position = change - 80; position < end && !changed; position += 40)
            frame.decodeFrame(position, QSize(), [&](qint64, const Image &image) { changed = !isRed(image); });
        VideoDecoder graph;
        graph.setThreadCount(threads);
        // Without having seen the change the first half would have tested nothing, so that counts
        // as a failed pass too.
        if (!changed || !graph.open(path))
            return false;
        std::atomic_int stop{0};
        return graph.decodeFiltered(QStringLiteral("null"), [&](qint64, const Image &image) {
            if (!isRed(image))
                stop = 1;
        }, &stop) && stop.load() == 1;
    };
    // A first pass ahead of the measurement, so that what the libraries allocate once and keep is
    // already counted in "before".
    QVERIFY(pass());
    const size_t before = heapInUse();
    for (int i = 0; i < 2; ++i)
        QVERIFY(pass());
    const size_t after = heapInUse();
    // A picture of the smaller run alone is more than this.
    const size_t slack = 64 * 1024;
    // The difference is taken in signed numbers for the message, as a heap that shrank would
    // otherwise show as a huge count.
    QVERIFY2(after <= before + slack, qPrintable(QStringLiteral("%1 bytes more").arg(qint64(after) - qint64(before))));

    // The file cut off, and damaged, right after the change: decoding ends without a frame of
    // the second run's size past the damage, and keeps nothing.
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The size of the first part serves as an estimate of where the second run begins in the
    // joined file. Containers add their own headers, so it is not exact.
    const qint64 firstPart = QFileInfo(parts[0]).size();
    const QByteArray cut = bytes.left(int(qMin<qint64>(bytes.size(), firstPart + 4096)));
    // Overwrites 4096 bytes, beginning 1024 past the estimated change, and keeps the length of the
    // file. The qMin() keeps the loop inside files whose second run is shorter than that.
    QByteArray damaged = bytes;
    for (qint64 i = firstPart + 1024; i < qMin<qint64>(damaged.size(), firstPart + 5120); ++i)
        damaged[int(i)] = char(0xff);
    for (const auto &[name, content] : {std::make_pair(QStringLiteral("cut"), cut), std::make_pair(QStringLiteral("damaged"), damaged)}) {
        const QString broken = clip(tag + QLatin1Char('-') + name + QLatin1Char('.') + suffix);
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();
        VideoDecoder decoder;
        decoder.setThreadCount(threads);
        // Either outcome is accepted. An MP4 written without +faststart has its index at the end,
        // for example, and can lose it to the cut.
        if (!decoder.open(broken))
            continue;
        for (qint64 position = 0; position < end; position += 40)
            decoder.decodeFrame(position, QSize(40, 30), [](qint64, const Image &) {});
        VideoDecoder graph;
        graph.setThreadCount(threads);
        // The same file was opened just above, so it has to open again; only decoding may end
        // early now.
        QVERIFY(graph.open(broken));
        graph.decodeFiltered(QStringLiteral("null"), [](qint64, const Image &) {}, nullptr);
    }
}

void tst_VideoDecoder::decoderThreadsAreBounded_data()
{
    // What is given to setThreadCount(); 0 leaves the choice to the default.
    QTest::addColumn<int>("threads");
    // The number of processors to confine the test to, 0 for no confinement.
    QTest::addColumn<int>("pinned");
    QTest::addColumn<int>("expected");
    QTest::newRow("one") << 1 << 0 << 1;
    QTest::newRow("two") << 2 << 0 << 2;
    // FFmpeg's own pick, a thread a processor and one more, over the processors the program may
    // use, as taskset pins it.
    QTest::newRow("the default, pinned to one processor") << 0 << 1 << 1;
    QTest::newRow("the default, pinned to two processors") << 0 << 2 << 3;
    QTest::newRow("the default, pinned to three processors") << 0 << 3 << 4;
}

// The threads of the process while a 1080p h264 clip decodes: the codec's own never exceed its
// count (the calling thread decodes alone with one).
void tst_VideoDecoder::decoderThreadsAreBounded()
{
    QFETCH(int, threads);
    QFETCH(int, pinned);
    QFETCH(int, expected);
    const QString path = clip(QStringLiteral("threads.mp4"));
    if (!QFileInfo::exists(path))
        MediaTest::makeClip(path, QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=1"),
                            {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                             QStringLiteral("ultrafast")});
    // An optional, because only some rows pin, and outside the block below so that the pin lasts
    // until the test function ends. The clip is made before it, so encoding is not confined.
    std::optional<PinnedProcessors> pin;
    if (pinned > 0) {
        pin.emplace(pinned);
        // A machine or container that grants fewer processors can't show the expected number, so
        // the row is skipped and not failed.
        if (!pin->isPinned())
            QSKIP("the test may run on fewer processors than the row pins");
    }
    // Taken before the decoder exists, so that threads the process already has are not counted as
    // the codec's.
    const int before = ThreadTest::threadCount();
    VideoDecoder decoder;
    decoder.setThreadCount(threads);
    QVERIFY(decoder.open(path));
    QCOMPARE(decoder.threadCount(), expected);
    // Ten pictures, enough to get the codec's threads to work before they are counted.
    for (qint64 position = 0; position < 400; position += 40)
        QVERIFY(decoder.decodeFrame(position, QSize(100, 100), [](qint64, const Image &) {}));
    // Has to be counted before close(), while the codec still holds its threads.
    const int extra = ThreadTest::threadCount() - before;
    // With a count of 1 no thread at all may be added. Otherwise the count is an upper limit, as a
    // codec may start fewer.
    QVERIFY2(extra <= (expected == 1 ? 0 : expected), qPrintable(QString::number(extra)));
    decoder.close();
    QCOMPARE(decoder.threadCount(), 0);
}

void tst_VideoDecoder::fastDecodingKeepsTheReferences_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    // The picture that both decoders are asked for, in ms. At 25 frames a second and 25 pictures a
    // group, a group lasts 1000 ms.
    QTest::addColumn<qint64>("position");

    const QStringList mpeg2{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-g"),
                            QStringLiteral("25"), QStringLiteral("-bf"), QStringLiteral("2")};
    const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25")};
    const QStringList pOnly{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
                            QStringLiteral("25"), QStringLiteral("-bf"), QStringLiteral("0")};
    // 960 ms is the last frame of the first group, so every picture of it leads there.
    QTest::newRow("MPEG-2 with B pictures, end of a group") << "fast2.mkv" << mpeg2 << qint64(960);
    // 1480 ms is picture 37, the twelfth after the key picture at 1000 ms, so decoding has to get
    // through half a group without losing a reference.
    QTest::newRow("MPEG-2 with B pictures, middle of a group") << "fast2.mkv" << mpeg2 << qint64(1480);
    QTest::newRow("H.264 with B pictures, end of a group") << "fast.mkv" << h264 << qint64(960);
    QTest::newRow("H.264 with B pictures, middle of a group") << "fast.mkv" << h264 << qint64(1480);
    // Without B pictures, a picture is built on earlier ones, so dropping one on the way would
    // carry its error on to the target.
    QTest::newRow("H.264, P pictures only") << "fastp.mkv" << pOnly << qint64(1480);
}

// Fast decoding may drop what no later picture refers to, never a picture the target is built on:
// the frame it delivers is the exact decoder's, give or take the skipped loop filter.
void tst_VideoDecoder::fastDecodingKeepsTheReferences()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(qint64, position);
    const QString path = clip(name);
    // Rows with the same name also have the same options, so the second of them reuses the clip.
    if (!QFileInfo::exists(path))
        MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=2,hue=H=2*PI*t"), options);

    // Decodes the one picture with a fresh decoder, so the exact and the fast run share no state.
    // It returns the pixels and stores the time through the pointer; if nothing is delivered the
    // result is empty and the time is left alone.
    const auto frameAt = [&](bool fast, qint64 *at) {
        VideoDecoder decoder;
        decoder.setThreadCount(1);
        decoder.setFastDecoding(fast);
        QByteArray pixels;
        if (!decoder.open(path))
            return pixels;
        decoder.decodeFrame(position, QSize(), [&](qint64 time, const Image &image) {
            *at = time;
            // Copies width * 4 bytes from each line and leaves out the padding up to the stride,
            // whose content is not part of the picture and would disturb the comparison.
            for (int y = 0; y < image.height(); ++y)
                pixels.append(reinterpret_cast<const char *>(image.data() + y * image.stride()), image.width() * 4);
        });
        return pixels;
    };
    qint64 exactAt = -1;
    qint64 fastAt = -1;
    const QByteArray exact = frameAt(false, &exactAt);
    const QByteArray fast = frameAt(true, &fastAt);
    // Needed ahead of the next check: if neither run delivered a picture, both times would still
    // be -1 and compare as equal.
    QVERIFY(!exact.isEmpty());
    // The same time shows that both runs delivered the same picture, so that the pixels below are
    // comparable at all.
    QCOMPARE(fastAt, exactAt);
    QCOMPARE(fast.size(), exact.size());
    // Sums the absolute differences byte by byte. The values are widened to int first, as a
    // difference of two bytes can be negative.
    qint64 difference = 0;
    for (int i = 0; i < exact.size(); ++i)
        difference += qAbs(int(quint8(exact[i])) - int(quint8(fast[i])));
    // A picture of 320 x 240 has 307,200 bytes, so the limit of 2.0 allows a sum just below
    // 614,400. The source moves and its hue turns once a second, so a picture built on a wrong
    // reference differs in many places.
    const double mean = double(difference) / exact.size();
    QVERIFY2(mean < 2.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

#include "tst_videodecoder.moc"

/*
 * Drives a preview renderer from both ends: deliverFrame() puts decoded frames into a small set of
 * slots and notifies a target widget, and latestFrame() hands the painter the slot to show. The
 * slot last returned by latestFrame() counts as held until the next call, so the order of
 * deliveries and reads in a test decides which frames are kept. Most tests play decoder and
 * painter on one thread and flush the target's posted events before counting updates. The last one
 * lets a real playback thread deliver while this thread paints.
 */
#include "media/mediapreview.h"
#include "media/view/previewevents.h"
#include "media/view/previewrenderer.h"

#include "../../../../shared/mediatesthelpers.h"
#include "../previewtesthelpers.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>

using MediaWidgets::BasicPreviewRenderer;

namespace {

// A target that counts the update events it gets and, when asked, "paints" the latest frame
// into an image on receipt, the way the plan view does.
class PaintingTarget : public QWidget
{
public:
    // Stays null in the tests that only count updates; event() then passes the update on to
    // QWidget after counting it.
    BasicPreviewRenderer *renderer = nullptr;
    bool paintOnUpdate = false;
    int updates = 0;
    int painted = 0;
    // Starts below any real position, so that a first frame at position 0 counts as ascending.
    qint64 lastPosition = -1;
    bool positionsAscend = true;
    bool pixelsSeen = true;
    // As large as the frames of the threaded test's clip, 64x36, so those are drawn without
    // scaling.
    QImage canvas{64, 36, QImage::Format_RGB32};

protected:
    bool event(QEvent *event) override
    {
        // Counted before the renderer is asked, so the count holds with or without a renderer set.
        if (event->type() == UpdateMediaPreviewFrameEvent::eventType())
            ++updates;
        if (renderer && renderer->handleUpdateEvent(event)) {
            if (paintOnUpdate)
                paint();
            return true;
        }
        return QWidget::event(event);
    }

private:
    void paint()
    {
        PreviewFrameSlot &slot = renderer->latestFrame();
        const QImage frame = BasicPreviewRenderer::frameImage(slot);
        // A slot without a usable picture is neither counted as painted nor reported as shown,
        // which keeps the two totals of the threaded test equal.
        if (frame.isNull())
            return;
        QPainter painter(&canvas);
        painter.drawImage(canvas.rect(), frame);
        painter.end();
        // Reads every pixel on this thread, so that the sanitizer sees the reads.
        quint32 sum = 0;
        for (int y = 0; y < frame.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                sum |= line[x];
        }
        // The OR of all pixel words is zero only if every word is zero, so one wholly empty frame
        // makes the flag false for good.
        pixelsSeen = pixelsSeen && sum != 0;
        // Equal positions are allowed, because the frame delivered by the open can come again when
        // playing starts; only a step backwards clears the flag.
        positionsAscend = positionsAscend && slot.position >= lastPosition;
        lastPosition = slot.position;
        ++painted;
        renderer->notifyShown(slot, renderer->size());
    }
};

// Makes a 32-bit image of one colour. A stride of 0 means packed rows, so a width of 8 gives 32
// bytes a line; a stride that is given must be at least width * 4, or the pixel writes run past
// their row.
Image filledImage(int width, int height, quint32 colour, int stride = 0)
{
    // Keeps the pixels of every image alive until the program ends, since the Image is built from
    // a bare pointer. Growing the outer vector moves the inner ones without moving their pixels,
    // so earlier pointers stay valid. Nothing locks it: call it from one thread only.
    static std::vector<std::vector<quint8>> buffers;
    const int lineBytes = stride > 0 ? stride : width * 4;
    // The filler 0xEE stays in the padding after each row, where it shows up as a wrong colour if
    // a reader ignores the stride.
    buffers.emplace_back(size_t(lineBytes) * height, 0xEE);
    std::vector<quint8> &buffer = buffers.back();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            std::memcpy(buffer.data() + y * lineBytes + x * 4, &colour, 4);
    }
    return Image(buffer.data(), width, height, lineBytes, Image::FormatRGB32);
}

} // namespace

class tst_PreviewRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noFrameBeforeAnyAndAfterClear();
    void twoSlotsDropWhileHeldAndUnpainted();
    void framesAreCopiedWhateverTheirStride();
    void refusedFramesAreUndecodable_data();
    void refusedFramesAreUndecodable();
    void shownFramesReportTheirSize();
    void onlyItsOwnEventIsHandled();
    void decodingThreadAgainstPaintingThread();
};

void tst_PreviewRenderer::noFrameBeforeAnyAndAfterClear()
{
    PaintingTarget target;
    BasicPreviewRenderer renderer(5, &target);
    target.renderer = &renderer;
    QCOMPARE(renderer.slotCount(), 5);
    QCOMPARE(renderer.writeIndex(), -1);
    // With nothing delivered, latestFrame() still returns a slot to refer to, an empty one, so a
    // painter needs no separate check for "no frame yet".
    PreviewFrameSlot &before = renderer.latestFrame();
    QVERIFY(before.image.isNull());
    QCOMPARE(before.position, qint64(0));
    QVERIFY(!before.onShown);

    renderer.deliverFrame(40, filledImage(8, 4, 0xff336699), {});
    QCOMPARE(renderer.latestFrame().position, qint64(40));
    renderer.clear();
    QCOMPARE(renderer.writeIndex(), -1);
    QCOMPARE(renderer.readIndex(), -1);
    QVERIFY(renderer.latestFrame().image.isNull());
    QCoreApplication::sendPostedEvents(&target);
    // One update for the delivered frame and one for clear(), which must also make the target
    // repaint, now without a picture.
    QCOMPARE(target.updates, 2);
}

void tst_PreviewRenderer::twoSlotsDropWhileHeldAndUnpainted()
{
    PaintingTarget target;
    BasicPreviewRenderer renderer(2, &target);
    renderer.deliverFrame(1, filledImage(4, 4, 0xff010101), {});
    QCOMPARE(renderer.latestFrame().position, qint64(1));
    // The painter holds slot 0; slot 1 takes the next frame and stays unpainted.
    renderer.deliverFrame(2, filledImage(4, 4, 0xff020202), {});
    // Neither slot is free, so frame 3 is dropped without an update: two events for three
    // deliveries.
    renderer.deliverFrame(3, filledImage(4, 4, 0xff030303), {});
    QCoreApplication::sendPostedEvents(&target);
    QCOMPARE(target.updates, 2);
    // Reading frame 2 moves the hold to slot 1 and frees slot 0, which is why frame 4 is accepted
    // next and brings the third update.
    QCOMPARE(renderer.latestFrame().position, qint64(2));
    renderer.deliverFrame(4, filledImage(4, 4, 0xff040404), {});
    PreviewFrameSlot &slot = renderer.latestFrame();
    QCOMPARE(slot.position, qint64(4));
    QCOMPARE(BasicPreviewRenderer::frameImage(slot).pixel(3, 3), 0xff040404u);
    QCoreApplication::sendPostedEvents(&target);
    QCOMPARE(target.updates, 3);
}

void tst_PreviewRenderer::framesAreCopiedWhateverTheirStride()
{
    PaintingTarget target;
    BasicPreviewRenderer renderer(3, &target);
    // Five pixels take 20 of the 64 bytes in a row. A copy that took the rows as packed would read
    // pixel (0, 1) from byte 20, inside the 0xEE padding, and fail the comparison.
    renderer.deliverFrame(0, filledImage(5, 3, 0xffff0000, 64), {});
    PreviewFrameSlot &slot = renderer.latestFrame();
    const QImage image = BasicPreviewRenderer::frameImage(slot);
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            QCOMPARE(image.pixel(x, y), 0xffff0000u);
    }
    // The slot owns its copy: the decoder's buffer may change right after the call.
    QVERIFY(!slot.image.sharesWith(Image()));
}

void tst_PreviewRenderer::refusedFramesAreUndecodable_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("null image") << 0;
    QTest::newRow("8-bit grey") << 1;
    QTest::newRow("planar YUV") << 2;
}

void tst_PreviewRenderer::refusedFramesAreUndecodable()
{
    QFETCH(int, kind);
    static quint8 pixels[64 * 64 * 4] = {};
    Image image;
    if (kind == 1)
        image = Image(pixels, 16, 16, 16, Image::FormatGrayscale8);
    // A 16x16 picture in three planes: 256 bytes of the first, then two of 8x8, 64 bytes each,
    // hence the offsets 256 and 320.
    if (kind == 2)
        image = Image(std::vector<quint8 *>{pixels, pixels + 256, pixels + 320}, 16, 16,
                      std::vector<qint32>{16, 8, 8}, Image::FormatPlanes);
    PaintingTarget target;
    BasicPreviewRenderer renderer(2, &target);
    renderer.deliverFrame(80, image, {});
    PreviewFrameSlot &slot = renderer.latestFrame();
    // A refused frame still takes a slot and keeps its position; only its image is null. The
    // painter can so tell which frame could not be shown.
    QCOMPARE(slot.position, qint64(80));
    QVERIFY(slot.image.isNull());
    QVERIFY(BasicPreviewRenderer::frameImage(slot).isNull());
}

void tst_PreviewRenderer::shownFramesReportTheirSize()
{
    PaintingTarget target;
    BasicPreviewRenderer renderer(2, &target);
    renderer.setSize(QSize(1920, 1080));
    QVector<QPair<qint64, QSize>> shown;
    auto record = [&shown](qint64 position, const QSize &size) { shown.append({position, size}); };
    renderer.deliverFrame(120, filledImage(32, 18, 0xff00ff00), record);
    // Each frame is read before the next is delivered, so two slots are enough for all three and
    // none is dropped.
    renderer.notifyShown(renderer.latestFrame(), renderer.size());
    renderer.deliverFrame(160, Image(), record);
    renderer.notifyShown(renderer.latestFrame(), renderer.size());
    renderer.deliverFrame(200, Image(), {});
    renderer.notifyShown(renderer.latestFrame(), renderer.size());
    // A frame with a picture reports the picture's own size, 32x18, and not the size passed in.
    // One without falls back to the passed 1920x1080. The third frame has no callback, so
    // notifyShown() adds nothing for it.
    QCOMPARE(shown, (QVector<QPair<qint64, QSize>>{{120, QSize(32, 18)}, {160, QSize(1920, 1080)}}));
}

void tst_PreviewRenderer::onlyItsOwnEventIsHandled()
{
    PaintingTarget target;
    BasicPreviewRenderer renderer(2, &target);
    UpdateMediaPreviewFrameEvent update;
    // A new QEvent is accepted already; ignoring it first makes the later check prove that the
    // renderer accepts it.
    update.ignore();
    QVERIFY(renderer.handleUpdateEvent(&update));
    QVERIFY(update.isAccepted());
    QEvent other(QEvent::User);
    QVERIFY(!renderer.handleUpdateEvent(&other));
    QVERIFY(UpdateMediaPreviewFrameEvent::eventType() != FrameRenderedEvent::eventType());
    QVERIFY(FrameRenderedEvent::eventType() != MediaPreviewLastFrameEvent::eventType());
}

// Frames decoded by a real playback thread meet a GUI thread that paints every one it is told
// of; the sanitizer build checks the hand-over, and the painter sees whole, ordered frames.
void tst_PreviewRenderer::decodingThreadAgainstPaintingThread()
{
    // 25 frames a second for 400 seconds, as the clip below is made.
    constexpr int FrameCount = 10000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("long.mkv"));
    MediaTest::makeClip(clip, QStringLiteral("testsrc2=size=64x36:rate=25:duration=400"),
                        {QStringLiteral("-c:v"), QStringLiteral("ffv1")});

    PaintingTarget target;
    BasicPreviewRenderer renderer(5, &target);
    target.renderer = &renderer;
    target.paintOnUpdate = true;
    // Atomic because the sink runs on the playback thread while this thread reads the values.
    std::atomic_int delivered{0};
    std::atomic_int shown{0};
    std::atomic_bool ended{false};
    {
        MediaPreview preview(std::make_unique<PreviewTest::SteppedClock>());
        auto sink = [&](qint64 position, const Image &image) {
            // The end of the clip arrives through the same sink as a special position; it carries
            // no frame and must not be counted or delivered.
            if (position == MediaPreview::EndOfClip) {
                ended = true;
                return;
            }
            ++delivered;
            renderer.deliverFrame(position, image, [&shown](qint64, const QSize &) { ++shown; });
        };
        QVERIFY(preview.open(clip, sink));
        preview.play();
        // Updates are handled only while this thread runs its event loop, so waiting without
        // processEvents() would leave the painter idle and the slots full.
        while (!ended.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        preview.stop();
    }
    // Handles updates still queued when the loop ended. The preview is gone by then, so the counts
    // below no longer change.
    QCoreApplication::sendPostedEvents(&target);
    // 10,000 while playing, and the frame of the open again unless play() came during its pass.
    QVERIFY(delivered.load() == FrameCount || delivered.load() == FrameCount + 1);
    // How many frames get painted depends on timing, as full slots drop frames; only the match
    // with the callbacks is exact.
    QVERIFY(target.painted > 0);
    QCOMPARE(shown.load(), target.painted);
    QVERIFY(target.positionsAscend);
    QVERIFY(target.pixelsSeen);
    QVERIFY(target.lastPosition > 0);
}

// Needs the main that creates a full application, because the target is a QWidget.
QTEST_MAIN(tst_PreviewRenderer)
#include "tst_previewrenderer.moc"

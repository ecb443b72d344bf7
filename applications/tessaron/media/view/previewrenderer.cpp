/*
 * Frames pass from one writer to the painting widget through a ring guarded by two atomic indexes.
 * deliverFrame fills the slot after the newest and publishes it, then an event makes the target
 * repaint; latestFrame moves the read index to the newest slot, which the writer then avoids. An
 * index of -1 means that nothing is stored or held.
 */
#include "media/view/previewrenderer.h"

#include "media/view/previewevents.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

AbstractMediaPreviewRenderer::~AbstractMediaPreviewRenderer()
{
    detach();
}

void AbstractMediaPreviewRenderer::detach()
{
    // Swapping the handler out first means it runs at most once, even though both destructors call
    // detach(), and it may replace the stored handler while running.
    std::function<void()> handler;
    handler.swap(m_detach);
    if (handler)
        handler();
}

namespace MediaWidgets {

BasicPreviewRenderer::BasicPreviewRenderer(int slotCount, QWidget *target) : m_target(target)
{
    m_ring.resize(size_t(std::max(2, slotCount)));
}

BasicPreviewRenderer::~BasicPreviewRenderer()
{
    detach();
}

// Only 32-bit single-plane pictures are stored; anything else is kept as a null image, which the
// target shows as a frame it cannot preview.
void BasicPreviewRenderer::copyInto(Image &slotImage, const Image &image)
{
    const int format = image.format();
    if (image.isNull() || (format != Image::FormatRGB32 && format != Image::FormatARGB32) || !image.data()) {
        slotImage = Image();
        return;
    }
    // The buffer is reallocated only when size or format changes, so a steady stream reuses its
    // memory.
    if (slotImage.isNull() || slotImage.width() != image.width() || slotImage.height() != image.height()
        || slotImage.format() != format)
        slotImage = Image(image.width(), image.height(), format);
    // Four bytes per pixel: a width of 100 needs 400 bytes, and a shorter stride is rejected
    // before the copy could overrun a line.
    const qint64 line = qint64(image.width()) * 4;
    if (slotImage.isNull() || image.stride() < line || slotImage.stride() < line) {
        slotImage = Image();
        return;
    }
    // The decoder's lines may be padded differently from the slot's.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(slotImage.data() + qint64(y) * slotImage.stride(), image.data() + qint64(y) * image.stride(),
                    size_t(line));
}

void BasicPreviewRenderer::deliverFrame(qint64 position, const Image &image, ShownCallback onShown)
{
    const int count = int(m_ring.size());
    const int write = m_writeIndex.load();
    const int next = write < 0 ? 0 : (write + 1) % count;
    // With two slots, newest 1 and held 0, next is (1 + 1) % 2 = 0, so the frame is dropped
    // without an event or callback until the painter moves on.
    if (next == m_readIndex.load())
        return;
    PreviewFrameSlot &slot = m_ring[size_t(next)];
    slot.position = position;
    slot.onShown = std::move(onShown);
    copyInto(slot.image, image);
    m_writeIndex.exchange(next);
    QCoreApplication::postEvent(m_target, new UpdateMediaPreviewFrameEvent);
}

void BasicPreviewRenderer::clear()
{
    // Only the indexes are reset; the slots keep their buffers for the next clip. The writer must
    // be stopped by now.
    m_readIndex.exchange(-1);
    m_writeIndex.exchange(-1);
    m_target->update();
    QCoreApplication::postEvent(m_target, new UpdateMediaPreviewFrameEvent);
}

PreviewFrameSlot &BasicPreviewRenderer::latestFrame()
{
    const int write = m_writeIndex.load();
    if (write != m_readIndex.load())
        m_readIndex.exchange(write);
    // The slot returned stays untouched by the writer until a later call moves the read index.
    const int read = m_readIndex.load();
    if (read < 0) {
        m_empty = PreviewFrameSlot();
        return m_empty;
    }
    return m_ring[size_t(read)];
}

QImage BasicPreviewRenderer::frameImage(const PreviewFrameSlot &slot)
{
    const Image &image = slot.image;
    if (image.isNull())
        return QImage();
    return QImage(image.data(), image.width(), image.height(), image.stride(), QImage::Format(image.format()));
}

void BasicPreviewRenderer::notifyShown(const PreviewFrameSlot &slot, const QSize &fallbackSize)
{
    if (!slot.onShown)
        return;
    // A null image has no size of its own, so the caller's fallback is reported.
    slot.onShown(slot.position, slot.image.isNull() ? fallbackSize : QSize(slot.image.width(), slot.image.height()));
}

bool BasicPreviewRenderer::handleUpdateEvent(QEvent *event)
{
    if (event->type() != UpdateMediaPreviewFrameEvent::eventType())
        return false;
    // Equal indexes mean the newest frame is already held, so several queued events do not each
    // cause a repaint.
    if (m_readIndex.load() != m_writeIndex.load())
        m_target->update();
    event->accept();
    return true;
}

} // namespace MediaWidgets

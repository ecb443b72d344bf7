#pragma once

#include "values/image.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <functional>
#include <vector>

class QEvent;
class QWidget;

// One frame of a preview ring: its position, its own pixel buffer (reused while the size and
// format stay) and who wants to know when it was shown.
struct PreviewFrameSlot
{
    qint64 position = 0;
    Image image;
    std::function<void(qint64 position, const QSize &size)> onShown;
};

// Where a preview controller sends decoded frames. deliverFrame runs on the decoding thread;
// everything else belongs to the GUI thread.
class AbstractMediaPreviewRenderer
{
public:
    using ShownCallback = std::function<void(qint64 position, const QSize &size)>;

    virtual ~AbstractMediaPreviewRenderer();

    virtual QWidget *widget() const = 0;
    virtual void setSize(const QSize &size) = 0;
    virtual QSize size() const = 0;
    virtual void deliverFrame(qint64 position, const Image &image, ShownCallback onShown) = 0;
    virtual void clear() = 0;

    // Called first thing in the destructor, on the GUI thread, so that whoever feeds the renderer
    // stops its decoding thread before the ring goes; one handler at a time, empty removes it.
    void setDetachHandler(std::function<void()> handler) { m_detach = std::move(handler); }

protected:
    // Concrete renderers call it at the start of their destructor.
    void detach();

    std::vector<PreviewFrameSlot> m_ring;

private:
    std::function<void()> m_detach;
};

namespace MediaWidgets {

// A ring of frame slots that one writer (the decoding thread while it runs, else the GUI thread)
// fills and the target widget paints from, without a lock: writeIndex names the newest complete
// slot and is published only after the slot is written; readIndex names the slot the painter
// holds, which only the GUI thread moves and the writer never writes. A frame that would land on
// the held slot is dropped. Each stored frame, and each clear, posts UpdateMediaPreviewFrameEvent
// to the target, whose event() hands it to handleUpdateEvent and whose painting takes
// latestFrame, draws frameImage and calls notifyShown.
class BasicPreviewRenderer : public AbstractMediaPreviewRenderer
{
public:
    // slotCount is at least 2: one held by the painter, one being written.
    BasicPreviewRenderer(int slotCount, QWidget *target);
    ~BasicPreviewRenderer() override;

    QWidget *widget() const override { return m_target; }
    void setSize(const QSize &size) override { m_size = size; }
    QSize size() const override { return m_size; }
    void deliverFrame(qint64 position, const Image &image, ShownCallback onShown) override;
    void clear() override;

    // GUI thread only. The empty slot while nothing is stored.
    PreviewFrameSlot &latestFrame();
    // Wraps the slot's buffer without copying; valid while the slot is held. Null for a null image.
    static QImage frameImage(const PreviewFrameSlot &slot);
    void notifyShown(const PreviewFrameSlot &slot, const QSize &fallbackSize);
    bool handleUpdateEvent(QEvent *event);

    int readIndex() const { return m_readIndex.load(); }
    int writeIndex() const { return m_writeIndex.load(); }
    int slotCount() const { return int(m_ring.size()); }

private:
    static void copyInto(Image &slotImage, const Image &image);

    QSize m_size;
    std::atomic_int m_readIndex{-1};
    std::atomic_int m_writeIndex{-1};
    QWidget *m_target;
    PreviewFrameSlot m_empty;
};

} // namespace MediaWidgets

#pragma once

#include "gui_kit/planscene.h"
#include "model/typedarraychange.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QBasicTimer>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <map>

class PanoramaItem;

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
} // namespace Vesk

// The editing canvas of one panorama: one PanoramaItem per content instance on it, selected,
// moved, resized and deleted with mouse and keys, and new content dropped in from the project
// contents. The scene never writes the show database: each gesture becomes undoable commands
// pushed on the main undo stack (the commits of one gesture merge into one step), and the items
// follow the stored data through the change sets the scene manager passes in. Its selection is
// announced with sceneSelectionChanged. Owned by PanoramaSceneManager; GUI thread only.
//
// A click selects one item and Ctrl adds or removes it; Shift over overlapping items offers a
// menu of them; a rubber band takes the items it contains (with Alt, those it touches). Moves
// snap to the grid and, with content snapping on, to the other items. An edge resizes freely; a
// corner keeps the content's proportions, in whole steps of its reduced ratio, unless Shift is
// held. No resize leaves the panorama.
class PanoramaPlanScene : public PlanScene
{
    Q_OBJECT

public:
    // The content array's capacity: the selection always has this many bits.
    static constexpr int SelectionBits = 5000;
    enum SelectMode { Add = 1, Remove = 2, Exclusive = 5 };
    enum Edge { TopEdge = 1, LeftEdge = 2, BottomEdge = 4, RightEdge = 8 };
    static constexpr int Resizing = FirstCustomState + 1;
    static constexpr int ResizeCommitInterval = 500;

    PanoramaPlanScene();
    ~PanoramaPlanScene() override;

    void configure(const Vesk::Panorama &panorama);
    void showPanorama(qint32 panoramaId);
    void resetForRemovedPanorama();
    void updatePanoramaProperties(const Vesk::Panorama &before, const Vesk::Panorama &after);
    void onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);
    // A selection made in another view; the clearing is not announced, each added id is.
    void setSelection(const bitvector &ids);
    void clearSelection();
    void selectItem(qint32 id, int mode);
    void selectIds(const bitvector &ids, int mode);
    void resizeToContent();
    // The selectable content item at pos, topmost first; with chooser and several items a menu
    // of their names (highest stacking order first) picks one, null when it is dismissed.
    PanoramaItem *itemAt(const QPointF &pos, bool chooser, bool *dismissed = nullptr);
    void prepareForDeletion();
    // Ends a gesture and forgets a dragged content (Escape of the panorama view).
    void cancelInteraction();

    qint32 panoramaId() const { return m_panoramaId; }
    const bitvector &selection() const { return m_selection; }
    const std::map<qint32, PanoramaItem *> &contentItems() const { return m_items; }
    PanoramaItem *contentItem(qint32 id) const;
    QRect contentBounds() const { return m_contentBounds; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool snapToContent() const { return m_snapToContent; }
    void setSnapToContent(bool on) { m_snapToContent = on; }
    bool selectionSignalSuppressed() const { return m_suppressSelectionSignal; }
    int edgeFlags() const { return m_edgeFlags; }
    PanoramaItem *dropPreview() const { return m_dropPreview; }
    // The timer that commits a held resize; 0 when none runs. A test fires it by sending a
    // QTimerEvent of this id.
    int resizeTimerId() const { return m_resizeTimer.timerId(); }

    // The rectangle a resize gives current for the target point; current itself when the result
    // would leave a panorama of panoramaSize or keepAspect has nothing to keep.
    static QRectF resizedRect(const QPointF &target, const QRectF &current, int edges, double aspect,
                              bool keepAspect, const QSize &panoramaSize);

public Q_SLOTS:
    bool deleteSelection();
    void onInternalSelectionChange();

Q_SIGNALS:
    void sceneSelectionChanged(Archive::ObjectId panoramaId, const bitvector &selectedPanoramaItems);

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &exposed) override;

    void finishInteraction() override;
    void mousePressed(QGraphicsSceneMouseEvent *event, int clickCount) override;
    void mouseMoved(QGraphicsSceneMouseEvent *event) override;
    void mouseReleased(QGraphicsSceneMouseEvent *event) override;
    bool contextMenuRequested(QGraphicsSceneContextMenuEvent *event) override;
    void showContextMenu(QGraphicsSceneContextMenuEvent *event) override;
    void selectInRect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers,
                      int phase) override;
    QRectF beginMove() override;
    bool moveStep(QPointF &delta, Qt::KeyboardModifiers modifiers) override;
    bool commitMove(const QPointF &delta, int moveSerial, bool final) override;
    void moveFinished() override;

private:
    void rebuild();
    void addItemFor(const Vesk::PanoramaContentInstance &instance);
    void removeContentItem(qint32 id);
    void updateCropAction() const;
    void updateContentBounds();
    void announce();
    void repaintSelectionOutline();
    void deselect(qint32 id);
    void select(qint32 id);
    void snapItemDelta(PanoramaItem *item, QPointF &delta, Qt::KeyboardModifiers modifiers) const;
    void placePreview(const QPointF &topLeft, Qt::KeyboardModifiers modifiers);
    void forgetDrop();
    void updateEdgeFlags(QGraphicsSceneMouseEvent *event);
    void updateCursor(const QPointF &scenePos);
    void resizeTo(const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void commitResize();
    void endResize(bool commit);
    QSize panoramaSize() const;

    qint32 m_panoramaId = -1;
    std::map<qint32, PanoramaItem *> m_items;
    bitvector m_selection;
    std::map<qint32, QRectF> m_startRects;
    bool m_readOnly = false;
    bool m_snapToContent = false;
    bool m_suppressSelectionSignal = false;
    bool m_selectNextAdded = false;
    QRect m_contentBounds;
    QRectF m_selectionBounds;

    int m_edgeFlags = 0;
    std::map<qint32, QRectF> m_resizeStartRects;
    QPointF m_pressPos;
    bool m_pendingResize = false;
    QBasicTimer m_resizeTimer;
    int m_resizeSequence = 0;
    PanoramaItem *m_pressedItem = nullptr;
    qint32 m_pendingExclusiveId = -1;
    bool m_clearOnRelease = false;
    bool m_bandStart = true;
    bitvector m_bandSavedSelection;
    bitvector m_bandTouched;

    PanoramaItem *m_dropPreview = nullptr;
    QSize m_dropSize;
    quint32 m_dropProjectId = 0xffffffffu;
    quint32 m_dropObjectId = 0xffffffffu;
    quint8 m_dropContentType = 254;
};

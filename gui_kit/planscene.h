#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QCursor>
#include <QGraphicsScene>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QGraphicsRectItem;

// Base of the two-dimensional plan editors (the panorama canvas derives from it). It owns the
// interactions such an editor shares: rubber-band selection, the middle-button zoom rectangle,
// item drags with timed commits (every 250 ms and at the release, all commits of one drag
// carrying one move serial) and Ctrl-drag duplication, the editing keys (arrows, Delete,
// Backspace, Ctrl+D, Escape), a cursor that follows the view under the mouse, and snapping.
// What selecting, moving, deleting or duplicating means is the subclass's: the scene calls the
// virtual hooks below at fixed points, and their base versions do nothing or the least possible.
// QGraphicsScene's own mouse handling is not called, so items see mouse events only when a
// subclass forwards them. The scene also paints the plan's background: the area outside the
// scene rectangle, the background colour, an optional background image (decoded once, reduced to
// at most 4096 px a side, optionally tinted, and shared between scenes through
// BackgroundImageCache), the subclass's underlay and a grid of lines or dots. GUI thread only.
class PlanScene : public QGraphicsScene
{
    Q_OBJECT

public:
    enum InteractionState {
        Idle = 0,
        BandPressed = 1,
        BandDragging = 2,
        ZoomRectPressed = 5,
        ZoomRectDragging = 6,
        Moving = 7,
        DuplicateMoving = 8,
        FirstCustomState = 128,
    };
    enum SelectionPhase { SelectionLive = 0, SelectionFinal = 1, SelectionCancelled = 2 };
    enum GridStyle { NoGrid = 0, GridLines = 1, GridDots = 2 };
    enum BackgroundPlacement { AsIs = 0, Fit = 1, Fill = 2, Stretch = 3 };

    // The largest stored background image side. An image that reports a side over
    // BoundedImageReader::MaximumImageSide is not read at all.
    static constexpr int MaximumStoredSide = 4096;

    static constexpr double Unit = 1.0;
    static constexpr int CommitInterval = 250;
    static constexpr int SnapPixels = 5;

    using ItemFilter = std::function<bool(QGraphicsItem *)>;

    explicit PlanScene(QObject *parent = nullptr);
    ~PlanScene() override;

    void setSnapToGrid(bool on) { m_snapToGrid = on; }
    void setRubberBandSelection(bool on) { m_rubberBand = on; }
    void setLiveSelection(bool on) { m_liveSelection = on; }
    void setSelectionColour(const QColor &colour);
    void setViewCursor(const QCursor &cursor);
    void clearViewCursor();

    int gridStyle() const { return m_gridStyle; }
    uint gridSpacing() const { return m_gridSpacing; }
    uint gridSubdivisions() const { return m_gridSubdivisions; }
    void setGridStyle(int style);
    // 0 is ignored.
    void setGridSpacing(uint spacing);
    // 0 is stored as 1.
    void setGridSubdivisions(uint subdivisions);

    void setBackgroundColour(const QColor &colour);
    void setBackgroundImage(const QString &path);
    void setTintBackgroundImage(bool tint);
    void setBackgroundImagePlacement(int placement);
    void setGridColour(const QColor &colour);
    const QPixmap &backgroundPixmap() const { return m_image.pixmap; }
    int backgroundImageScale() const { return m_image.scale; }
    QString backgroundCacheKey() const { return m_image.key; }
    // Why the background image is not drawn: the reader's refusal naming the file; empty when it
    // is drawn, or when there is none to draw.
    QString backgroundImageRefusal() const { return m_image.refusal; }
    // Where the image is drawn for the current placement; empty without one.
    QRect backgroundImageRect() const;
    // r placed into bounds: 1 fit, 2 fill (both keeping the aspect ratio, centred), 3 stretch;
    // unchanged for other modes or when either is empty.
    static QRect placeRect(const QRect &bounds, int mode, const QRect &r);

    int interactionState() const { return m_state; }
    int moveSerial() const { return m_moveSerial; }
    // The timer that commits a held move; 0 when none runs. A test fires it by sending a
    // QTimerEvent of this id.
    int commitTimerId() const { return m_commitTimer.timerId(); }
    // Only between Idle and the states from FirstCustomState on; other requests are ignored.
    void setInteractionState(int state);
    // Called by a subclass (from mousePressed, say over a selected item): a drag of the
    // selection begins once the drag distance is reached.
    void startMove(QGraphicsSceneMouseEvent *event);

    // For moveStep overrides: keeps the total move inside the limits and reduces step by what
    // the clamp removed, so that the step lands on the clamped total; returns that total.
    QPointF constrainMoveStep(QPointF &step);
    // Clamps delta so that bounds moved by it stays inside moveLimits; returns what was removed.
    QPointF clampMoveDelta(QPointF &delta, const QRectF &bounds);
    // Makes pos + delta land on a multiple of step (0: the grid step when snapping to the grid,
    // else one unit).
    void snapDelta(const QPointF &pos, QPointF &delta, double step = 0) const;
    // Aligns the edges of the moved rectangle with those of nearby items, within 5 screen pixels.
    void snapToItems(const QRectF &moved, QPointF &delta, bool &snappedX, bool &snappedY,
                     const ItemFilter &filter = ItemFilter()) const;

    virtual QRectF fitRect() const;
    virtual QRectF selectionRect() const;
    virtual void selectAll();
    virtual bool autoScrollAllowed(const QPointF &viewportPos) const;
    virtual void refresh();
    virtual const QRectF &moveBounds() const;

Q_SIGNALS:
    void gridSpacingChanged(uint spacing);
    void gridSubdivisionsChanged(uint subdivisions);

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &exposed) override;

    virtual void drawUnderlay(QPainter *painter, const QRectF &exposed);
    virtual void finishInteraction();
    virtual void interactionStateChanged(int oldState, int newState);
    virtual void windowActivated();
    virtual void mousePressed(QGraphicsSceneMouseEvent *event, int clickCount);
    virtual void mouseMoved(QGraphicsSceneMouseEvent *event);
    virtual void mouseReleased(QGraphicsSceneMouseEvent *event);
    virtual bool contextMenuRequested(QGraphicsSceneContextMenuEvent *event);
    virtual void showContextMenu(QGraphicsSceneContextMenuEvent *event);
    virtual void selectInRect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers, int phase);
    virtual void selectInPolygon(const QPolygonF &polygon, Qt::KeyboardModifiers modifiers, int phase);
    virtual void selectItems(const QList<QGraphicsItem *> &items, Qt::KeyboardModifiers modifiers);
    virtual bool nudge(const QPointF &delta, Qt::KeyboardModifiers modifiers);
    virtual void deleteSelectedItems(Qt::KeyboardModifiers modifiers);
    virtual bool duplicateSelection(Qt::KeyboardModifiers modifiers);
    virtual QRectF beginMove();
    virtual bool moveStep(QPointF &delta, Qt::KeyboardModifiers modifiers);
    virtual QRectF moveLimits(const QPointF &delta, const QRectF &bounds) const;
    virtual bool commitMove(const QPointF &delta, int moveSerial, bool final);
    virtual void moveFinished();

private:
    void changeState(int state);
    void handlePress(QGraphicsSceneMouseEvent *event);
    void applyPendingMove(bool final);
    bool cancelSelectionInteraction(bool report);
    void showBand(const QRectF &rect);
    void hideBand();
    void invalidateSelectionRect();
    void applyCursor(QWidget *view, bool set);
    void loadBackgroundImage();
    void repaintBackground();
    void drawGrid(QPainter *painter, const QRectF &clip) const;
    void drawRefusal(QPainter *painter) const;

    bool m_snapToGrid = false;
    bool m_rubberBand = true;
    bool m_liveSelection = false;
    QColor m_selectionColour{49, 106, 197};
    int m_gridStyle = NoGrid;
    uint m_gridSpacing = 10;
    uint m_gridSubdivisions = 1;
    QColor m_gridColour{Qt::black};
    QColor m_backgroundColour;
    QBrush m_outsideBrush;
    QString m_imagePath;
    bool m_tintImage = false;
    int m_placement = AsIs;
    struct BackgroundImageRecord
    {
        QString path;
        bool tint = false;
        QColor tintColour;
        QPixmap pixmap;
        int scale = 1;
        QString key;
        QString refusal;
    } m_image;
    QRect m_naturalImageRect;

    int m_state = Idle;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    QPoint m_pressScreenPos;
    QPointF m_anchor;
    QPointF m_current;
    QRectF m_bandRect;
    QGraphicsRectItem *m_band;
    Qt::KeyboardModifiers m_selectionModifiers;
    Qt::MouseButton m_moveButton = Qt::NoButton;
    bool m_moveStarted = false;
    int m_axisLock = 0;
    QPointF m_lastPoint;
    QRectF m_movingBounds;
    QBasicTimer m_commitTimer;
    int m_moveSerial = 0;
    Qt::MouseButton m_lastClickButton = Qt::NoButton;
    QPoint m_lastClickPos;
    quint64 m_lastClickTime = 0;
    int m_clickCount = 0;
    QPointer<QWidget> m_view;
    QCursor m_cursor;
    bool m_cursorSet = false;
    mutable QRectF m_selectionRect;
    mutable bool m_selectionRectStale = true;
};

#pragma once

#include "gui_kit/autoscrollcontroller.h"
#include "gui_kit/planminimap.h"
#include "gui_kit/plantransformcontroller.h"

#include <QGraphicsView>
#include <QPointer>

class PlanScene;
class QAction;
class QActionGroup;
class QTimer;

// The view of a plan scene. Its zoom and centre come from a shared zoom controller, so that the
// zoom box, the zoom actions, a minimap and the view always agree. It zooms about the cursor
// (Ctrl+wheel, pinch), to fit the plan or a dragged rectangle, scrolls sideways with
// Shift+wheel, by hand while Space is held and by itself at the edge during drags, and can host
// a minimap in a corner.
class PlanView : public QGraphicsView
{
    Q_OBJECT

public:
    enum MinimapCorner { TopLeft = 3, TopRight = 9, BottomLeft = 6, BottomRight = 12 };

    static constexpr int ZoomToFitMargin = 5;

    explicit PlanView(QWidget *parent = nullptr);
    ~PlanView() override;

    virtual void setScene(PlanScene *scene);
    PlanScene *planScene() const { return m_scene; }
    void setTransformController(PlanTransformController *controller);
    PlanTransformController *transformController() const { return m_controller; }
    void setMinimap(PlanMinimap *minimap);
    PlanMinimap *minimap() const { return m_minimap; }
    int minimapCorner() const { return m_corner; }
    void setSceneMargin(int mode, double amount);
    AutoScrollController *autoScrollController() { return &m_autoScroll; }

    QAction *zoomToFitAction() const { return m_zoomToFit; }
    QAction *showMinimapAction() const { return m_showMinimap; }
    QAction *cornerAction(int corner) const;

public Q_SLOTS:
    void zoomToFit();
    void zoomToRect(const QRectF &rect);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // One step of a pinch gesture; globalCentre (0, 0) means no centre.
    void pinchChanged(Qt::GestureState state, bool scaleChanged, qreal totalScale, const QPointF &globalCentre);

private:
    double scaleFor(uint zoom) const { return zoom * m_unitScale / 100.0; }
    void updateSceneRect(const QRectF &rect);
    QRectF shownSceneRect() const;
    void positionMinimap();
    void applyZoom(uint zoom);
    void centreOn(const QPointF &point);
    void reportCentre();
    void zoomAbout(const QPoint &viewportPos, const QPointF &scenePos);
    void setScrollDrag(bool on);
    void setCorner(int corner);
    void retranslate();
    void sendEnter();

    int m_fitMargin = ZoomToFitMargin;
    AutoScrollController m_autoScroll;
    QPointer<PlanScene> m_scene;
    double m_unitScale = 1.0;
    bool m_fitPending = false;
    bool m_rectPending = false;
    QRectF m_pendingRect;
    uint m_pinchStartZoom = 100;
    QTimer *m_centreTimer;
    bool m_reportingCentre = false;
    bool m_centring = false;
    int m_marginMode = 0;
    double m_marginAmount = 1.0;
    QAction *m_zoomToFit;
    QAction *m_corners[4];
    QActionGroup *m_cornerGroup;
    QAction *m_showMinimap;
    QPointer<PlanTransformController> m_controller;
    QPointer<PlanMinimap> m_minimap;
    int m_corner = BottomRight;
    QList<QMetaObject::Connection> m_controllerConnections;
    QList<QMetaObject::Connection> m_sceneConnections;
};

#pragma once

#include <QGraphicsView>
#include <QPointer>

class PlanTransformController;

// The miniature of a plan minimap: the whole scene squeezed into it, a red frame around the part
// the plan view shows, and clicks, drags and Ctrl+wheel that move and zoom through the controller.
class PlanMinimapView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit PlanMinimapView(QWidget *parent = nullptr);

    void setController(PlanTransformController *controller) { m_controller = controller; }
    QRectF visibleRect() const { return m_visibleRect; }
    void setVisibleRect(const QRectF &rect) { m_visibleRect = rect; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void centreAt(const QPoint &viewportPos);

    QPointer<PlanTransformController> m_controller;
    QRectF m_visibleRect;
};

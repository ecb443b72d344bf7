#pragma once

#include <QFrame>
#include <QPointer>

class PlanMinimapView;
class PlanTransformController;
class QGraphicsScene;
class QToolButton;
class StrellSlider;

// The overview a plan view can show in a corner: the miniature of the plan and a zoom row, all
// working through the shared zoom controller.
class PlanMinimap : public QFrame
{
    Q_OBJECT

public:
    enum Flag { ShowPlanScene = 1 };

    explicit PlanMinimap(QWidget *parent = nullptr);

    int flags() const { return m_flags; }
    void setFlag(int flag, bool on);
    void setScene(QGraphicsScene *scene);
    QGraphicsScene *scene() const;
    void setController(PlanTransformController *controller);
    PlanTransformController *controller() const { return m_controller; }
    void setVisibleRect(const QRectF &rect);
    QRectF visibleRect() const;
    void retranslate();

    PlanMinimapView *miniature() const { return m_view; }
    StrellSlider *slider() const { return m_slider; }

protected:
    void changeEvent(QEvent *event) override;

private:
    int m_flags = ShowPlanScene;
    QToolButton *m_zoomOut;
    QToolButton *m_zoomIn;
    StrellSlider *m_slider;
    PlanMinimapView *m_view;
    QPointer<PlanTransformController> m_controller;
    QMetaObject::Connection m_sliderConnection;
    QMetaObject::Connection m_zoomConnection;
};

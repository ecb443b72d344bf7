#pragma once

#include <QFrame>
#include <QPointer>

class QPropertyAnimation;

// A frame holding one widget; its size hint moves towards the widget's in a short linear
// animation, so that a panel above it opens and closes smoothly. Small changes (up to 5 pixels)
// are taken at once. The animation belongs to the container; setWidget hands the widget to it.
class SmoothResizingContainer : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QSize currentSizeHint READ sizeHint WRITE setCurrentSizeHint)

public:
    explicit SmoothResizingContainer(QWidget *parent = nullptr);
    ~SmoothResizingContainer() override;

    void setWidget(QWidget *widget);
    QWidget *widget() const { return contained; }
    void setFillContainer(bool fill);
    bool fillsContainer() const { return fillContainer; }
    void setDuration(int milliseconds) { duration = milliseconds; }
    int animationDuration() const { return duration; }
    QPropertyAnimation *resizeAnimation() const { return animation; }

    void setCurrentSizeHint(const QSize &size);
    QSize sizeHint() const override;
    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void forgetWidget();
    void layoutWidget();
    void updateTarget(bool animate);

    QWidget *contained = nullptr;
    bool fillContainer = true;
    int duration = 200;
    QSize currentSizeHint;
    QSize targetSize;
    QPropertyAnimation *animation;
    QMetaObject::Connection destroyedConnection;
};

#pragma once

#include <QIcon>
#include <QPushButton>

class QPropertyAnimation;

// The small button beside a view tab that opens the view in a new window. It fades in and out
// instead of appearing at once; show() and hide() start the fades.
class ViewTabBarPopupButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    explicit ViewTabBarPopupButton(QWidget *parent = nullptr);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    QPropertyAnimation *fadeAnimation() const { return m_fadeAnimation; }

public Q_SLOTS:
    // Fades in over 200 ms, visible from the start.
    void show();
    // Fades out over 350 ms, then hides.
    void hide();
    void animationFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fadeTo(double opacity, int duration);

    QPropertyAnimation *m_fadeAnimation;
    QIcon m_icon;
    double m_opacity = 0.0;
};

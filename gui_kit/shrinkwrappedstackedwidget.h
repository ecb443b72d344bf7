#pragma once

#include <QStackedWidget>

// A stacked widget whose size hint is that of its current page; in the uniform orientations it
// covers all pages instead, so that switching pages does not move what lies beside it.
class ShrinkWrappedStackedWidget : public QStackedWidget
{
public:
    enum Orientation { Horizontal = 1, Vertical = 2 };

    explicit ShrinkWrappedStackedWidget(QWidget *parent = nullptr);

    void setUniformOrientations(int orientations);
    int uniformOrientations() const { return uniform; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    int uniform = 0;
};

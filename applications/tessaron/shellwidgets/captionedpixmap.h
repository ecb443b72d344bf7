#pragma once

#include <QPixmap>
#include <QWidget>

// A fixed-size picture drawn at the top left, sized for the pixmap's device pixel ratio.
class CaptionedPixmap : public QWidget
{
public:
    explicit CaptionedPixmap(QWidget *parent = nullptr);

    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};

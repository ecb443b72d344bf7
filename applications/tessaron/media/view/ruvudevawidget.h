#pragma once

#include "gui_kit/translatablewidget.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace MediaWidgets {

struct RuvudevaConfig
{
    QString playIcon;
    QString pauseIcon;
    QString forwardIcon;
    QString backwardIcon;
    // Read by the owner, not by the widget.
    int jumpInterval = 2000;
    // Empty: no stop button.
    QString stopIcon;
};

// The transport bar of a media preview: play/pause, jump backwards and forwards, an optional
// stop, a position slider in milliseconds and an "HH:mm:ss" label. It keeps only a play state
// and signals what the user did; a controller does the playing.
class RuvudevaWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    explicit RuvudevaWidget(const RuvudevaConfig &config, QWidget *parent = nullptr);

    void setDuration(qint64 ms);
    void setPosition(qint64 ms);
    void stop();
    void updateButtons();

    PlayState state = Stopped;
    bool positionGrabbed() const { return m_positionGrabbed; }

    QSlider *slider() const { return m_slider; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QToolButton *playPauseButton() const { return m_playPause; }
    QToolButton *forwardButton() const { return m_forward; }
    QToolButton *backwardButton() const { return m_backward; }
    // Null without a stop icon.
    QToolButton *stopButton() const { return m_stop; }

Q_SIGNALS:
    void positionControlGrabbed();
    void positionControlMoved(int value);
    void positionControlReleased();
    void playClicked();
    void pauseClicked();
    void stopped();
    void skipForwards();
    void skipBackwards();

protected:
    void retranslate() override;

private:
    void togglePlayPause();

    QLabel *m_timeLabel;
    QSlider *m_slider;
    QToolButton *m_playPause;
    QToolButton *m_forward;
    QToolButton *m_backward;
    QToolButton *m_stop = nullptr;
    QIcon m_playIcon;
    QIcon m_pauseIcon;
    bool m_positionGrabbed = false;
};

} // namespace MediaWidgets

/*
 * Lays out a transport bar and keeps its slider, time label and buttons in step with one play
 * state. Clicks change that state or go straight out as signals, while the owner feeds progress
 * back through setPosition() and setDuration(). Both setters block the slider's signals, so what
 * the owner reports does not come back as if the user had moved the slider. updateButtons()
 * derives icons and enabled states from the play state and the slider, so it has to run after
 * either of them changes.
 */
#include "media/view/ruvudevawidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTime>
#include <QToolButton>

#include <limits>

namespace MediaWidgets {

namespace {

constexpr qint64 DayMs = 24 * 60 * 60 * 1000;

QToolButton *transportButton(const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The play/pause button is made without an icon, because updateButtons() picks one of its two
    // icons by state.
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    return button;
}

} // namespace

RuvudevaWidget::RuvudevaWidget(const RuvudevaConfig &config, QWidget *parent)
    : TranslatableWidget<QWidget, Ui::NoForm>(parent)
    , m_timeLabel(new QLabel(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_playPause(transportButton(QString(), this))
    , m_forward(transportButton(config.forwardIcon, this))
    , m_backward(transportButton(config.backwardIcon, this))
    , m_playIcon(config.playIcon)
    , m_pauseIcon(config.pauseIcon)
{
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_slider->setObjectName(QStringLiteral("positionSlider"));
    // With tracking on, valueChanged fires throughout a drag, so positionControlMoved reports each
    // step and not just the final position.
    m_slider->setTracking(true);
    m_playPause->setObjectName(QStringLiteral("playPauseButton"));
    m_forward->setObjectName(QStringLiteral("forwardButton"));
    m_backward->setObjectName(QStringLiteral("backwardButton"));
    m_backward->setEnabled(false);
    if (!config.stopIcon.isEmpty()) {
        m_stop = transportButton(config.stopIcon, this);
        m_stop->setObjectName(QStringLiteral("stopButton"));
        m_stop->setEnabled(false);
        auto *grid = new QGridLayout(this);
        grid->addWidget(m_slider, 0, 0);
        grid->setColumnStretch(0, 1);
        grid->addWidget(m_timeLabel, 0, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_playPause);
        buttons->addWidget(m_backward);
        buttons->addWidget(m_forward);
        buttons->addWidget(m_stop);
        buttons->addStretch();
        grid->addLayout(buttons, 1, 0, 1, 2);
    } else {
        auto *row = new QHBoxLayout(this);
        row->addWidget(m_backward);
        row->addWidget(m_playPause);
        row->addWidget(m_forward);
        row->addWidget(m_slider, 1);
        row->addWidget(m_timeLabel);
    }
    // Needs the buttons and the slider to exist already; it also runs updateButtons(), which gives
    // the play/pause button its first icon.
    retranslate();

    connect(m_playPause, &QToolButton::clicked, this, &RuvudevaWidget::togglePlayPause);
    connect(m_forward, &QToolButton::clicked, this, &RuvudevaWidget::skipForwards);
    connect(m_backward, &QToolButton::clicked, this, &RuvudevaWidget::skipBackwards);
    if (m_stop)
        connect(m_stop, &QToolButton::clicked, this, &RuvudevaWidget::stop);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        m_positionGrabbed = true;
        Q_EMIT positionControlGrabbed();
    });
    connect(m_slider, &QSlider::valueChanged, this, &RuvudevaWidget::positionControlMoved);
    // The grab flag is cleared before the signal goes out, so a receiver that calls setPosition()
    // in answer can move the slider again.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_positionGrabbed = false;
        updateButtons();
        Q_EMIT positionControlReleased();
    });
    setDuration(0);
}

void RuvudevaWidget::retranslate()
{
    m_forward->setToolTip(tr("Jump forwards"));
    m_backward->setToolTip(tr("Jump backwards"));
    m_slider->setAccessibleName(tr("Position"));
    if (m_stop)
        m_stop->setToolTip(tr("Stop"));
    updateButtons();
}

void RuvudevaWidget::togglePlayPause()
{
    // The state changes before the signal, so a receiver reads the new one; the buttons are
    // updated after it, so they also show a state the receiver has set. Stopped goes to Playing
    // just as Paused does.
    if (state == Playing) {
        state = Paused;
        Q_EMIT pauseClicked();
    } else {
        state = Playing;
        Q_EMIT playClicked();
    }
    updateButtons();
}

void RuvudevaWidget::stop()
{
    if (state == Stopped)
        return;
    // Has to come before the state becomes Stopped: setPosition() leaves the slider alone in that
    // state, and the handle would stay where playback ended.
    setPosition(0);
    state = Stopped;
    updateButtons();
    Q_EMIT stopped();
}

void RuvudevaWidget::updateButtons()
{
    const bool playing = state == Playing;
    m_playPause->setIcon(playing ? m_pauseIcon : m_playIcon);
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
    const int value = m_slider->value();
    const int maximum = m_slider->maximum();
    // A maximum of 0 leaves the forward button enabled, as no end is known. With a maximum of
    // 5000, a value of 5000 disables it and 4999 does not.
    m_forward->setEnabled(!(maximum != 0 && value >= maximum));
    m_backward->setEnabled(value > 0);
    if (m_stop)
        m_stop->setEnabled(state != Stopped);
}

void RuvudevaWidget::setPosition(qint64 ms)
{
    // While the user holds the handle, or when stopped, the slider and jump buttons stay as they
    // are; the label below follows in every case.
    if (!m_positionGrabbed && state != Stopped) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(int(qBound<qint64>(0, ms, std::numeric_limits<int>::max())));
        m_forward->setEnabled(ms < m_slider->maximum());
        m_backward->setEnabled(ms > 0);
    }
    // 3661000 ms reads "01:01:01". QTime wraps at midnight, so a negative time or one of 24 hours
    // or more gives an empty label instead of a misleading one.
    m_timeLabel->setText(ms >= 0 && ms < DayMs ? QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("HH:mm:ss"))
                                               : QString());
}

void RuvudevaWidget::setDuration(qint64 ms)
{
    state = Paused;
    updateButtons();
    state = Stopped;
    m_timeLabel->setText(QStringLiteral("00:00:00"));
    {
        // A shorter range can pull the current value down, which would otherwise be signalled as a
        // move by the user.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, int(qBound<qint64>(0, ms, std::numeric_limits<int>::max())));
    }
    updateButtons();
}

} // namespace MediaWidgets

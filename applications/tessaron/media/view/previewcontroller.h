#pragma once

#include "media/mediapreview.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AbstractMediaPreviewRenderer;

namespace MediaWidgets {

class RuvudevaWidget;

// Turns what the user does on a transport bar into playing, pausing, seeking and stopping. The
// owner sets the clip (setPath), which the next Play or Jump forwards opens. GUI thread only.
class AbstractController : public QObject
{
public:
    AbstractController(qint64 jumpInterval, RuvudevaWidget *controls, QObject *parent = nullptr);

    // The clip length in ms; 0 when it did not open.
    virtual qint64 open(const QString &path) = 0;
    virtual void close() = 0;
    virtual void pause() = 0;
    virtual void play() = 0;
    virtual void seek(qint64 position, bool relative) = 0;
    virtual bool isPlaying() const = 0;

    // Another clip was chosen: close the one shown; the next Play opens the path.
    void onStopped();
    // The preview was hidden.
    void onPauseClicked();

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    bool needsOpen() const { return m_needsOpen; }
    void setLoop(bool loop) { m_loop = loop; }
    bool loop() const { return m_loop; }
    qint64 jumpInterval() const { return m_jumpInterval; }
    RuvudevaWidget *controls() const { return m_controls; }

protected:
    bool positionGrabbed() const { return m_positionGrabbed; }
    // Sets the transport's state, refreshing its buttons when it changed.
    void setControlsState(int state);

private:
    void onPositionGrabbed();
    void onPositionMoved(int value);
    void onPositionReleased();
    void onPlayClicked();
    void onSkipForwards();
    void onSkipBackwards();
    void openPending();

    QPointer<RuvudevaWidget> m_controls;
    QString m_path;
    bool m_needsOpen = true;
    bool m_positionGrabbed = false;
    bool m_wasPlaying = false;
    bool m_loop = false;
    qint64 m_jumpInterval;
};

// Plays clips in a MediaPreview of its own and feeds its frames to a renderer (not owned). The
// decoding thread reaches the GUI thread only through the renderer's ring and posted events; the
// renderer's destruction stops the preview first.
class PreviewController : public AbstractController
{
public:
    // clock: where the decoding thread reads the time and sleeps (tests step it).
    PreviewController(int previewWidth, qint64 jumpInterval, AbstractMediaPreviewRenderer *renderer,
                      RuvudevaWidget *controls, QObject *parent = nullptr,
                      std::unique_ptr<PreviewClock> clock = PreviewClock::system());
    ~PreviewController() override;

    qint64 open(const QString &path) override;
    void close() override;
    void pause() override;
    void play() override;
    void seek(qint64 position, bool relative) override;
    bool isPlaying() const override;

    bool event(QEvent *event) override;

    MediaPreview *preview() { return &m_preview; }
    AbstractMediaPreviewRenderer *renderer() const { return m_renderer; }
    int previewWidth() const { return m_previewWidth; }

private:
    void rendererGone();

    MediaPreview m_preview;
    AbstractMediaPreviewRenderer *m_renderer;
    int m_previewWidth;
    // Copied into the frame sink on the GUI thread; checked there before posting.
    QPointer<QObject> m_self;
};

} // namespace MediaWidgets

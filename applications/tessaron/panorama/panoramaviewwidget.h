#pragma once

#include "gui_kit/hookrecorder.h"
#include "model/typedarraychange.h"

#include <QPointer>
#include <QWidget>

class ObjectCreatedEvent;
class MediaClip;
class PanoramaSceneManager;
class PanoramaPlanScene;
class PlanView;
class QToolBar;

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
class Project;
} // namespace Vesk

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The Panorama view of a location's main windows: the canvas of the current panorama in a plan
// view, its scenes kept by a PanoramaSceneManager that the hooks feed, and the header bar. The
// hooks also record their calls (calls()) for the windows' tests. The panorama editor's shared
// actions are made here. GUI thread only.
class PanoramaViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PanoramaViewWidget(QWidget *parent = nullptr);
    ~PanoramaViewWidget() override;

    // The header bar the main window shows above the page; null once whoever took it deleted it.
    QToolBar *toolBar() const;

    void projectOpened();
    void projectClosed();
    void setAccessLevel(int level);
    void onObjectCreated(ObjectCreatedEvent *event);
    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change);
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);
    void onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change);
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);
    void onUiStateChange(const Archive::ObjectChangeSignal &change);

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

    PanoramaSceneManager *sceneManager() const { return m_manager; }
    PlanView *planView() const { return m_view; }

private:
    void showScene(PanoramaPlanScene *scene);

    QPointer<QToolBar> m_toolBar;
    PanoramaSceneManager *m_manager;
    PlanView *m_view;
    HookRecorder m_hooks{"Panorama"};
};

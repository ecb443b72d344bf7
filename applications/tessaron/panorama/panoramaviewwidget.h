#pragma once

#include "gui_kit/hookrecorder.h"
#include "model/typedarraychange.h"

#include <QPointer>
#include <QWidget>

class NewPanoramaWidget;
class ObjectCreatedEvent;
class MediaClip;
class MediaLibraryWidget;
class OrvikTabBar;
class PanoramaItemPropertiesWidget;
class PanoramaItemPropertyModel;
class PanoramaManagementWidget;
class PanoramaModel;
class PanoramaTabBarModel;
class PopoverWidgetAction;
class ProjectContentsWidget;
class PanoramaSceneManager;
class PanoramaPlanScene;
class PanoramaPlanView;
class PlanView;
class QLabel;
class QToolBar;

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
class Project;
} // namespace Vesk

namespace MediaWidgets {
class PreviewController;
class RuvudevaWidget;
} // namespace MediaWidgets

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The Panorama view of a location's main windows: the project contents dock on the left, the
// canvas of the current panorama in a plan view, its scenes kept by a PanoramaSceneManager that the hooks feed, and the header bar. The
// hooks also record their calls (calls()) for the windows' tests. The panorama editor's shared
// actions are made here.
//
// The open panoramas are tabs mirroring the stored panorama view state (PanoramaTabBarModel),
// each shown at the zoom and centre it was left at; the user's zooming and scrolling is stored
// back as it happens. "New Panorama" and "Manage Panoramas..." are popovers of the header bar,
// and the item properties panel edits the selected content. The selections of the dock and of
// the canvas follow each other. The media library panel browses and
// edits the location's clips and folders, and its drags go to the canvas. GUI thread only.
//
// A clip handed to previewClip plays over the canvas: the transport bar under the canvas drives a
// PreviewController that feeds the plan view's renderer. Until the preview controls choose clips
// and modes, previewClip and setPreviewMode are their entry points; closing the location stops
// the preview and joins its thread.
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
    PlanView *planView() const;
    PanoramaPlanView *panoramaPlanView() const { return m_view; }
    MediaWidgets::PreviewController *previewController() const { return m_preview; }
    MediaWidgets::RuvudevaWidget *previewTransport() const { return m_transport; }
    // Stops the clip shown, if any, and makes path (empty: none) the one Play opens; the preview
    // shows in the Dual mode while a clip is chosen.
    void previewClip(const QString &path);
    void setPreviewMode(int mode);
    PanoramaTabBarModel *tabBarModel() const { return m_tabModel; }
    OrvikTabBar *tabBar() const { return m_tabBar; }
    PanoramaModel *panoramaModel() const { return m_panoramas; }
    PanoramaItemPropertyModel *itemPropertyModel() const { return m_properties; }
    PanoramaItemPropertiesWidget *itemPropertiesWidget() const { return m_propertiesWidget; }
    NewPanoramaWidget *newPanoramaWidget() const { return m_newPanorama; }
    PanoramaManagementWidget *managementWidget() const { return m_management; }
    PopoverWidgetAction *newPanoramaAction() const { return m_newAction; }
    PopoverWidgetAction *managePanoramasAction() const { return m_manageAction; }
    MediaLibraryWidget *mediaLibrary() const { return m_mediaLibrary; }
    ProjectContentsWidget *projectContents() const { return m_contents; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showScene(PanoramaPlanScene *scene);
    void applyViewState();
    void applySavedView();
    void storeZoom(uint percent);
    void storeCentre(const QPointF &centre);
    void retranslate();

    QPointer<QToolBar> m_toolBar;
    PanoramaSceneManager *m_manager;
    PanoramaPlanView *m_view;
    MediaWidgets::RuvudevaWidget *m_transport;
    MediaWidgets::PreviewController *m_preview;
    PanoramaTabBarModel *m_tabModel;
    OrvikTabBar *m_tabBar;
    PanoramaModel *m_panoramas;
    PanoramaItemPropertyModel *m_properties;
    PanoramaItemPropertiesWidget *m_propertiesWidget;
    NewPanoramaWidget *m_newPanorama;
    PanoramaManagementWidget *m_management;
    PopoverWidgetAction *m_newAction;
    PopoverWidgetAction *m_manageAction;
    QLabel *m_propertiesTitle;
    MediaLibraryWidget *m_mediaLibrary;
    QLabel *m_mediaLibraryTitle;
    ProjectContentsWidget *m_contents;
    QLabel *m_contentsTitle;
    // Set while the tree's selection is given to the canvas, whose echo must not reach the tree.
    bool m_treeSelecting = false;
    bool m_readOnly = false;
    // Set while a stored view or a new canvas is being shown, which is not the user's zooming.
    bool m_applyingView = false;
    HookRecorder m_hooks{"Panorama"};
};

#pragma once

#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/hookrecorder.h"
#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QPointer>
#include <QWidget>

class NewPanoramaWidget;
class ObjectCreatedEvent;
class MediaClip;
class MediaLibraryWidget;
class OrvikTabBar;
class OrvikTabTitle;
class PanoramaItemPropertiesWidget;
class PanoramaItemPropertyModel;
class PanoramaManagementWidget;
class PanoramaModel;
class PanoramaPlanViewWidget;
class PanoramaPreviewRuvudeva;
class PanoramaPropertiesWidget;
class PanoramaTabBarModel;
class PlanTransformController;
class PlanZoomLevelAction;
class PopoverWidgetAction;
class ProjectContentsWidget;
class PanoramaSceneManager;
class PanoramaPlanScene;
class PanoramaPlanView;
class PlanView;
class QAction;
class QLabel;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QToolBar;

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
class PanoramaViewState;
class Project;
} // namespace Vesk

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The "Panorama" page of the main window. It assembles the panorama editor: the project contents
// dock on the left, the canvas of the current panorama under the tab bar of the open ones in the
// middle, and on the right the selected items' properties, the media preview and the media
// library; the tool bar (toolBar(), shown by the main window) carries the panorama actions and
// the zoom controls, three of them popovers (new, manage, properties).
//
// The location's panorama view state is the one source of the current panorama: a tab switch
// edits it, and its notification runs restoreView, which makes that panorama current and applies
// its saved zoom and centre to the transform controller. Zooming and scrolling are stored back
// per panorama; the restoring and storing flags keep the two directions from feeding each other.
//
// Entry points are the main window's hooks (open, close, access level, the typed array changes,
// object created, view state), each recorded for the windows' tests (calls()); they forward to
// the parts in a fixed order, and closing the location stops the preview player before the
// canvases it paints on are cleared. Levels 1 and 2 make the page read-only, 2 also the media
// library (read-only and browse-only); the media library's drags run only while the page is
// editable.
// The class-wide actions are reached by the canvas, its scene manager and the dock; the editor's
// shared snapping action is panoramaEditorActions()'. GUI thread only.
class PanoramaViewWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    explicit PanoramaViewWidget(QWidget *parent = nullptr);
    ~PanoramaViewWidget() override;

    // The actions of the last page made; null once it is gone.
    static PopoverWidgetAction *newPanoramaAction();
    static QAction *deletePanoramaAction();
    static PopoverWidgetAction *managePanoramasAction();
    static PopoverWidgetAction *panoramaPropertiesAction();
    static QAction *snapToContentAction();

    // The tool bar the main window shows above the page; null once whoever took it deleted it.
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

    // -1 without one.
    qint32 currentPanorama() const { return m_currentPanorama; }
    bool isReadOnly() const { return m_readOnly; }
    PanoramaSceneManager *sceneManager() const { return m_manager; }
    PlanTransformController *transformController() const { return m_transform; }
    PanoramaPlanViewWidget *planViewWidget() const { return m_planView; }
    PlanView *planView() const;
    PanoramaPlanView *panoramaPlanView() const;
    PanoramaTabBarModel *tabBarModel() const;
    OrvikTabBar *tabBar() const;
    PanoramaPreviewRuvudeva *previewControls() const { return m_preview; }
    PanoramaPropertiesWidget *propertiesWidget() const { return m_propertiesPanel; }
    PanoramaModel *panoramaModel() const { return m_panoramas; }
    PanoramaItemPropertyModel *itemPropertyModel() const { return m_properties; }
    PanoramaItemPropertiesWidget *itemPropertiesWidget() const { return m_propertiesWidget; }
    QStackedWidget *itemStack() const { return m_itemStack; }
    QLabel *emptySelectionLabel() const { return m_emptySelection; }
    NewPanoramaWidget *newPanoramaWidget() const { return m_newPanorama; }
    PanoramaManagementWidget *managementWidget() const { return m_management; }
    MediaLibraryWidget *mediaLibrary() const { return m_mediaLibrary; }
    ProjectContentsWidget *projectContents() const { return m_contents; }
    ActionGroupLabel *titleLabel() const { return m_title; }
    QSplitter *leftSplitter() const { return m_leftSplitter; }
    QSplitter *rightSplitter() const { return m_rightSplitter; }
    // "Project Contents", "Item Properties", "Preview Media", "Media Library".
    OrvikTabTitle *tabTitle(int index) const { return index >= 0 && index < 4 ? m_titles[index] : nullptr; }

protected:
    void retranslate() override;

private:
    void deletePanorama();
    void duplicatePanorama();
    void startMediaDrag(QWidget *source, QMimeData *data);
    void setCurrentPanorama(qint32 panoramaId);
    void updateActions();
    void updateActions(const Vesk::PanoramaViewState *state);
    void restoreView(const Vesk::PanoramaViewState *state);
    void storeZoom(uint percent);
    void storeCentre(const QPointF &centre);
    void showCanvasSelection(Archive::ObjectId panoramaId, const bitvector &itemIds);
    void showTreeSelection(Archive::ObjectId panoramaId, const bitvector &instanceIds);

    bool m_readOnly = false;
    bool m_restoringView = false;
    bool m_storingView = false;
    qint32 m_currentPanorama = -1;
    PanoramaModel *m_panoramas = nullptr;
    QAction *m_deleteAction = nullptr;
    PlanTransformController *m_transform = nullptr;
    PlanZoomLevelAction *m_zoomLevel = nullptr;
    PanoramaSceneManager *m_manager = nullptr;
    NewPanoramaWidget *m_newPanorama = nullptr;
    PopoverWidgetAction *m_newAction = nullptr;
    PanoramaPlanViewWidget *m_planView = nullptr;
    PanoramaManagementWidget *m_management = nullptr;
    PopoverWidgetAction *m_manageAction = nullptr;
    PanoramaPropertiesWidget *m_propertiesPanel = nullptr;
    PopoverWidgetAction *m_propertiesAction = nullptr;
    // Lives in the tool bar, which a window may delete before this view.
    QPointer<ActionGroupLabel> m_title;
    QPointer<QToolBar> m_toolBar;
    ProjectContentsWidget *m_contents = nullptr;
    PanoramaItemPropertyModel *m_properties = nullptr;
    PanoramaItemPropertiesWidget *m_propertiesWidget = nullptr;
    QLabel *m_emptySelection = nullptr;
    QStackedWidget *m_itemStack = nullptr;
    MediaLibraryWidget *m_mediaLibrary = nullptr;
    PanoramaPreviewRuvudeva *m_preview = nullptr;
    OrvikTabTitle *m_titles[4] = {};
    QSplitter *m_rightSplitter = nullptr;
    QSplitter *m_leftSplitter = nullptr;
    // Set while the tree's selection is given to the canvas, whose echo must not reach the tree.
    bool m_treeSelecting = false;
    HookRecorder m_hooks{"Panorama"};

    static QPointer<PopoverWidgetAction> s_newPanoramaAction;
    static QPointer<QAction> s_deletePanoramaAction;
    static QPointer<PopoverWidgetAction> s_managePanoramasAction;
    static QPointer<PopoverWidgetAction> s_panoramaPropertiesAction;
};

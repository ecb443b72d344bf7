#pragma once

#include "model/typedarraychange.h"

#include <QWidget>

class OrvikTabBar;
class PanoramaPlanView;
class PanoramaSceneManager;
class PanoramaTabBarModel;
class PlanTransformController;
class QAction;

namespace Archive {
class ObjectChangeSignal;
} // namespace Archive

namespace MediaWidgets {
class BasicPreviewRenderer;
} // namespace MediaWidgets

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
class PanoramaViewState;
} // namespace Vesk

// The centre of the Panorama view: a tab bar of the open panoramas above the canvas of the
// current one, or, while none is current, a page offering "New Panorama".
//
// The tabs are a mirror of the location's panorama view state (object 0 of array 7), never a list
// of this widget's own: clicking, closing, moving or switching a tab edits that state without an
// undo step (PanoramaTabBarModel), and the state's change notification (onUiStateChange) rebuilds
// the tabs and shows the stored current panorama. Renaming a tab renames the panorama, one undo
// step. The canvas shows the scene the scene manager keeps for the panorama; zoom and centre are
// the shared transform controller's, restored here only when a location opens.
//
// The host calls reloadFromViewState after a location opened and clear() before its scenes go,
// and feeds the change hooks. GUI thread only.
class PanoramaPlanViewWidget : public QWidget
{
    Q_OBJECT

public:
    // newPanoramaAction is the button of the empty page; the manager and the controller are the
    // host's and must outlive this widget.
    PanoramaPlanViewWidget(PanoramaSceneManager *sceneManager, PlanTransformController *transformController,
                           QAction *newPanoramaAction, QWidget *parent = nullptr);
    ~PanoramaPlanViewWidget() override;

    void reloadFromViewState();
    void clear();
    void setReadOnly(bool readOnly);
    // Opens the panorama's tab, when needed, and makes it the stored current tab.
    void showPanorama(qint32 panoramaId);
    void setCurrentPanorama(qint32 panoramaId);
    void setPreviewMode(int mode);
    void retranslate();

    void onUiStateChange(const Archive::ObjectChangeSignal &change);
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);

    QAction *zoomToFitAction() const;
    QAction *showMinimapAction() const;
    MediaWidgets::BasicPreviewRenderer *previewRenderer() const;

    qint32 currentPanorama() const { return m_currentPanorama; }
    OrvikTabBar *tabBar() const { return m_tabBar; }
    PanoramaTabBarModel *tabModel() const { return m_tabModel; }
    PanoramaPlanView *planView() const { return m_view; }
    QWidget *emptyPage() const { return m_emptyPage; }

private:
    void mirrorTabs(const Vesk::PanoramaViewState &state);
    void showEmptyPage();

    qint32 m_currentPanorama = -1;
    QWidget *m_emptyPage;
    OrvikTabBar *m_tabBar;
    PanoramaTabBarModel *m_tabModel;
    PanoramaPlanView *m_view;
    PanoramaSceneManager *m_sceneManager;
    PlanTransformController *m_transformController;
};

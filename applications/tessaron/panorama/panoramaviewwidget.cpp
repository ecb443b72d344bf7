#include "panorama/panoramaviewwidget.h"

#include "commands/objectcreatedevent.h"
#include "commands/view/veskmediacliptype.h"
#include "commands/view/veskobjectfolderstrategy.h"
#include "media/view/medialibrarywidget.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/planscene.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/planview.h"
#include "gui_kit/popoverwidgetaction.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/tabstateedits.h"
#include "panorama/newpanoramawidget.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaitempropertieswidget.h"
#include "panorama/panoramaitempropertymodel.h"
#include "panorama/panoramamanagementwidget.h"
#include "panorama/panoramamodel.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramaplanview.h"
#include "media/view/previewcontroller.h"
#include "media/view/ruvudevawidget.h"
#include "panorama/panoramascenemanager.h"
#include "panorama/panoramatabbarmodel.h"
#include "panorama/projectcontentswidget.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/user.h"
#include "panorama/showdatabaseopen.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QVBoxLayout>

// The commands refuse background images the canvas could not read.
static_assert(Vesk::Panorama::MaximumImageSide == PlanScene::MaximumImageSide,
              "a panorama's largest background image side must match the canvas'");

namespace {

constexpr int PreviewWidth = 320;
constexpr qint64 JumpInterval = 2000;

MediaWidgets::RuvudevaConfig transportConfig()
{
    MediaWidgets::RuvudevaConfig config;
    config.playIcon = QStringLiteral(":/icons/transport_play.svg");
    config.pauseIcon = QStringLiteral(":/icons/transport_pause.svg");
    config.forwardIcon = QStringLiteral(":/icons/transport_forward.svg");
    config.backwardIcon = QStringLiteral(":/icons/transport_backward.svg");
    config.jumpInterval = int(JumpInterval);
    config.stopIcon = QStringLiteral(":/icons/transport_stop.svg");
    return config;
}

} // namespace

PanoramaViewWidget::PanoramaViewWidget(QWidget *parent)
    : QWidget(parent)
    , m_toolBar(new QToolBar(this))
    , m_manager(new PanoramaSceneManager(this))
    , m_view(new PanoramaPlanView(this))
    , m_transport(new MediaWidgets::RuvudevaWidget(transportConfig(), this))
    , m_preview(new MediaWidgets::PreviewController(PreviewWidth, JumpInterval, m_view->renderer(), m_transport, this))
    , m_tabModel(new PanoramaTabBarModel(this))
    , m_tabBar(new OrvikTabBar(this))
    , m_panoramas(new PanoramaModel(this))
    , m_properties(new PanoramaItemPropertyModel(this))
    , m_propertiesWidget(new PanoramaItemPropertiesWidget(this))
    , m_newPanorama(new NewPanoramaWidget(this))
    , m_management(new PanoramaManagementWidget(m_panoramas, this))
    , m_newAction(new PopoverWidgetAction(m_newPanorama, this))
    , m_manageAction(new PopoverWidgetAction(m_management, this))
    , m_propertiesTitle(new QLabel(this))
    , m_mediaLibrary(new MediaLibraryWidget(std::make_unique<VeskMediaLibrary::ObjectFolderStrategy>(), this))
    , m_mediaLibraryTitle(new QLabel(this))
    , m_contents(new ProjectContentsWidget(this))
    , m_contentsTitle(new QLabel(this))
{
    panoramaEditorActions().create(this);
    m_toolBar->setObjectName(QStringLiteral("PanoramaToolBar"));
    m_toolBar->hide();
    m_view->setObjectName(QStringLiteral("PanoramaPlanView"));
    m_view->setAcceptDrops(true);
    m_view->viewport()->setMouseTracking(true);
    // The view keeps no zoom of its own: the controller is what the tabs remember.
    m_view->setTransformController(new PlanTransformController(this));
    m_view->setPreviewMode(PanoramaPreviewMode::Off);
    m_view->renderer()->setSize(QSize(1920, 1080));
    m_transport->setObjectName(QStringLiteral("PreviewTransport"));
    m_transport->hide();
    m_preview->setLoop(true);
    m_tabBar->setObjectName(QStringLiteral("PanoramaTabBar"));
    m_tabBar->setModel(m_tabModel);
    m_newPanorama->setObjectName(QStringLiteral("NewPanoramaWidget"));
    m_newPanorama->hide();
    m_management->setObjectName(QStringLiteral("PanoramaManagementWidget"));
    m_management->hide();
    m_management->setTabBarModel(m_tabModel);
    m_newAction->setObjectName(QStringLiteral("newPanoramaAction"));
    m_manageAction->setObjectName(QStringLiteral("managePanoramasAction"));
    m_toolBar->addAction(m_newAction);
    m_toolBar->addAction(m_manageAction);
    m_propertiesWidget->setObjectName(QStringLiteral("PanoramaItemPropertiesWidget"));
    m_propertiesWidget->setModel(m_properties);
    m_propertiesTitle->setObjectName(QStringLiteral("itemPropertiesTitle"));
    m_mediaLibraryTitle->setObjectName(QStringLiteral("mediaLibraryTitle"));
    m_mediaLibrary->setMinimumWidth(300);
    // The host runs the library's drags, only for users who may edit.
    connect(m_mediaLibrary, &MediaLibraryWidget::dragStarted, this, [this](QWidget *source, QMimeData *data) {
        if (m_readOnly)
            delete data;
        else
            VeskMediaLibrary::startDrag(source, data);
    });

    auto *canvas = new QVBoxLayout;
    canvas->setContentsMargins(0, 0, 0, 0);
    canvas->setSpacing(0);
    canvas->addWidget(m_tabBar);
    canvas->addWidget(m_view, 1);
    canvas->addWidget(m_transport);
    auto *panel = new QVBoxLayout;
    panel->setContentsMargins(6, 6, 6, 6);
    panel->addWidget(m_mediaLibraryTitle);
    panel->addWidget(m_mediaLibrary, 2);
    panel->addWidget(m_propertiesTitle);
    panel->addWidget(m_propertiesWidget, 1);
    m_contents->setObjectName(QStringLiteral("ProjectContentsWidget"));
    m_contentsTitle->setObjectName(QStringLiteral("projectContentsTitle"));
    auto *left = new QVBoxLayout;
    left->setContentsMargins(6, 6, 0, 6);
    left->addWidget(m_contentsTitle);
    left->addWidget(m_contents, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(canvas, 1);
    layout->addLayout(panel);
    retranslate();

    connect(m_manager, &PanoramaSceneManager::currentSceneChanged, this, &PanoramaViewWidget::showScene);
    connect(m_manager, &PanoramaSceneManager::contentSelectionChanged, this,
            [this](Archive::ObjectId panoramaId, const bitvector &ids) {
                if (!m_treeSelecting)
                    m_contents->selectContent(panoramaId, ids);
                m_properties->setSelection(qint32(panoramaId), ids);
            });
    connect(m_contents, &ProjectContentsWidget::contentSelectionChanged, this,
            [this](Archive::ObjectId panoramaId, const bitvector &ids) {
                if (PanoramaPlanScene *scene = qint32(panoramaId) >= 0 ? m_manager->sceneFor(qint32(panoramaId)) : nullptr) {
                    const QScopedValueRollback<bool> selecting(m_treeSelecting, true);
                    scene->setSelection(ids);
                }
                m_properties->setSelection(qint32(panoramaId), ids);
            });
    connect(m_management, &PanoramaManagementWidget::panoramaSelected, m_tabModel,
            &PanoramaTabBarModel::setCurrentObject);
    PlanTransformController *zoom = m_view->transformController();
    connect(zoom, qOverload<uint>(&PlanTransformController::zoomLevelChanged), this, &PanoramaViewWidget::storeZoom);
    connect(zoom, &PlanTransformController::centerChanged, this, &PanoramaViewWidget::storeCentre);
}

PanoramaViewWidget::~PanoramaViewWidget()
{
    m_preview->onStopped();
    m_view->setScene(nullptr);
    m_manager->clear();
}

void PanoramaViewWidget::showScene(PanoramaPlanScene *scene)
{
    const QScopedValueRollback<bool> applying(m_applyingView, true);
    m_view->setScene(scene);
    m_view->setPanorama(scene ? scene->panoramaId() : -1);
    if (scene)
        m_view->zoomToFit();
    applySavedView();
}

// A panorama left at a zoom or a centre opens there again; one never viewed is fitted.
void PanoramaViewWidget::applySavedView()
{
    const qint32 current = m_manager->currentPanoramaId();
    if (current < 0 || !showDatabaseOpen())
        return;
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = Archive::findObject(
        Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    PlanTransformData view;
    if (!state || !state->findView(current, view))
        return;
    const QScopedValueRollback<bool> applying(m_applyingView, true);
    m_view->transformController()->setZoomLevel(uint(qMax(1, view.zoom)));
    if (view.hasPosition)
        m_view->transformController()->setCenter(view.position);
}

void PanoramaViewWidget::storeZoom(uint percent)
{
    const qint32 current = m_manager->currentPanoramaId();
    if (!m_applyingView && current >= 0 && m_view->scene())
        TabStateEdits::setPlanViewZoom(Vesk::FixedObject::PanoramaViewState, quint32(current), qint32(percent));
}

void PanoramaViewWidget::storeCentre(const QPointF &centre)
{
    const qint32 current = m_manager->currentPanoramaId();
    if (!m_applyingView && current >= 0 && m_view->scene())
        TabStateEdits::setPlanViewCentre(Vesk::FixedObject::PanoramaViewState, quint32(current), centre);
}

void PanoramaViewWidget::applyViewState()
{
    if (!showDatabaseOpen())
        return;
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = Archive::findObject(
        Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    if (state)
        m_tabModel->setObjectTabs(state->tabs(), state->currentTab());
}

void PanoramaViewWidget::retranslate()
{
    m_newAction->setText(tr("New Panorama"));
    m_manageAction->setText(tr("Manage Panoramas..."));
    m_propertiesTitle->setText(tr("Item Properties"));
    m_mediaLibraryTitle->setText(tr("Media Library"));
    m_contentsTitle->setText(tr("Project Contents"));
    m_tabModel->placeholderText = tr("No panorama selected");
    m_tabModel->updateTabTexts();
    m_panoramas->retranslate();
}

void PanoramaViewWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

PlanView *PanoramaViewWidget::planView() const
{
    return m_view;
}

void PanoramaViewWidget::previewClip(const QString &path)
{
    m_preview->onStopped();
    m_preview->setPath(path);
    m_transport->setVisible(!path.isEmpty());
    setPreviewMode(path.isEmpty() ? PanoramaPreviewMode::Off : PanoramaPreviewMode::Dual);
}

void PanoramaViewWidget::setPreviewMode(int mode)
{
    m_view->setPreviewMode(mode);
}

QToolBar *PanoramaViewWidget::toolBar() const
{
    return m_toolBar;
}

void PanoramaViewWidget::projectOpened()
{
    m_hooks.record("projectOpened");
    const QScopedValueRollback<bool> applying(m_applyingView, true);
    m_panoramas->reload();
    applyViewState();
    m_manager->initialise();
    m_contents->projectOpened();
    // The first location's registration stays; each location starts at the library's root.
    if (showDatabaseOpen()) {
        m_mediaLibrary->addMediaType(0, std::make_unique<VeskMediaLibrary::MediaClipType>());
        m_mediaLibrary->selectFirstMediaType();
        m_mediaLibrary->navigateToRoot();
    }
}

void PanoramaViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    const QScopedValueRollback<bool> applying(m_applyingView, true);
    previewClip(QString());
    m_view->setPanorama(-1);
    m_view->setScene(nullptr);
    m_manager->clear();
    m_tabModel->removeAllObjectTabs(false);
    m_contents->projectClosed();
    m_properties->clear();
    m_panoramas->reload();
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
    // Schedule and override users see panoramas without editing them; administrators and the
    // user of a location without users edit them.
    const bool readOnly = level == Vesk::User::Schedule || level == Vesk::User::Override;
    m_readOnly = readOnly;
    m_manager->setReadOnly(readOnly);
    m_contents->setReadOnly(readOnly);
    // Override users browse the media library without changing it.
    const bool browseOnly = level == Vesk::User::Override;
    m_mediaLibrary->setBrowseOnly(browseOnly);
    m_mediaLibrary->setReadOnly(browseOnly);
    m_tabModel->closable = !readOnly;
    m_tabModel->movable = !readOnly;
    m_tabModel->renamable = !readOnly;
    m_newAction->setEnabled(!readOnly);
    m_propertiesWidget->setEnabled(!readOnly);
}

void PanoramaViewWidget::onObjectCreated(ObjectCreatedEvent *event)
{
    m_hooks.record("onObjectCreated", event ? HookRecorder::describe(*event) : QString());
    if (event && (event->arrayId() == Vesk::ShowArray::MediaClip || event->arrayId() == Vesk::ShowArray::ObjectFolder))
        m_mediaLibrary->handleObjectCreatedEvent(*event);
}

void PanoramaViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_hooks.record("onProjectsArrayChange", HookRecorder::describeTyped(change));
    m_contents->onProjectsArrayChange(change);
}

void PanoramaViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_hooks.record("onPanoramaArrayChange", HookRecorder::describeTyped(change));
    m_manager->onPanoramaArrayChange(change);
    m_view->onPanoramaArrayChange(change);
    m_panoramas->panoramasChanged(change);
    m_contents->onPanoramaArrayChange();
    if (!change.changed.empty())
        m_tabModel->updateTabTexts();
}

void PanoramaViewWidget::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_hooks.record("onPanoramaContentsArrayChange", HookRecorder::describeTyped(change));
    m_contents->onPanoramaContentsArrayChange(change);
    m_manager->onContentArrayChange(change);
    m_view->onContentArrayChange(change);
    m_properties->contentChanged(change);
}

void PanoramaViewWidget::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_hooks.record("onMediaClipArrayChange", HookRecorder::describeTyped(change));
}

void PanoramaViewWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onObjectFolderArrayChange", HookRecorder::describe(change));
    m_mediaLibrary->onObjectFolderArrayChange(change);
}

void PanoramaViewWidget::onUiStateChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onUiStateChange", HookRecorder::describe(change));
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state(change.newVersion);
    const QScopedValueRollback<bool> applying(m_applyingView, true);
    m_manager->onViewStateChange(state.isValid() ? state.get() : nullptr);
    m_contents->onUiStateChange(state.isValid() ? state.get() : nullptr);
    m_properties->viewStateChanged(change);
    if (state.isValid())
        m_tabModel->setObjectTabs(state->tabs(), state->currentTab());
}

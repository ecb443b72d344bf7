#include "panorama/panoramaviewwidget.h"

#include "commands/objectcreatedevent.h"
#include "gui_kit/planscene.h"
#include "gui_kit/planview.h"
#include "model/panoramaviewstate.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramascenemanager.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/user.h"

#include "archive/objectchangesignal.h"

#include <QToolBar>
#include <QVBoxLayout>

// The commands refuse background images the canvas could not read.
static_assert(Vesk::Panorama::MaximumImageSide == PlanScene::MaximumImageSide,
              "a panorama's largest background image side must match the canvas'");

PanoramaViewWidget::PanoramaViewWidget(QWidget *parent)
    : QWidget(parent)
    , m_toolBar(new QToolBar(this))
    , m_manager(new PanoramaSceneManager(this))
    , m_view(new PlanView(this))
{
    panoramaEditorActions().create(this);
    m_toolBar->setObjectName(QStringLiteral("PanoramaToolBar"));
    m_toolBar->hide();
    m_view->setObjectName(QStringLiteral("PanoramaPlanView"));
    m_view->setAcceptDrops(true);
    m_view->viewport()->setMouseTracking(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    connect(m_manager, &PanoramaSceneManager::currentSceneChanged, this, &PanoramaViewWidget::showScene);
}

PanoramaViewWidget::~PanoramaViewWidget()
{
    m_view->setScene(nullptr);
    m_manager->clear();
}

void PanoramaViewWidget::showScene(PanoramaPlanScene *scene)
{
    m_view->setScene(scene);
    if (scene)
        m_view->zoomToFit();
}

QToolBar *PanoramaViewWidget::toolBar() const
{
    return m_toolBar;
}

void PanoramaViewWidget::projectOpened()
{
    m_hooks.record("projectOpened");
    m_manager->initialise();
}

void PanoramaViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    m_view->setScene(nullptr);
    m_manager->clear();
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
    // Schedule and override users see panoramas without editing them; administrators and the
    // user of a location without users edit them.
    m_manager->setReadOnly(level == Vesk::User::Schedule || level == Vesk::User::Override);
}

void PanoramaViewWidget::onObjectCreated(ObjectCreatedEvent *event)
{
    m_hooks.record("onObjectCreated", event ? HookRecorder::describe(*event) : QString());
}

void PanoramaViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_hooks.record("onProjectsArrayChange", HookRecorder::describeTyped(change));
}

void PanoramaViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_hooks.record("onPanoramaArrayChange", HookRecorder::describeTyped(change));
    m_manager->onPanoramaArrayChange(change);
}

void PanoramaViewWidget::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_hooks.record("onPanoramaContentsArrayChange", HookRecorder::describeTyped(change));
    m_manager->onContentArrayChange(change);
}

void PanoramaViewWidget::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_hooks.record("onMediaClipArrayChange", HookRecorder::describeTyped(change));
}

void PanoramaViewWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onObjectFolderArrayChange", HookRecorder::describe(change));
}

void PanoramaViewWidget::onUiStateChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onUiStateChange", HookRecorder::describe(change));
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state(change.newVersion);
    m_manager->onViewStateChange(state.isValid() ? state.get() : nullptr);
}

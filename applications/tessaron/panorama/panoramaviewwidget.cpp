#include "panorama/panoramaviewwidget.h"

#include "commands/objectcreatedevent.h"
#include "gui_kit/planscene.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"

#include <QToolBar>
#include <QVBoxLayout>

// The commands refuse background images the canvas could not read.
static_assert(Vesk::Panorama::MaximumImageSide == PlanScene::MaximumImageSide,
              "a panorama's largest background image side must match the canvas'");

PanoramaViewWidget::PanoramaViewWidget(QWidget *parent)
    : QWidget(parent)
    , m_toolBar(new QToolBar(this))
{
    m_toolBar->setObjectName(QStringLiteral("PanoramaToolBar"));
    m_toolBar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QWidget(this), 1);
}

PanoramaViewWidget::~PanoramaViewWidget() = default;

QToolBar *PanoramaViewWidget::toolBar() const
{
    return m_toolBar;
}

void PanoramaViewWidget::projectOpened()
{
    m_hooks.record("projectOpened");
}

void PanoramaViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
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
}

void PanoramaViewWidget::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_hooks.record("onPanoramaContentsArrayChange", HookRecorder::describeTyped(change));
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
}

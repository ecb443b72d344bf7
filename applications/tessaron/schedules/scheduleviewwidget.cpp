#include "schedules/scheduleviewwidget.h"

#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "schedules/schedulemodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include <QToolBar>
#include <QVBoxLayout>

ScheduleViewWidget::ScheduleViewWidget(PlaylistArchiveModel *playlists, QWidget *parent)
    : QWidget(parent)
    , m_playlists(playlists)
    , m_model(new ScheduleModel(this))
    , m_toolBar(new QToolBar(this))
{
    m_toolBar->setObjectName(QStringLiteral("ScheduleToolBar"));
    m_toolBar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QWidget(this), 1);
}

ScheduleViewWidget::~ScheduleViewWidget() = default;

QToolBar *ScheduleViewWidget::toolBar() const
{
    return m_toolBar;
}

namespace {

Archive::ObjectPtr<Vesk::ScheduleViewState> scheduleViewState()
{
    if (!Archive::findArray(Vesk::ShowArray::UserInterfaceState, 0))
        return {};
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
}

} // namespace

void ScheduleViewWidget::projectOpened(ProgressReporter &)
{
    m_hooks.record("projectOpened");
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state = scheduleViewState();
    m_model->setLocation(state ? state->locationData() : LocationData());
}

void ScheduleViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    m_model->clear();
}

void ScheduleViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
}

void ScheduleViewWidget::handleObjectCreated(ObjectCreatedEvent *event)
{
    m_hooks.record("handleObjectCreated", event ? HookRecorder::describe(*event) : QString());
}

void ScheduleViewWidget::handleObjectEditRequest(ArchiveObjectEvent *event)
{
    m_hooks.record("handleObjectEditRequest", event ? HookRecorder::describe(*event) : QString());
}

void ScheduleViewWidget::relayMediaCommand(VeskOperations::MediaCommandEvent *event)
{
    m_hooks.record("relayMediaCommand",
                   event ? QStringLiteral("clips ") + HookRecorder::describe(event->mediaClipIds()) : QString());
}

void ScheduleViewWidget::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_hooks.record("onMediaClipArrayChange", HookRecorder::describeTyped(change));
}

void ScheduleViewWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onObjectFolderArrayChange", HookRecorder::describe(change));
}

void ScheduleViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_hooks.record("onPanoramaArrayChange", HookRecorder::describeTyped(change));
}

void ScheduleViewWidget::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
    m_model->onPlaylistArrayChange(change);
}

void ScheduleViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_hooks.record("onProjectsArrayChange", HookRecorder::describeTyped(change));
}

void ScheduleViewWidget::onScheduleViewStateChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onScheduleViewStateChange", HookRecorder::describe(change));
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state(change.newVersion);
    if (state)
        m_model->setLocation(state->locationData());
}

void ScheduleViewWidget::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onOverridePropertiesChange", HookRecorder::describe(change));
}

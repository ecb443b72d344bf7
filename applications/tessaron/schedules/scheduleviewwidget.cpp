#include "schedules/scheduleviewwidget.h"

#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/view/undodialog.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlisteditorwidget.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/schedulegridview.h"
#include "schedules/schedulemodel.h"

#include "archive/archiveobjectevent.h"
#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"
#include "utils/bitvector.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

ScheduleViewWidget::ScheduleViewWidget(PlaylistArchiveModel *playlists, QWidget *parent)
    : QWidget(parent)
    , m_playlists(playlists)
    , m_model(new ScheduleModel(this))
    , m_title(new QLabel(this))
    , m_pages(new QStackedWidget(this))
    , m_columnView(new ScheduleColumnView(7, this))
    , m_columnHeader(new ScheduleColumnHeader(m_columnView))
    , m_gridView(new ScheduleGridView(4, this))
    , m_monthView(new ScheduleMonthView(this))
    , m_toolBar(new QToolBar(this))
    , m_playlistEditor(std::make_unique<PlaylistEditorWidget>())
{
    m_toolBar->setObjectName(QStringLiteral("ScheduleToolBar"));
    m_toolBar->hide();
    m_title->setObjectName(QStringLiteral("ScheduleTitle"));
    m_title->setContentsMargins(8, 4, 8, 4);
    m_pages->addWidget(m_columnHeader);
    m_pages->addWidget(m_gridView);
    m_pages->addWidget(m_monthView);
    const QDate today = QDate::currentDate();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    m_columnView->setDate(monday);
    m_gridView->setDate(monday);
    m_monthView->setDate(today);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_pages, 1);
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

void ScheduleViewWidget::projectOpened(ProgressReporter &progress)
{
    m_hooks.record("projectOpened");
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state = scheduleViewState();
    m_model->setLocation(state ? state->locationData() : LocationData());
    m_open = true;
    m_playlistEditor->projectOpened(progress);
    currentView()->setModel(m_model);
    updateTitle();
}

void ScheduleViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    m_open = false;
    m_playlistEditor->projectClosed();
    for (AbstractScheduleView *view : {static_cast<AbstractScheduleView *>(m_columnView),
                                       static_cast<AbstractScheduleView *>(m_gridView),
                                       static_cast<AbstractScheduleView *>(m_monthView)})
        view->setModel(nullptr);
    m_model->clear();
}

AbstractScheduleView *ScheduleViewWidget::currentView() const
{
    switch (m_mode) {
    case 1:
        return m_gridView;
    case 2:
        return m_monthView;
    default:
        return m_columnView;
    }
}

QString ScheduleViewWidget::title() const
{
    return m_title->text();
}

void ScheduleViewWidget::createSchedule(const QDateTime &start, qint32 durationSeconds, bool newPlaylist)
{
    m_hooks.record("createSchedule", start.toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(durationSeconds)
                                         + (newPlaylist ? QStringLiteral(" new playlist") : QString()));
}

void ScheduleViewWidget::editSchedule(qint32 scheduleId)
{
    m_hooks.record("editSchedule", QString::number(scheduleId));
}

void ScheduleViewWidget::duplicateSchedule(qint32 scheduleId)
{
    m_hooks.record("duplicateSchedule", QString::number(scheduleId));
}

void ScheduleViewWidget::updateTitle()
{
    m_title->setText(currentView()->title());
}

void ScheduleViewWidget::setViewMode(int mode)
{
    if (mode < 0 || mode > 2 || mode == m_mode)
        return;
    const QDate date = currentView()->date();
    currentView()->setModel(nullptr);
    m_mode = mode;
    m_pages->setCurrentIndex(mode);
    currentView()->setDate(date);
    if (m_open)
        currentView()->setModel(m_model);
    updateTitle();
}

void ScheduleViewWidget::showDate(const QDate &date)
{
    currentView()->setDate(date);
    updateTitle();
}

void ScheduleViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
    // Override-only users see the schedules but change none.
    for (AbstractScheduleView *view : {static_cast<AbstractScheduleView *>(m_columnView),
                                       static_cast<AbstractScheduleView *>(m_gridView),
                                       static_cast<AbstractScheduleView *>(m_monthView)})
        view->setReadOnly(level == 2);
}

void ScheduleViewWidget::handleObjectCreated(ObjectCreatedEvent *event)
{
    m_hooks.record("handleObjectCreated", event ? HookRecorder::describe(*event) : QString());
    if (event
        && (event->arrayId() == Vesk::ShowArray::MediaClip || event->arrayId() == Vesk::ShowArray::ObjectFolder))
        m_playlistEditor->handleMediaCommandEvent(*event);
}

void ScheduleViewWidget::handleObjectEditRequest(ArchiveObjectEvent *event)
{
    m_hooks.record("handleObjectEditRequest", event ? HookRecorder::describe(*event) : QString());
    if (!event || event->arrayId() != Vesk::ShowArray::Playlist || !m_open)
        return;
    const auto id = event->objectIds().find_first();
    if (id != bitvector::npos)
        editPlaylist(qint32(id));
}

void ScheduleViewWidget::editPlaylist(qint32 playlistId)
{
    if (!Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId), 0))
        return;
    UndoDialog dialog(window());
    m_playlistEditor->setUndoController(dialog.controller());
    m_playlistEditor->setPlaylist(playlistId);
    dialog.setContentWidget(m_playlistEditor.get());
    dialog.execModal();
    // The dialog hands the editor back; without a controller it must show nothing.
    m_playlistEditor->setUndoController(nullptr);
    m_playlistEditor->setPlaylist(-1);
}

void ScheduleViewWidget::relayMediaCommand(VeskOperations::MediaCommandEvent *event)
{
    m_hooks.record("relayMediaCommand",
                   event ? QStringLiteral("clips ") + HookRecorder::describe(event->mediaClipIds()) : QString());
    m_playlistEditor->relayMediaCommand(event);
}

void ScheduleViewWidget::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_hooks.record("onMediaClipArrayChange", HookRecorder::describeTyped(change));
    m_playlistEditor->onMediaClipArrayChange(untypedChange(change));
}

void ScheduleViewWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onObjectFolderArrayChange", HookRecorder::describe(change));
    m_playlistEditor->onObjectFolderArrayChange(change);
}

void ScheduleViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_hooks.record("onPanoramaArrayChange", HookRecorder::describeTyped(change));
    m_playlistEditor->onPanoramaArrayChange(untypedChange(change));
}

void ScheduleViewWidget::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
    m_model->onPlaylistArrayChange(change);
    m_playlistEditor->onPlaylistArrayChange(untypedChange(change));
}

void ScheduleViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_hooks.record("onProjectsArrayChange", HookRecorder::describeTyped(change));
    m_playlistEditor->onProjectsArrayChange(untypedChange(change));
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

#pragma once

#include "gui_kit/hookrecorder.h"
#include "model/typedarraychange.h"
#include "schedules/abstractscheduleview.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ArchiveObjectEvent;
class MediaClip;
class ObjectCreatedEvent;
class PlaylistArchiveModel;
class PlaylistEditorWidget;
class ProgressReporter;
class QLabel;
class QStackedWidget;
class QToolBar;
class ScheduleColumnHeader;
class ScheduleColumnView;
class ScheduleGridView;
class ScheduleModel;
class ScheduleMonthView;

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

namespace Vesk {
class Panorama;
class Playlist;
class Project;
} // namespace Vesk

namespace VeskOperations {
class MediaCommandEvent;
} // namespace VeskOperations

// The Schedule view of a location's main windows, over the shared playlist list: the three
// calendar views over one schedule model, the shown one attached, and the playlist editor, which
// it opens in an editor dialog for an edit request of a playlist and keeps in step with the
// location while it is not shown. The schedule dialog, the header bar's navigation and the
// playlist panel are still to come: their hooks only record their calls (calls()). GUI thread
// only.
class ScheduleViewWidget : public QWidget, public ScheduleViewHost
{
    Q_OBJECT

public:
    explicit ScheduleViewWidget(PlaylistArchiveModel *playlists, QWidget *parent = nullptr);
    ~ScheduleViewWidget() override;

    PlaylistArchiveModel *playlistModel() const { return m_playlists; }
    // Schedule-array changes go straight to it, not through the view.
    ScheduleModel *model() const { return m_model; }
    // The header bar the main window shows above the page; null once whoever took it deleted it.
    QToolBar *toolBar() const;

    void projectOpened(ProgressReporter &progress);
    void projectClosed();
    void setAccessLevel(int level);
    void handleObjectCreated(ObjectCreatedEvent *event);
    // Opens the editor of a playlist (array 5) or a schedule (array 6).
    void handleObjectEditRequest(ArchiveObjectEvent *event);
    void relayMediaCommand(VeskOperations::MediaCommandEvent *event);
    void onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change);
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change);
    // Only for the schedule view state, object 2 of the view-state array.
    void onScheduleViewStateChange(const Archive::ObjectChangeSignal &change);
    // Only for the override properties, object 2 of the misc array.
    void onOverridePropertiesChange(const Archive::ObjectChangeSignal &change);

    // 0 seven days, 1 four weeks, 2 the month.
    int viewMode() const { return m_mode; }
    AbstractScheduleView *currentView() const;
    ScheduleColumnView *columnView() const { return m_columnView; }
    QString title() const;

    // Edits the stored playlist in an editor dialog; its edits reach the location as one step
    // when the dialog is saved or applied.
    void editPlaylist(qint32 playlistId);
    PlaylistEditorWidget *playlistEditor() const { return m_playlistEditor.get(); }

    void createSchedule(const QDateTime &start, qint32 durationSeconds, bool newPlaylist) override;
    void editSchedule(qint32 scheduleId) override;
    void duplicateSchedule(qint32 scheduleId) override;
    void updateTitle() override;
    void setViewMode(int mode) override;
    void showDate(const QDate &date) override;

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

private:
    PlaylistArchiveModel *m_playlists;
    ScheduleModel *m_model;
    QLabel *m_title;
    QStackedWidget *m_pages;
    ScheduleColumnView *m_columnView;
    ScheduleColumnHeader *m_columnHeader;
    ScheduleGridView *m_gridView;
    ScheduleMonthView *m_monthView;
    int m_mode = 0;
    bool m_open = false;
    QPointer<QToolBar> m_toolBar;
    // Lives outside the dialogs that show it, which hand it back when they close.
    std::unique_ptr<PlaylistEditorWidget> m_playlistEditor;
    HookRecorder m_hooks{"Schedule"};
};

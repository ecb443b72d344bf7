#pragma once

#include "gui_kit/hookrecorder.h"
#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"
#include "schedules/abstractscheduleview.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ArchiveObjectEvent;
class MediaClip;
class ObjectCreatedEvent;
class PlaylistArchiveModel;
class PlaylistEditorWidget;
class PlaylistSortModel;
class PlaylistViewWidget;
class ProgressReporter;
class QCalendarWidget;
class QStackedWidget;
class QToolBar;
class QToolButton;
class ScheduleColumnHeader;
class ScheduleColumnView;
class ScheduleGridView;
class ScheduleItemEditor;
class ScheduleModel;
class ScheduleMonthView;
class SegmentedControl;
class UndoDialog;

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

// The Schedule view of a location's main windows.
//
// It owns the schedule model of the shown range, the three calendar views over it (seven days,
// four weeks, the month; only the shown one is attached), the navigation bar above them (arrows,
// "Today", the range title that opens a date picker, the view modes), the tool bar the main
// window shows for it, and the sorted playlist list over the shared playlist model. It is the
// one place where schedule dialogs run: the views call back through ScheduleViewHost, and edit
// requests of the issues list come through handleObjectEditRequest. Every dialog shows the one
// ScheduleItemEditor, lent to a modal UndoDialog and taken back when it ends; a language change
// replaces it. A new schedule in a full location shows the capacity box and opens no dialog.
// Beside the calendar sits the "Playlists" panel, whose list owns the playlist editor of the tab.
//
// "<<" and ">>" step a page, "<" and ">" a day; the month view disables the day steps. A new view
// mode shows the first date the old one showed. Every change of the shown first date ends in
// updateTitle, which also keeps "Today" selected exactly while the view shows today, so that the
// arrow segments work as push buttons. The main window drives the rest: the location's hooks,
// the access level (Override users browse only, under the caption "Schedule - Read Only") and
// the change lists it forwards. Each hook is also recorded (calls(), HookRecorder) so that
// the order in which the main window calls the views can be tested. GUI thread only.
class ScheduleViewWidget : public TranslatableWidget<QWidget, Ui::NoForm>, public ScheduleViewHost
{
    Q_OBJECT

public:
    // Segments of the navigation control.
    enum Navigation { PageBack = 0, DayBack = 1, Today = 2, DayForward = 3, PageForward = 4 };

    explicit ScheduleViewWidget(PlaylistArchiveModel *playlists, QWidget *parent = nullptr);
    ~ScheduleViewWidget() override;

    PlaylistArchiveModel *playlistModel() const { return m_playlists; }
    PlaylistSortModel *playlistSortModel() const { return m_playlistSort; }
    // Schedule-array changes go straight to it, not through the view.
    ScheduleModel *model() const { return m_model; }
    // The header bar the main window shows above the page; null once whoever took it deleted it.
    QToolBar *toolBar() const;

    void projectOpened(ProgressReporter &progress);
    void projectClosed();
    void setAccessLevel(int level);
    bool isReadOnly() const { return m_readOnly; }
    void handleObjectCreated(ObjectCreatedEvent *event);
    // Opens the editor of a playlist (array 5) or a schedule (array 6) that exists.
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
    ScheduleGridView *gridView() const { return m_gridView; }
    ScheduleMonthView *monthView() const { return m_monthView; }
    QStackedWidget *pages() const { return m_pages; }
    SegmentedControl *navigationControl() const { return m_navigation; }
    SegmentedControl *modeControl() const { return m_modes; }
    QToolButton *titleButton() const { return m_titleButton; }
    QCalendarWidget *calendar() const { return m_calendar.get(); }
    // The caption in the tool bar.
    QLabel *titleLabel() const { return m_titleLabel; }
    // The range title shown above the calendar.
    QString title() const;

    // Acts on the current view as the navigation segment index does.
    void navigate(int index);
    // Opens the date picker below the title.
    void showCalendar();

    PlaylistViewWidget *playlistList() const { return m_playlistList; }
    // The playlist list's editor; a language change replaces it.
    PlaylistEditorWidget *playlistEditor() const;
    // The schedule dialog's content; a language change replaces it.
    ScheduleItemEditor *itemEditor() const { return m_itemEditor.get(); }

    void createSchedule(const QDateTime &start, qint32 durationSeconds, bool newPlaylist) override;
    void editSchedule(qint32 scheduleId) override;
    void duplicateSchedule(qint32 scheduleId) override;
    void updateTitle() override;
    void setViewMode(int mode) override;
    void showDate(const QDate &date) override;

    // Sets every text the widget makes; runs on each language change.
    void retranslate() override;

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

private:
    void onCalendarSelectionChanged();
    // The shape every schedule dialog shares; prepare loads the dialog's schedule and says
    // whether the dialog may open.
    void runScheduleDialog(const std::function<bool(UndoDialog &)> &prepare);
    void replaceItemEditor();
    std::array<AbstractScheduleView *, 3> views() const;

    PlaylistArchiveModel *m_playlists;
    PlaylistSortModel *m_playlistSort;
    ScheduleModel *m_model;
    QStackedWidget *m_pages;
    ScheduleColumnView *m_columnView;
    ScheduleColumnHeader *m_columnHeader;
    ScheduleGridView *m_gridView;
    ScheduleMonthView *m_monthView;
    AbstractScheduleView *m_currentView;
    SegmentedControl *m_modes;
    SegmentedControl *m_navigation;
    QToolButton *m_titleButton;
    // Shown in a popover, never in a parent of its own.
    std::unique_ptr<QCalendarWidget> m_calendar;
    QPointer<QToolBar> m_toolBar;
    // Lives in the tool bar, which a window may delete before this view.
    QPointer<QLabel> m_titleLabel;
    PlaylistViewWidget *m_playlistList;
    // Lives outside the dialogs that show it, which hand it back when they close.
    std::unique_ptr<ScheduleItemEditor> m_itemEditor;
    int m_mode = 0;
    bool m_readOnly = false;
    // Set while a dialog holds the item editor; a replacement then waits for its end.
    bool m_dialogOpen = false;
    bool m_editorStale = false;
    HookRecorder m_hooks{"Schedule"};
};

/*
 * Builds the schedule page, a playlist list beside a calendar with three interchangeable views,
 * and routes the location's events to its parts. The views share one ScheduleModel, and just the
 * shown one is attached to it; setViewMode moves date and model from one view to the next.
 * Creating, duplicating and editing all go through runScheduleDialog, which lends the one item
 * editor to a modal dialog and takes it back. Array changes are passed on to the model, the sort
 * model and the two editors. projectOpened has to run before the calendar can show a location's
 * schedules.
 */
#include "schedules/scheduleviewwidget.h"

#include "commands/dialogundocontroller.h"
#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/view/undodialog.h"
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/popover.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/theme.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "panorama/showdatabaseopen.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistsortmodel.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/schedulegridview.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/schedulemodel.h"

#include "archive/archiveobjectevent.h"
#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"
#include "files/progressreporter.h"
#include "utils/bitvector.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLocale>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null while the location's state array or the object itself is absent, so callers have to test
// the result.
Archive::ObjectPtr<Vesk::ScheduleViewState> scheduleViewState()
{
    if (!Archive::findArray(Vesk::ShowArray::UserInterfaceState, 0))
        return {};
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
}

// The array is looked for before the object, so that an id can be asked about with no location
// open.
bool storedObjectExists(Archive::ArrayId array, Archive::ObjectId id)
{
    return id != Archive::NoObject && Archive::findArray(array, 0) && Archive::findObject(array, id, 0);
}

} // namespace

ScheduleViewWidget::ScheduleViewWidget(PlaylistArchiveModel *playlists, QWidget *parent)
    : TranslatableWidget<QWidget, Ui::NoForm>(parent)
    , m_playlists(playlists)
    , m_playlistSort(new PlaylistSortModel(this))
    , m_model(new ScheduleModel(this))
    , m_pages(new QStackedWidget(this))
    , m_columnView(new ScheduleColumnView(7, this))
    , m_columnHeader(new ScheduleColumnHeader(m_columnView, this))
    , m_gridView(new ScheduleGridView(4, this, this))
    , m_monthView(new ScheduleMonthView(this, this))
    , m_currentView(m_columnView)
    , m_modes(new SegmentedControl(this))
    , m_navigation(new SegmentedControl(this))
    , m_titleButton(new QToolButton(this))
    , m_calendar(std::make_unique<QCalendarWidget>())
    , m_toolBar(new QToolBar(this))
    , m_titleLabel(new ActionGroupLabel(QString(), m_toolBar))
    , m_playlistList(new PlaylistViewWidget(m_playlistSort, this))
{
    m_playlistSort->setSourceModel(playlists);
    m_playlistSort->setDynamicSortFilter(true);
    m_playlistSort->sort(0, Qt::AscendingOrder);
    m_playlistList->setObjectName(QStringLiteral("playlistList"));

    m_pages->setObjectName(QStringLiteral("scheduleViews"));
    // Pages, mode segments and views() share one order: column, grid, month. setViewMode uses the
    // mode as an index into each of them, so a new view has to take the same place in all three.
    m_pages->addWidget(m_columnHeader);
    m_pages->addWidget(m_gridView);
    m_pages->addWidget(m_monthView);

    m_modes->setObjectName(QStringLiteral("modeControl"));
    for (int segment = 0; segment < 3; ++segment)
        m_modes->addSegment(QString(), segment);
    m_modes->setCurrentIndex(0);
    m_navigation->setObjectName(QStringLiteral("navigationControl"));
    m_navigation->setPushSegments(true);
    // navigate gets the index of the pressed segment, so this order must match PageBack, DayBack,
    // Today, DayForward and PageForward. The empty one in the middle gets its text in retranslate.
    for (const char *text : {"<<", "<", "", ">", ">>"})
        m_navigation->addSegment(QString::fromLatin1(text));

    m_titleButton->setObjectName(QStringLiteral("titleButton"));
    m_titleButton->setAutoRaise(true);
    m_titleButton->setFont(fontLarge);
    m_calendar->setObjectName(QStringLiteral("scheduleCalendar"));
    m_calendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Its own typed dates read sections of their own and land on other days without a word.
    m_calendar->setDateEditEnabled(false);

    m_toolBar->setObjectName(QStringLiteral("ScheduleToolBar"));
    m_toolBar->hide();
    m_titleLabel->setObjectName(QStringLiteral("scheduleTitleLabel"));
    m_toolBar->addWidget(m_titleLabel);
    m_toolBar->addAction(m_columnView->zoomInAction());
    m_toolBar->addAction(m_columnView->zoomOutAction());
    m_toolBar->addAction(m_columnView->zoomToFitAction());

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setForegroundRole(QPalette::Button);
    separator->setLineWidth(2);
    int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // A style that sets its spacing by the kinds of neighbouring widgets reports a negative value
    // here.
    if (spacing < 0)
        spacing = 6;
    auto *topBar = new QHBoxLayout;
    topBar->addSpacing(spacing);
    topBar->addWidget(m_navigation);
    topBar->addWidget(m_titleButton, 1, Qt::AlignCenter);
    topBar->addWidget(m_modes);
    topBar->addSpacing(spacing);
    auto *calendarColumn = new QVBoxLayout;
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    calendarColumn->addLayout(topBar);
    calendarColumn->addWidget(m_pages);
    auto *playlistColumn = new QVBoxLayout;
    playlistColumn->setContentsMargins(0, 0, 0, 0);
    playlistColumn->addWidget(m_playlistList);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(playlistColumn);
    layout->addWidget(separator);
    // The stretch of 1 gives spare width to the calendar and leaves the playlist column at its own
    // size.
    layout->addLayout(calendarColumn, 1);

    connect(m_titleButton, &QToolButton::clicked, this, &ScheduleViewWidget::showCalendar);
    connect(m_calendar.get(), &QCalendarWidget::selectionChanged, this,
            &ScheduleViewWidget::onCalendarSelectionChanged);
    // Return (or a double click) on a day picks it and closes the picker.
    connect(m_calendar.get(), &QCalendarWidget::activated, this, [this] { Popover::closePopoversUpTo(m_calendar.get()); });
    // Connected after the segments are set up, so that choosing the first mode above does not run
    // setViewMode on a half-built page.
    connect(m_navigation, &SegmentedControl::currentIndexChanged, this, &ScheduleViewWidget::navigate);
    connect(m_modes, &SegmentedControl::currentIndexChanged, this, &ScheduleViewWidget::setViewMode);

    // The shown view stays attached, with or without a location, so that the title always
    // follows its date.
    m_currentView->setDate(QDate::currentDate());
    m_currentView->setModel(m_model);
    {
        const QSignalBlocker blocker(this);
        // Besides setting the texts, this makes the item editor, through replaceItemEditor.
        retranslate();
    }
}

ScheduleViewWidget::~ScheduleViewWidget()
{
    // Model and views are deleted later as children of this widget. Detached here, no view can
    // reach for a model that has already gone.
    for (AbstractScheduleView *view : views())
        view->setModel(nullptr);
}

PlaylistEditorWidget *ScheduleViewWidget::playlistEditor() const
{
    return m_playlistList->view()->editor();
}

std::array<AbstractScheduleView *, 3> ScheduleViewWidget::views() const
{
    return {m_columnView, m_gridView, m_monthView};
}

QToolBar *ScheduleViewWidget::toolBar() const
{
    return m_toolBar;
}

AbstractScheduleView *ScheduleViewWidget::currentView() const
{
    return m_currentView;
}

QString ScheduleViewWidget::title() const
{
    return m_titleButton->text();
}

// Sets the texts that depend on the language or on the access level, so setAccessLevel calls it
// too. It ends by replacing the item editor, and pointers to the old editor must not be kept
// across a call.
void ScheduleViewWidget::retranslate()
{
    m_navigation->setSegmentText(Today, tr("Today"));
    m_calendar->setAccessibleName(tr("Choose a date"));
    // The day grid inside the calendar is a widget of its own that takes the focus, so it needs
    // the name as well.
    if (auto *days = m_calendar->findChild<QAbstractItemView *>())
        days->setAccessibleName(m_calendar->accessibleName());
    m_modes->setAccessibleName(tr("Calendar view"));
    m_navigation->setAccessibleName(tr("Calendar navigation"));
    m_navigation->setSegmentToolTip(PageBack, tr("Back a page"));
    m_navigation->setSegmentToolTip(DayBack, tr("Back a day"));
    m_navigation->setSegmentToolTip(DayForward, tr("Forward a day"));
    m_navigation->setSegmentToolTip(PageForward, tr("Forward a page"));
    m_modes->setSegmentText(0, tr("7-day"));
    m_modes->setSegmentText(1, tr("4-week"));
    m_modes->setSegmentText(2, tr("Month"));
    m_titleButton->setText(m_currentView->title());
    // The date picker names its days and months in the locale the language brought.
    m_calendar->setLocale(QLocale());
    if (m_titleLabel)
        m_titleLabel->setText(m_readOnly ? tr("Schedule - Read Only") : tr("Schedule"));
    m_currentView->update();
    replaceItemEditor();
}

// The editor's texts are made once: a new language needs a new editor. One shown in a dialog
// retranslates itself and is replaced when the dialog ends.
void ScheduleViewWidget::replaceItemEditor()
{
    if (m_dialogOpen) {
        // runScheduleDialog looks at this flag once the dialog has ended.
        m_editorStale = true;
        return;
    }
    m_editorStale = false;
    auto editor = std::make_unique<ScheduleItemEditor>(m_playlistSort);
    editor->setObjectName(QStringLiteral("scheduleItemEditor"));
    // A new editor knows nothing of what the old one was told, so the access level and the open
    // location are handed to it again.
    editor->setReadOnly(m_readOnly);
    if (showDatabaseOpen()) {
        // The call needs a reporter, and there is none to pass on here.
        ProgressReporter nowhere;
        editor->projectOpened(nowhere);
    }
    // The old editor is deleted only now, when the new one is ready; an exception on the way
    // leaves the old one in place.
    m_itemEditor = std::move(editor);
}

// Location hooks.

void ScheduleViewWidget::projectOpened(ProgressReporter &progress)
{
    m_hooks.record("projectOpened");
    playlistEditor()->projectOpened(progress);
    m_itemEditor->projectOpened(progress);
    // The table made for the range set while no location was open is empty, and setting the
    // same range again keeps it.
    m_model->clear();
    m_currentView->setModel(m_model);
    // A location opens on today's date, whatever date was shown before.
    m_currentView->setDate(QDate::currentDate());
    if (const Archive::ObjectPtr<Vesk::ScheduleViewState> state = scheduleViewState()) {
        // Moves the clock and makes the items of astronomical schedules again. Without a stored
        // view state the clock keeps its position.
        m_model->setLocation(state->locationData());
        m_playlistSort->projectOpened();
    }
}

void ScheduleViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    playlistEditor()->projectClosed();
    m_itemEditor->projectClosed();
    // The view stays attached to the emptied model. clear() also drops the range, so the next
    // location does not inherit it.
    m_model->clear();
}

void ScheduleViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
    // Override users see the schedules but change none; they still navigate.
    m_readOnly = level == Vesk::User::Override;
    for (AbstractScheduleView *view : views())
        view->setReadOnly(m_readOnly);
    // This reaches an editor now shown in a dialog, which retranslate cannot replace yet. Outside
    // a dialog retranslate makes a new editor, which takes m_readOnly over.
    m_itemEditor->setReadOnly(m_readOnly);
    m_playlistList->setReadOnly(m_readOnly);
    // Has to follow the change of m_readOnly, because the title label's text depends on it.
    retranslate();
}

// Navigation.

void ScheduleViewWidget::navigate(int index)
{
    switch (index) {
    case PageBack:
    case PageForward:
        // The comparison gives the direction: true steps forward, false back.
        m_currentView->stepPage(index == PageForward);
        break;
    case DayBack:
    case DayForward:
        m_currentView->stepDay(index == DayForward);
        break;
    case Today:
        m_currentView->setDate(QDate::currentDate());
        break;
    // An index of no segment, such as -1, moves nothing.
    default:
        return;
    }
    // The view reports date changes only while attached; the segments must be push buttons
    // either way.
    updateTitle();
}

// Brings the title and the Today segment in line with the shown view. It has to follow each change
// of date or view made here.
void ScheduleViewWidget::updateTitle()
{
    // Setting the segment would otherwise emit currentIndexChanged and run navigate, which ends by
    // calling this method again.
    const QSignalBlocker blocker(m_navigation);
    const QDate today = QDate::currentDate();
    bool showsToday = false;
    if (m_currentView == m_monthView) {
        // The month view's date() can lie in the month before, so the month it names is compared
        // instead, by year as well.
        const QDate month = m_monthView->monthDate();
        showsToday = month.year() == today.year() && month.month() == today.month();
    } else {
        // date() itself has to be today; a page that merely includes today does not count.
        showsToday = m_currentView->date() == today;
    }
    // An index of -1 leaves no segment chosen.
    m_navigation->setCurrentIndex(showsToday ? int(Today) : -1);
    m_titleButton->setText(m_currentView->title());
}

void ScheduleViewWidget::setViewMode(int mode)
{
    // Also guards the index into views() below.
    if (mode < 0 || mode > 2)
        return;
    // Choosing the shown mode again keeps the date: the month view would read its own first
    // date as the month before.
    if (mode != m_mode) {
        // The month view begins in the month before; the day the user chose its month by is
        // the one to go on from.
        const QDate date = m_currentView == m_monthView ? m_monthView->chosenDate() : m_currentView->date();
        // The old view lets go of the model before the next one takes it, so that two views never
        // lay out the same items.
        m_currentView->setModel(nullptr);
        m_mode = mode;
        m_currentView = views()[std::size_t(mode)];
        // The zoom actions belong to the column view and act on nothing in the other two.
        for (QAction *zoom :
             {m_columnView->zoomInAction(), m_columnView->zoomOutAction(), m_columnView->zoomToFitAction()})
            zoom->setVisible(mode == 0);
        // The month view moves by whole months, so its day steps are switched off.
        m_navigation->setSegmentEnabled(DayBack, mode != 2);
        m_navigation->setSegmentEnabled(DayForward, mode != 2);
        // The date comes before the model, so the view already stands on the right days when it is
        // attached.
        m_currentView->setDate(date);
        m_currentView->setModel(m_model);
        m_pages->setCurrentIndex(mode);
    }
    // Differs when the mode was set from code and not by a click. The signal is blocked because it
    // would call this method again.
    if (m_modes->currentIndex() != mode) {
        const QSignalBlocker blocker(m_modes);
        m_modes->setCurrentIndex(mode);
    }
    updateTitle();
}

void ScheduleViewWidget::showDate(const QDate &date)
{
    m_currentView->setDate(date);
    updateTitle();
}

void ScheduleViewWidget::showCalendar()
{
    {
        // Opening the picker must not move the view, which a change of selection would do through
        // onCalendarSelectionChanged.
        const QSignalBlocker blocker(m_calendar.get());
        // The month view's grid starts in the month before; the picker opens on the month named.
        m_calendar->setSelectedDate(m_currentView == m_monthView ? m_monthView->monthDate() : m_currentView->date());
    }
    // The popover lives until the user dismisses it; every pick moves the view meanwhile.
    Popover::showPopover(m_calendar.get(), this, m_titleButton->geometry(), Qt::BottomEdge, false);
}

void ScheduleViewWidget::onCalendarSelectionChanged()
{
    showDate(m_calendar->selectedDate());
}

// Dialogs.

void ScheduleViewWidget::runScheduleDialog(const std::function<bool(UndoDialog &)> &prepare)
{
    // One dialog at a time holds the editor; between locations there is nothing to edit.
    if (m_dialogOpen || !showDatabaseOpen())
        return;
    {
        // The inner block ends the dialog and takes the editor back before m_editorStale is read
        // below.
        UndoDialog dialog(this);
        // Set before the editor is lent out: while it is true, replaceItemEditor deletes nothing,
        // and the pointer held by takeBack stays good.
        m_dialogOpen = true;
        // However the dialog ends, even by an exception, the editor comes back before the dialog
        // goes: a dialog that never ran still holds it, and would delete it.
        struct TakeBack
        {
            ScheduleItemEditor *editor;
            UndoDialog *dialog;
            bool &open;
            ~TakeBack()
            {
                // The controller goes with the dialog, so the editor has to let go of it first.
                editor->setUndoController(nullptr);
                // m_itemEditor owns the editor. Left as the dialog's child it would be deleted by
                // the dialog as well.
                if (editor->parentWidget() == dialog)
                    editor->setParent(nullptr);
                open = false;
            }
        } takeBack{m_itemEditor.get(), &dialog, m_dialogOpen};
        takeBack.editor->attachToDialog(&dialog);
        dialog.setContentWidget(takeBack.editor);
        // prepare loads the editor and returns false to call the dialog off; takeBack cleans up in
        // that case too.
        if (prepare(dialog))
            dialog.execModal();
    }
    // A change of language or access level during the dialog asked for a new editor; with
    // m_dialogOpen false again it can be made.
    if (m_editorStale)
        replaceItemEditor();
}

void ScheduleViewWidget::createSchedule(const QDateTime &start, qint32 durationSeconds, bool newPlaylist)
{
    // Recorded before the access test, so a refused call shows up in the list as well.
    m_hooks.record("createSchedule", start.toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(durationSeconds)
                                         + (newPlaylist ? QStringLiteral(" new playlist") : QString()));
    if (m_readOnly)
        return;
    // The capacity test shows its message and no dialog opens.
    runScheduleDialog([&](UndoDialog &dialog) {
        if (!dialog.controller()->newSchedule(start, durationSeconds, newPlaylist))
            return false;
        // The new schedule exists just in the dialog's controller so far, so the editor is pointed
        // at NewObject and not at a stored id.
        m_itemEditor->setSchedule(int(DialogUndoController::NewObject));
        return true;
    });
}

void ScheduleViewWidget::duplicateSchedule(qint32 scheduleId)
{
    m_hooks.record("duplicateSchedule", QString::number(scheduleId));
    // The sign is tested before the id is converted, as in editSchedule.
    if (m_readOnly || scheduleId < 0 || !storedObjectExists(Vesk::ShowArray::Schedule, Archive::ObjectId(scheduleId)))
        return;
    runScheduleDialog([&](UndoDialog &dialog) {
        if (!dialog.controller()->duplicateSchedule(Archive::ObjectId(scheduleId)))
            return false;
        // The editor shows the copy made by the controller; the schedule it was copied from is not
        // loaded.
        m_itemEditor->setSchedule(int(DialogUndoController::NewObject));
        return true;
    });
}

void ScheduleViewWidget::editSchedule(qint32 scheduleId)
{
    m_hooks.record("editSchedule", QString::number(scheduleId));
    // The dialog loads its copy from the stored schedule.
    if (scheduleId < 0 || !storedObjectExists(Vesk::ShowArray::Schedule, Archive::ObjectId(scheduleId)))
        return;
    runScheduleDialog([&](UndoDialog &) {
        m_itemEditor->setSchedule(scheduleId);
        return true;
    });
}

// Events and changes of the location.

void ScheduleViewWidget::handleObjectCreated(ObjectCreatedEvent *event)
{
    // A null event is still recorded, with empty text, before it is dropped.
    m_hooks.record("handleObjectCreated", event ? HookRecorder::describe(*event) : QString());
    if (!event)
        return;
    m_playlistList->handleObjectCreated(event);
    m_itemEditor->handleObjectCreated(event);
}

void ScheduleViewWidget::handleObjectEditRequest(ArchiveObjectEvent *event)
{
    m_hooks.record("handleObjectEditRequest", event ? HookRecorder::describe(*event) : QString());
    if (!event)
        return;
    // The dialog edits a copy of the stored object: a request naming none opens nothing.
    const Archive::ObjectId id = event->singleObjectId();
    if (!storedObjectExists(Archive::ArrayId(event->arrayId()), id))
        return;
    // Requests for objects of other arrays end here without effect.
    if (event->arrayId() == Vesk::ShowArray::Schedule)
        editSchedule(qint32(id));
    else if (event->arrayId() == Vesk::ShowArray::Playlist)
        m_playlistList->view()->editPlaylist(int(id));
}

void ScheduleViewWidget::relayMediaCommand(VeskOperations::MediaCommandEvent *event)
{
    m_hooks.record("relayMediaCommand",
                   event ? QStringLiteral("clips ") + HookRecorder::describe(event->mediaClipIds()) : QString());
    m_itemEditor->relayMediaCommand(event);
    playlistEditor()->relayMediaCommand(event);
}

void ScheduleViewWidget::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_hooks.record("onMediaClipArrayChange", HookRecorder::describeTyped(change));
    m_itemEditor->onMediaClipArrayChange(change);
    // The playlist editor takes the untyped form of a change, the item editor the typed one.
    playlistEditor()->onMediaClipArrayChange(untypedChange(change));
}

void ScheduleViewWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onObjectFolderArrayChange", HookRecorder::describe(change));
    m_itemEditor->onObjectFolderArrayChange(change);
    playlistEditor()->onObjectFolderArrayChange(change);
}

void ScheduleViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_hooks.record("onPanoramaArrayChange", HookRecorder::describeTyped(change));
    m_itemEditor->onPanoramaArrayChange(change);
    playlistEditor()->onPanoramaArrayChange(untypedChange(change));
}

void ScheduleViewWidget::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
    // The model goes first, so that cached lengths and calendar items already match the changed
    // playlists when the editors hear of them.
    m_model->onPlaylistArrayChange(change);
    m_itemEditor->onPlaylistArrayChange(change);
    playlistEditor()->onPlaylistArrayChange(untypedChange(change));
}

void ScheduleViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_hooks.record("onProjectsArrayChange", HookRecorder::describeTyped(change));
    playlistEditor()->onProjectsArrayChange(untypedChange(change));
    m_itemEditor->onProjectsArrayChange(change);
}

void ScheduleViewWidget::onScheduleViewStateChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onScheduleViewStateChange", HookRecorder::describe(change));
    // The signal serves just as a prompt: the state is read afresh from the database, and if there
    // is none the location stays as it was.
    if (const Archive::ObjectPtr<Vesk::ScheduleViewState> state = scheduleViewState())
        m_model->setLocation(state->locationData());
}

void ScheduleViewWidget::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onOverridePropertiesChange", HookRecorder::describe(change));
    // Concerns the order of the playlist list alone; the calendar's items stay as they are.
    m_playlistSort->onOverridePropertiesChange(change);
}

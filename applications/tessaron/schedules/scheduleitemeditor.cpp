#include "schedules/scheduleitemeditor.h"

#include "schedules/scheduleeditwidget.h"

#include "commands/dialogundocontroller.h"
#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/propertyaccess.h"
#include "commands/setpropertydialogcommand.h"
#include "commands/view/undodialog.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/taborder.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistpickerwidget.h"
#include "playlists/playlistsortmodel.h"
#include "utils/messageprompt.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>

namespace {

constexpr int NoPlaylist = -1;
constexpr int NewPlaylist = -8;

} // namespace

ScheduleItemEditor::ScheduleItemEditor(PlaylistSortModel *playlists, QWidget *parent)
    : QWidget(parent), m_picker(new PlaylistPickerWidget(playlists)), m_playlistEditor(new PlaylistEditorWidget),
      m_editWidget(new ScheduleEditWidget), m_pages(new QStackedWidget(this))
{
    m_title = new OrvikTabTitle(QString(), this);
    retranslate();
    m_playlistEditor->setMinimumHeight(int(dpiScaled(350)));
    m_pages->addWidget(m_picker);
    m_pages->addWidget(m_playlistEditor);

    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    m_editWidget->setContentsMargins(spacing, spacing, 0, 0);
    auto *scrollArea = new QScrollArea(this);
    // Tab goes to the form's fields, and the area follows them.
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(m_editWidget);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setForegroundRole(QPalette::Button);
    separator->setLineWidth(style()->pixelMetric(QStyle::PM_SplitterWidth));

    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title, 0, 0, 1, 1);
    layout->addWidget(scrollArea, 1, 0, 1, 1);
    layout->addWidget(separator, 0, 1, 2, 1);
    layout->addWidget(m_pages, 0, 2, 2, 1);
    // The form never scrolls sideways: its column is as wide as the form and a vertical bar, and
    // grows with it (another recurrence page, a language, a refusal's line) rather than letting
    // the form run on under the page beside it.
    fitFormColumn();
    m_editWidget->installEventFilter(this);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);

    // The form on the left comes first, as it shows.
    setTabOrderOf(this, {m_editWidget, m_pages});

    connect(m_picker, &PlaylistPickerWidget::newButtonClicked, this, &ScheduleItemEditor::onNewPlaylist);
    connect(m_picker, &PlaylistPickerWidget::editButtonClicked, this, &ScheduleItemEditor::onEditPlaylist);
    connect(m_picker, &PlaylistPickerWidget::duplicateButtonClicked, this, &ScheduleItemEditor::onDuplicatePlaylist);
    connect(m_picker, &PlaylistPickerWidget::playlistChanged, this, &ScheduleItemEditor::onPlaylistChosen);
}

ScheduleItemEditor::~ScheduleItemEditor() = default;

void ScheduleItemEditor::attachToDialog(UndoDialog *dialog)
{
    m_dialog = dialog;
    setUndoController(dialog->controller());
    auto *back = new QPushButton(dialog);
    back->setObjectName(QStringLiteral("backButton"));
    back->setEnabled(m_pages->currentIndex() != PickerPage);
    connect(back, &QPushButton::clicked, dialog, [this] { goBack(); });
    connect(m_pages, &QStackedWidget::currentChanged, back,
            [back](int index) { back->setEnabled(index != PickerPage); });
    dialog->addButtonRowWidget(back);
    m_backButton = back;
    // Save and Apply take what is being typed, so they are offered as soon as typing starts.
    connect(m_editWidget, &ScheduleEditWidget::typingStarted, dialog, &UndoDialog::offerSaveForTyping);
    dialog->setTypedTextTaker([this] { return m_editWidget->takeTypedText(); });
    retranslate();
}

void ScheduleItemEditor::retranslate()
{
    setWindowTitle(tr("Schedule Item Editor"));
    m_title->setText(tr("Schedule"));
    if (m_backButton)
        m_backButton->setText(tr("< Back"));
}

void ScheduleItemEditor::fitFormColumn()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + m_editWidget->sizeHint().width() + 3;
    if (grid->columnMinimumWidth(0) != width)
        grid->setColumnMinimumWidth(0, width);
}

bool ScheduleItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editWidget && event->type() == QEvent::LayoutRequest)
        fitFormColumn();
    return QWidget::eventFilter(watched, event);
}

void ScheduleItemEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QPushButton *ScheduleItemEditor::backButton() const
{
    return m_backButton;
}

void ScheduleItemEditor::setUndoController(DialogUndoController *controller)
{
    disconnect(m_scheduleConnection);
    disconnect(m_playlistConnection);
    m_controller = controller;
    m_editWidget->setUndoController(controller);
    m_playlistEditor->setUndoController(controller);
    if (controller) {
        // Undo and redo of a playlist choice move the picker with them.
        m_scheduleConnection = connect(controller, &DialogUndoController::scheduleChanged, this, [this] {
            if (m_picker->playlist() != schedulePlaylist())
                m_picker->setPlaylist(schedulePlaylist());
        });
        m_playlistConnection = connect(controller, &DialogUndoController::playlistChanged, this,
                                       &ScheduleItemEditor::showWorkingPlaylist);
    } else {
        // Without a dialog the editor would edit a stored playlist directly; it shows none.
        m_playlistEditor->setPlaylist(NoPlaylist);
        m_dialog.clear();
    }
    showWorkingPlaylist();
}

void ScheduleItemEditor::showWorkingPlaylist()
{
    const Archive::ConstObjectPtr<Vesk::Playlist> working =
        m_controller ? m_controller->playlist() : Archive::ConstObjectPtr<Vesk::Playlist>();
    const Archive::ObjectId id = m_controller ? m_controller->editedPlaylistId() : Archive::NoObject;
    m_picker->setWorkingPlaylist(working, quint32(id));
}

void ScheduleItemEditor::setSchedule(int scheduleId)
{
    m_scheduleId = scheduleId;
    m_editWidget->setScheduleId(scheduleId);
    unsigned int playlist = PlaylistPickerWidget::NoPlaylist;
    if (scheduleId == ScheduleEditWidget::NewSchedule) {
        playlist = schedulePlaylist();
    } else if (scheduleId != ScheduleEditWidget::NoSchedule) {
        const Archive::ConstObjectPtr<Vesk::Schedule> stored =
            Archive::findObject(Vesk::ShowArray::Schedule, Archive::ObjectId(scheduleId), 0);
        if (stored)
            playlist = stored->playlistId();
    }
    m_pages->setCurrentIndex(PickerPage);
    showWorkingPlaylist();
    m_picker->setPlaylist(playlist);
}

void ScheduleItemEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_picker->setReadOnly(readOnly);
    m_editWidget->setReadOnly(readOnly);
}

void ScheduleItemEditor::projectOpened(ProgressReporter &progress)
{
    m_playlistEditor->projectOpened(progress);
}

void ScheduleItemEditor::projectClosed()
{
    m_playlistEditor->projectClosed();
}

void ScheduleItemEditor::relayMediaCommand(VeskOperations::MediaCommandEvent *event)
{
    if (m_controller && event)
        m_controller->relayMediaCommand(event);
}

void ScheduleItemEditor::handleObjectCreated(ObjectCreatedEvent *event)
{
    if (event)
        m_playlistEditor->handleMediaCommandEvent(*event);
}

void ScheduleItemEditor::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_playlistEditor->onMediaClipArrayChange(untypedChange(change));
}

void ScheduleItemEditor::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_playlistEditor->onObjectFolderArrayChange(change);
}

void ScheduleItemEditor::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_playlistEditor->onPanoramaArrayChange(untypedChange(change));
}

void ScheduleItemEditor::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_picker->onPlaylistArrayChange(change);
    m_playlistEditor->onPlaylistArrayChange(untypedChange(change));
}

void ScheduleItemEditor::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_playlistEditor->onProjectsArrayChange(untypedChange(change));
}

void ScheduleItemEditor::goBack()
{
    if (!m_controller)
        return;
    if (m_controller->pendingPlaylistChanges() != 0
        && !MessagePrompt::ask(this, QString(), tr("Are you sure you want to discard your changes?"), tr("Discard")))
        return;
    // The dialog's stack goes whole: its playlist steps edited a copy that is now gone. The
    // schedule's edits stay in its working copy and are saved with it.
    // A schedule left without the playlist that goes could not be saved, and the user's choice
    // before "New..." would be lost.
    Vesk::Schedule *schedule = m_controller->editedSchedule();
    const bool hadNew = schedule && schedule->playlistId() == Archive::ObjectId(NewPlaylist);
    m_controller->clearPlaylist();
    m_playlistEditor->setPlaylist(NoPlaylist);
    if (hadNew)
        schedule->setPlaylistId(Archive::ObjectId(m_playlistBeforeNew));
    showWorkingPlaylist();
    showSchedulePlaylist();
    if (m_dialog)
        m_dialog->updateButtons();
}

void ScheduleItemEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar keeps its page.
    if (event->spontaneous())
        return;
    m_pages->setCurrentIndex(PickerPage);
    const bool onePlaylist = PlaylistArchiveModel::isLocationOpen()
                             && Archive::objectCount(Vesk::ShowArray::Playlist, 0) == 1;
    // What the dialog shows is what it saves: the only playlist is chosen for a schedule that
    // has none, as an edit of the dialog.
    if (onePlaylist && m_controller && !m_readOnly && m_controller->currentSchedule()
        && schedulePlaylist() == PlaylistPickerWidget::NoPlaylist) {
        m_picker->selectFirstPlaylist();
        onPlaylistChosen();
        return;
    }
    m_picker->refreshSummary();
}

void ScheduleItemEditor::onNewPlaylist()
{
    if (!m_controller || !m_controller->newPlaylist())
        return;
    // The new playlist is the schedule's at once; "< Back" takes it away again.
    if (Vesk::Schedule *schedule = m_controller->editedSchedule()) {
        m_playlistBeforeNew = schedule->playlistId();
        schedule->setPlaylistId(Archive::ObjectId(NewPlaylist));
    }
    openPlaylist(NewPlaylist);
}

void ScheduleItemEditor::onEditPlaylist()
{
    if (!m_controller)
        return;
    // The editor's setPlaylist has the controller load its copy of the stored playlist.
    openPlaylist(int(m_picker->playlist()));
}

void ScheduleItemEditor::onDuplicatePlaylist()
{
    if (!m_controller || m_picker->playlist() == PlaylistPickerWidget::NoPlaylist
        || !m_controller->duplicatePlaylist(Archive::ObjectId(m_picker->playlist())))
        return;
    openPlaylist(NewPlaylist);
}

void ScheduleItemEditor::openPlaylist(int playlistId)
{
    m_playlistEditor->setEnabled(playlistId != NoPlaylist);
    m_playlistEditor->setPlaylist(playlistId);
    m_pages->setCurrentIndex(PlaylistPage);
    if (m_dialog)
        m_dialog->updateButtons();
}

void ScheduleItemEditor::onPlaylistChosen()
{
    // The command needs the working schedule; without a dialog there is none to change.
    if (!m_controller || !m_controller->editedSchedule())
        return;
    m_controller->push(new SetPropertyDialogCommand<Vesk::Schedule, unsigned int>(
        m_controller, m_picker->playlist(), &PropertyAccess::schedulePlaylist, &PropertyAccess::setSchedulePlaylist,
        QString(), false));
}

void ScheduleItemEditor::showSchedulePlaylist()
{
    m_picker->setPlaylist(schedulePlaylist());
    m_pages->setCurrentIndex(PickerPage);
}

unsigned int ScheduleItemEditor::schedulePlaylist() const
{
    const Archive::ConstObjectPtr<Vesk::Schedule> schedule =
        m_controller ? m_controller->currentSchedule() : Archive::ConstObjectPtr<Vesk::Schedule>();
    return schedule ? schedule->playlistId() : PlaylistPickerWidget::NoPlaylist;
}

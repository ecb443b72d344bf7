/*
 * Lets the user choose a playlist in a combo box and lists its actions section by section below.
 * m_playlist holds the choice, and both the summary and the enabled state of the Edit and
 * Duplicate buttons are derived from it, through refreshSummary and updateButtons. A choice by the
 * user passes through onPlaylistActivated and is signalled; setPlaylist and selectFirstPlaylist
 * change the same state silently. A working copy handed in by setWorkingPlaylist takes precedence
 * over the stored playlist with the same id.
 */
#include "playlists/playlistpickerwidget.h"

#include "playlists/playlistitemdelegate.h"
#include "playlists/playlistsummary.h"

#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/taborder.h"

#include "model/playlist.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

PlaylistPickerWidget::PlaylistPickerWidget(QAbstractItemModel *playlists, QWidget *parent)
    : TranslatableWidget(parent), m_title(new OrvikTabTitle(this)), m_summary(new QStandardItemModel(this))
{
    verticalLayout->insertWidget(0, m_title);
    // The outer margins go so that the title reaches the edges; the grid gets the style's side
    // margins back by itself.
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    gridLayout->setContentsMargins(side, 0, side, 0);

    const int fontHeight = fontMetrics().height();
    summaryView->setModel(m_summary);
    label->setBuddy(playlistPicker);
    // Without this Tab would follow the order of creation in setupUi, which begins with the Edit
    // button.
    setTabOrderOf(this, {playlistPicker, newButton, duplicateButton, editButton, summaryView});
    summaryView->setWrapping(true);
    summaryView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    summaryView->setIconSize(QSize(fontHeight, fontHeight));
    summaryView->setUniformItemSizes(true);
    // Each cell is one text line high plus 2 pixels, and its width is scaled with the screen, so
    // the wrapped rows line up in columns.
    summaryView->setGridSize(QSize(int(dpiScaled(200)), fontHeight + 2));
    summaryView->setItemDelegate(new SummaryViewDelegate(font(), summaryView));
    summaryView->setSelectionMode(QAbstractItemView::NoSelection);
    summaryView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    playlistPicker->setModel(playlists);
    connect(duplicateButton, &QPushButton::clicked, this, &PlaylistPickerWidget::duplicateButtonClicked);
    connect(editButton, &QPushButton::clicked, this, &PlaylistPickerWidget::editButtonClicked);
    connect(newButton, &QPushButton::clicked, this, &PlaylistPickerWidget::newButtonClicked);
    // The activated signal comes from the user's choices and not from setCurrentIndex, so filling
    // the box from code never reaches onPlaylistActivated.
    connect(playlistPicker, QOverload<int>::of(&QComboBox::activated), this, &PlaylistPickerWidget::onPlaylistActivated);
    editButton->setEnabled(false);
    duplicateButton->setEnabled(false);
    retranslate();
}

PlaylistPickerWidget::~PlaylistPickerWidget() = default;

void PlaylistPickerWidget::setPlaylist(quint32 id)
{
    {
        const QSignalBlocker blocker(playlistPicker);
        int row = -1;
        QAbstractItemModel *model = playlistPicker->model();
        for (int candidate = 0; model && candidate < model->rowCount(); ++candidate) {
            const QVariant value = model->index(candidate, 0).data(ArchiveObjectModel::ObjectIdRole);
            // An id that no row carries leaves row at -1: the box shows no choice, while
            // m_playlist still takes the id and the summary can show it.
            if (value.isValid() && value.toUInt() == id) {
                row = candidate;
                break;
            }
        }
        playlistPicker->setCurrentIndex(row);
    }
    m_playlist = id;
    refreshSummary();
}

void PlaylistPickerWidget::selectFirstPlaylist()
{
    {
        // Keeps listeners of the combo box from hearing of a choice the user did not make.
        const QSignalBlocker blocker(playlistPicker);
        playlistPicker->setCurrentIndex(0);
    }
    // An empty model has no current row and so no id, which gives NoPlaylist.
    const QVariant id = playlistPicker->currentData(ArchiveObjectModel::ObjectIdRole);
    m_playlist = id.isValid() ? id.toUInt() : NoPlaylist;
    refreshSummary();
}

void PlaylistPickerWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    newButton->setEnabled(!readOnly);
    playlistPicker->setEnabled(!readOnly);
    updateButtons();
}

void PlaylistPickerWidget::updateButtons()
{
    // Edit and Duplicate need a playlist to work on; New does not, so setReadOnly handles it
    // directly.
    const bool editable = !m_readOnly && m_playlist != NoPlaylist;
    editButton->setEnabled(editable);
    duplicateButton->setEnabled(editable);
}

void PlaylistPickerWidget::refreshSummary()
{
    m_summary->clear();
    // Runs before the early returns, since the buttons must follow m_playlist even when there is
    // nothing to list.
    updateButtons();
    if (m_playlist == NoPlaylist)
        return;
    // The working copy counts only while its id is the chosen one; for another choice the stored
    // playlist is looked up. If that finds nothing the summary stays empty.
    const Archive::ConstObjectPtr<Vesk::Playlist> playlist = m_working && m_workingId == m_playlist
        ? m_working
        : Archive::ConstObjectPtr<Vesk::Playlist>(Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlist), 0));
    if (!playlist)
        return;
    const bool start = playlist->isSectionEnabled(Vesk::Playlist::Start);
    const bool end = playlist->isSectionEnabled(Vesk::Playlist::End);
    SummaryVisitor visitor(m_summary);
    if (start && playlist->actionCount(Vesk::Playlist::Start) > 0) {
        SummaryVisitor::appendHeader(m_summary, tr("- Start - "));
        playlist->accept(Vesk::Playlist::Start, visitor);
    }
    if (playlist->actionCount(Vesk::Playlist::Main) > 0) {
        // Main gets a header as soon as another section is enabled, even an empty one. With Start
        // enabled but without actions and 3 actions in Main, the list has the Main header and its
        // actions, and no Start header.
        if (start || end)
            SummaryVisitor::appendHeader(m_summary, tr("- Main -"));
        playlist->accept(Vesk::Playlist::Main, visitor);
    }
    if (end && playlist->actionCount(Vesk::Playlist::End) > 0) {
        SummaryVisitor::appendHeader(m_summary, tr("- End -"));
        playlist->accept(Vesk::Playlist::End, visitor);
    }
}

void PlaylistPickerWidget::setWorkingPlaylist(const Archive::ConstObjectPtr<Vesk::Playlist> &playlist, quint32 id)
{
    m_working = playlist;
    // A null playlist ends the override, and the refresh below goes back to the stored version.
    m_workingId = playlist ? id : NoPlaylist;
    refreshSummary();
}

void PlaylistPickerWidget::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    if (m_playlist == NoPlaylist)
        return;
    for (const auto &[previous, next] : change.changed) {
        // A pair without a new version is passed over. One match is enough, as refreshSummary
        // rebuilds the whole list.
        if (next && next->objectId() == Archive::ObjectId(m_playlist)) {
            refreshSummary();
            return;
        }
    }
}

void PlaylistPickerWidget::onPlaylistActivated()
{
    const QVariant value = playlistPicker->currentIndex() < 0
                               ? QVariant()
                               : playlistPicker->currentData(ArchiveObjectModel::ObjectIdRole);
    const quint32 id = value.isValid() ? value.toUInt() : NoPlaylist;
    // The combo box also reports when the user picks the current row again; that is no change and
    // must not be signalled.
    if (id == m_playlist)
        return;
    // Set before the signal, so that a listener calling playlist() gets the new id.
    m_playlist = id;
    refreshSummary();
    Q_EMIT playlistChanged();
}

void PlaylistPickerWidget::retranslate()
{
    m_title->setText(tr("Playlist"));
    playlistPicker->setAccessibleName(m_title->text());
    summaryView->setAccessibleName(tr("Playlist summary"));
    // The section headers are translated texts stored in the model's rows, so a language change
    // has to rebuild the list.
    refreshSummary();
}

bool PlaylistPickerWidget::event(QEvent *event)
{
    // The popup rows take the combo box's height, known once the layout has run.
    if (event->type() == QEvent::LayoutRequest && !m_popupDelegateSet) {
        // The base class handles the event first, which lets the layout give the combo box its
        // height before it is read. The flag makes this happen once; later height changes do not
        // reach the delegate.
        const bool result = TranslatableWidget::event(event);
        auto *delegate = new PlaylistItemDelegate(false, playlistPicker->view());
        delegate->setMinimumRowHeight(playlistPicker->height());
        playlistPicker->view()->setItemDelegate(delegate);
        m_popupDelegateSet = true;
        return result;
    }
    return TranslatableWidget::event(event);
}

#pragma once

#include "playlists/playlistpickerform.h"

#include "gui_kit/translatablewidget.h"
#include "model/playlist.h"
#include "model/typedarraychange.h"

#include <QWidget>

class OrvikTabTitle;
class QAbstractItemModel;
class QStandardItemModel;

namespace Vesk {
class Playlist;
}

// Chooses the playlist a schedule starts and shows a read-only summary of it, one row per play
// action under the headers of its sections. It edits nothing: its buttons only signal, and the
// owner opens the playlist editor in their answer. GUI thread only.
class PlaylistPickerWidget : public TranslatableWidget<QWidget, Ui::PlaylistPickerWidget>
{
    Q_OBJECT

public:
    static constexpr quint32 NoPlaylist = quint32(-1);

    // playlists gives each playlist's id in role 257; it is not owned.
    explicit PlaylistPickerWidget(QAbstractItemModel *playlists, QWidget *parent = nullptr);
    ~PlaylistPickerWidget() override;

    quint32 playlist() const { return m_playlist; }
    // Shows the playlist as chosen, even one the combo box does not list; never signals.
    void setPlaylist(quint32 id);
    // Chooses the combo box's first row; never signals.
    void selectFirstPlaylist();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    QStandardItemModel *summaryModel() const { return m_summary; }

public Q_SLOTS:
    void refreshSummary();
    // The dialog's copy of a playlist, new or edited: the summary shows it in place of the
    // stored one of the same id, and a new playlist (id -8) only through it.
    void setWorkingPlaylist(const Archive::ConstObjectPtr<Vesk::Playlist> &playlist, quint32 id);
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);

Q_SIGNALS:
    void duplicateButtonClicked();
    void editButtonClicked();
    void newButtonClicked();
    void playlistChanged();

protected:
    void retranslate() override;
    bool event(QEvent *event) override;

private:
    void onPlaylistActivated();
    void updateButtons();

    OrvikTabTitle *m_title;
    QStandardItemModel *m_summary;
    quint32 m_playlist = NoPlaylist;
    Archive::ConstObjectPtr<Vesk::Playlist> m_working;
    quint32 m_workingId = NoPlaylist;
    bool m_readOnly = false;
    bool m_popupDelegateSet = false;
};

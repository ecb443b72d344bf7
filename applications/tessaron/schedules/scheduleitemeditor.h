#pragma once

#include "model/typedarraychange.h"

#include <QPointer>
#include <QWidget>

class DialogUndoController;
class MediaClip;
class ObjectCreatedEvent;
class OrvikTabTitle;
class PlaylistEditorWidget;
class PlaylistPickerWidget;
class PlaylistSortModel;
class ProgressReporter;
class QPushButton;
class QStackedWidget;
class ScheduleEditWidget;
class UndoDialog;

namespace Archive {
class ArrayChangeSignal;
} // namespace Archive

namespace Vesk {
class Panorama;
class Playlist;
class Project;
} // namespace Vesk

namespace VeskOperations {
class MediaCommandEvent;
} // namespace VeskOperations

// The content of the schedule dialog: the schedule form on the left and, on the right, either
// the playlist picker (page 0) or the playlist editor (page 1), in which a new, duplicated or
// stored playlist is edited inside the same dialog.
//
// It owns no data: every edit goes to the working copies of the attached DialogUndoController,
// and only the dialog's Save or Apply writes them into the location. One editor serves every
// schedule dialog in turn: attachToDialog binds it to a dialog's controller and adds "< Back"
// to its buttons, setSchedule loads the schedule, and after the dialog setUndoController(nullptr)
// detaches it. "< Back" drops the dialog's playlist copy and with it the dialog's whole undo
// history, whose playlist steps edited that copy; the schedule's edits stay in its working copy
// until Save. The location's hooks and array changes are passed on to the playlist editor and
// the picker. GUI thread only.
class ScheduleItemEditor : public QWidget
{
    Q_OBJECT

public:
    enum Page { PickerPage = 0, PlaylistPage = 1 };

    // playlists lists the location's playlists for the picker; it is not owned.
    explicit ScheduleItemEditor(PlaylistSortModel *playlists, QWidget *parent = nullptr);
    ~ScheduleItemEditor() override;

    void attachToDialog(UndoDialog *dialog);
    void setUndoController(DialogUndoController *controller);
    DialogUndoController *undoController() const { return m_controller; }
    // A stored schedule id, -8 for the dialog's new schedule, -1 for none.
    void setSchedule(int scheduleId);
    int scheduleId() const { return m_scheduleId; }
    void setReadOnly(bool readOnly);

    void projectOpened(ProgressReporter &progress);
    void projectClosed();
    // Mirrors a media command of the main stack on the attached dialog's stack.
    void relayMediaCommand(VeskOperations::MediaCommandEvent *event);
    void handleObjectCreated(ObjectCreatedEvent *event);
    void onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change);
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change);

    // "< Back": leaves the playlist editor, after asking when its edits would be lost.
    void goBack();

    PlaylistPickerWidget *picker() const { return m_picker; }
    PlaylistEditorWidget *playlistEditor() const { return m_playlistEditor; }
    ScheduleEditWidget *editWidget() const { return m_editWidget; }
    QStackedWidget *pages() const { return m_pages; }
    // The button of the dialog attached last; null before and once that dialog is gone.
    QPushButton *backButton() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onNewPlaylist();
    void onEditPlaylist();
    void onDuplicatePlaylist();
    void onPlaylistChosen();
    void openPlaylist(int playlistId);
    void showSchedulePlaylist();
    void showWorkingPlaylist();
    unsigned int schedulePlaylist() const;
    void retranslate();
    void fitFormColumn();

    PlaylistPickerWidget *m_picker;
    PlaylistEditorWidget *m_playlistEditor;
    ScheduleEditWidget *m_editWidget;
    QStackedWidget *m_pages;
    QPointer<DialogUndoController> m_controller;
    QMetaObject::Connection m_scheduleConnection;
    QMetaObject::Connection m_playlistConnection;
    QPointer<UndoDialog> m_dialog;
    QPointer<QPushButton> m_backButton;
    int m_scheduleId = -1;
    // The schedule's playlist before "New..." gave it the new one; "< Back" gives it back.
    unsigned int m_playlistBeforeNew = 0xFFFFFFFFu;
    OrvikTabTitle *m_title = nullptr;
    bool m_readOnly = false;
};

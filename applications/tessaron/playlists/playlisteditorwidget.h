#pragma once

#include "gui_kit/translatablewidget.h"

#include "archive/objectptr.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DialogUndoController;
class MediaLibraryWidget;
class OrvikTabBar;
class OrvikTabBarModel;
class OrvikTabTitle;
class PanoramaModel;
class PlayActionListView;
class PlayActionTypeModel;
class PlaylistEditor;
class PlaylistPropertiesWidget;
class ProgressReporter;
class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ShrinkWrappedListView;

namespace Archive {
class ArrayChangeSignal;
}

namespace Vesk {
class PlayAction;
class Playlist;
}

namespace VeskOperations {
class MediaCommandEvent;
}

class ArchiveObjectEvent;

// The playlist editor: a playlist's name, panorama and loop, its further properties in a
// popover, and the play actions of one of its sections (start, main, end) as rows, beside a
// palette of action kinds and the media library to drag from.
//
// Two modes. With a DialogUndoController installed (inside an UndoDialog) every edit changes
// the controller's working copy through a dialog command; without one every edit is a command on
// the main stack and changes the stored playlist at once. The playlist is looked up at every
// refresh, never kept: a lookup that finds nothing shows no playlist and disables the controls.
// Hosts install the controller, pass the location's lifecycle hooks and array changes, then
// call setPlaylist. GUI thread only.
class PlaylistEditorWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    explicit PlaylistEditorWidget(QWidget *parent = nullptr);
    ~PlaylistEditorWidget() override;

    void setUndoController(DialogUndoController *controller);
    DialogUndoController *undoController() const;
    // In dialog mode the controller loads the working copy first (-8 keeps its new playlist).
    void setPlaylist(qint32 playlistId);
    void setPlaylistSection(qint32 playlistId, qint32 section);
    qint32 playlistId() const { return m_playlistId; }
    qint32 section() const { return m_section; }

    void projectOpened(ProgressReporter &progress);
    void projectClosed();
    void onPlaylistArrayChange(const Archive::ArrayChangeSignal &change);
    void onPanoramaArrayChange(const Archive::ArrayChangeSignal &change);
    void onMediaClipArrayChange(const Archive::ArrayChangeSignal &change);
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);
    void onProjectsArrayChange(const Archive::ArrayChangeSignal &change);
    void handleMediaCommandEvent(const ArchiveObjectEvent &event);
    void relayMediaCommand(VeskOperations::MediaCommandEvent *event);

    // The edited playlist: the dialog's working copy, or the stored playlist of the id.
    Archive::ConstObjectPtr<Vesk::Playlist> playlist() const;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QComboBox *panoramaEdit() const { return m_panoramaEdit; }
    QToolButton *loopButton() const { return m_loopButton; }
    QToolButton *propertiesButton() const { return m_propertiesButton; }
    OrvikTabBar *sectionTabBar() const { return m_sectionTabBar; }
    OrvikTabBarModel *sectionTabs() const { return m_sectionTabs; }
    PlaylistEditor *rows() const { return m_rows; }
    QLabel *hint() const { return m_hint; }
    ShrinkWrappedListView *actionList() const;
    PlayActionTypeModel *palette() const { return m_palette.get(); }
    // Null until a location was first opened.
    MediaLibraryWidget *mediaBrowser() const { return m_mediaBrowser; }
    PlaylistPropertiesWidget *propertiesWidget() const { return m_properties.get(); }
    PanoramaModel *panoramaModel() const { return m_panoramas; }

    // The palette entry at row appended to the shown section (a double-click or Ctrl-click on
    // it, Return or Insert, its context menu, a reader's Press). Answers whether a command was
    // pushed.
    bool appendFromPalette(int row);
    // The clip selected in the media browser appended to the shown section, where a drop of it
    // would be taken (Return or Insert on it, its context menu). Answers whether a command was
    // pushed.
    bool appendFromMedia();
    void showProperties();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslate() override;

private:
    void buildForm();
    void makeMediaBrowser();
    void refreshSections();
    void refreshProperties();
    void refresh();
    void rename(const QString &text);
    void choosePanorama(int index);
    void setLoop(bool on);
    void onSectionTab(int index);
    bool append(const Vesk::PlayAction &action);
    // The media browser's payload of its selection, when the shown section takes its drop.
    std::unique_ptr<QMimeData> acceptedMedia() const;
    void refreshMediaAdd();

    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    PanoramaModel *m_panoramas;
    OrvikTabBar *m_sectionTabBar = nullptr;
    OrvikTabBarModel *m_sectionTabs = nullptr;
    PlaylistEditor *m_rows = nullptr;
    QLabel *m_hint = nullptr;
    OrvikTabTitle *m_title = nullptr;
    PlayActionListView *m_actionList = nullptr;
    std::unique_ptr<PlayActionTypeModel> m_palette;
    MediaLibraryWidget *m_mediaBrowser = nullptr;
    QAction *m_addMedia = nullptr;
    std::unique_ptr<PlaylistPropertiesWidget> m_properties;
    QPointer<DialogUndoController> m_controller;
    QMetaObject::Connection m_controllerConnection;

    QHBoxLayout *m_horizontalLayout = nullptr;
    QSplitter *m_splitter = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    QGridLayout *m_propertyLayout = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_panoramaLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_panoramaEdit = nullptr;
    QToolButton *m_loopButton = nullptr;
    QToolButton *m_propertiesButton = nullptr;
    QStackedWidget *m_actionBrowsers = nullptr;
    OrvikTabBarModel *m_browserTabs = nullptr;
};

#pragma once

#include "gui_kit/hookrecorder.h"
#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"

#include "utils/bitvector.h"

#include <QPointer>
#include <QWidget>

class ActionGroupLabel;
class OrvikTabTitle;
class OverrideButtonPropertiesWidget;
class OverridePropertiesWidget;
class PlaylistArchiveModel;
class PlaylistOverrideWidget;
class QAction;
class QToolBar;

namespace Vesk {
class Playlist;
} // namespace Vesk

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The Override view: the page of playlist buttons over the whole tab and, in edit mode, a side
// panel with the page's settings and the selected buttons' properties. Its tool bar holds the
// title, Edit and the lock that lets buttons be dragged (only in the user's order). A user at the
// Override level only operates: Edit and the lock are hidden and edits are refused. Its hooks
// keep no calls of their own but go to a test's HookRecorder journal, so that the order in which
// the main window calls the views can be tested. GUI thread only.
class OverrideViewWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    explicit OverrideViewWidget(PlaylistArchiveModel *playlists, QWidget *parent = nullptr);
    ~OverrideViewWidget() override;

    PlaylistArchiveModel *playlistModel() const { return m_playlists; }
    // The header bar the main window shows above the page; null once whoever took it deleted it.
    QToolBar *toolBar() const;
    PlaylistOverrideWidget *page() const { return m_page; }
    OverridePropertiesWidget *propertiesForm() const { return m_properties; }
    OverrideButtonPropertiesWidget *buttonForm() const { return m_buttons; }
    QWidget *sidePanel() const { return m_sidePanel; }
    OrvikTabTitle *buttonHeader() const { return m_buttonHeader; }
    QAction *editAction() const { return m_editAction; }
    QAction *lockAction() const { return m_lockAction; }

    void projectOpened();
    void projectClosed();
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    // Only for the override properties, object 2 of the misc array.
    void onOverridePropertiesChange(const Archive::ObjectChangeSignal &change);
    // An edit command was executed: the button pages are laid out again if that is pending.
    void archiveEdited();
    // 0 Admin and 1 Schedule edit the page; 2 Override only operates it.
    void setAccessLevel(int level);

protected:
    void retranslate() override;

private:
    void onEditToggled(bool checked);
    void onLockToggled(bool checked);
    void onEditButtonProperties(const bitvector &playlists);
    void updateEditState();
    bool isUserSort() const;

    PlaylistArchiveModel *m_playlists;
    PlaylistOverrideWidget *m_page;
    QWidget *m_sidePanel;
    OrvikTabTitle *m_propertiesHeader;
    OverridePropertiesWidget *m_properties;
    OrvikTabTitle *m_buttonHeader;
    OverrideButtonPropertiesWidget *m_buttons;
    QPointer<QToolBar> m_toolBar;
    ActionGroupLabel *m_title;
    QAction *m_editAction;
    QAction *m_lockAction;
    bool m_editAllowed = true;
    HookRecorder m_hooks{"Override", HookRecorder::JournalOnly};
};

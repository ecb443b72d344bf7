#pragma once

#include "gui_kit/translatablewidget.h"

#include <QWidget>

class ObjectCreatedEvent;
class PlaylistItemDelegate;
class PlaylistView;
class QAbstractItemModel;
class QAction;
class QLabel;
class QToolBar;
class QToolButton;

// The "Playlists" panel at the side of the Schedule tab: a title, a tool bar whose action opens
// the editor on a new playlist, and the list of playlists (PlaylistView) with its delegate and
// delete buttons. It is 150 pixels wide, scaled, or as wide as its button's text needs. The tab
// passes its access level through setReadOnly and its object-created events through
// handleObjectCreated; everything else the list does itself. Read only, nothing in the list can
// be selected and the new-playlist action and the delete buttons are disabled. GUI thread only.
class PlaylistViewWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    explicit PlaylistViewWidget(QAbstractItemModel *model, QWidget *parent = nullptr);
    ~PlaylistViewWidget() override;

    // Sets the texts and gives the list a fresh editor; runs on every language change.
    void retranslate() override;
    void setReadOnly(bool readOnly);
    // New media clips and folders reach the editor's media browser.
    void handleObjectCreated(ObjectCreatedEvent *event);

    PlaylistView *view() const { return m_view; }
    QLabel *titleLabel() const { return m_title; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The button of the new-playlist action.
    QToolButton *newPlaylistButton() const { return m_newButton; }
    QAction *newPlaylistAction() const { return m_newPlaylist; }
    PlaylistItemDelegate *delegate() const { return m_delegate; }

private:
    QLabel *m_title;
    QToolBar *m_toolBar;
    QAction *m_newPlaylist;
    QToolButton *m_newButton = nullptr;
    PlaylistView *m_view;
    PlaylistItemDelegate *m_delegate;
};

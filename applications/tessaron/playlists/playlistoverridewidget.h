#pragma once

#include "utils/bitvector.h"

#include <QQuickWidget>

class NodeController;
class PlaylistArchiveModel;
class PlaylistOverrideItem;
class PlaylistPageFilterModel;
class QItemSelection;
class QItemSelectionModel;
class QQuickItem;

namespace Archive {
class ObjectChangeSignal;
} // namespace Archive

// The override page: a QML grid of playlist buttons, one page at a time. A click asks every unit
// of the controller of every imported project to start the playlist, or to stop it when the
// page shows it running. In edit mode buttons are selected for the button form; once positions
// are unlocked a button dragged onto another place moves the playlist in the user's order, one
// undoable step. GUI thread only.
class PlaylistOverrideWidget : public QQuickWidget
{
    Q_OBJECT

public:
    static const char *const PageSource;

    PlaylistOverrideWidget(PlaylistArchiveModel *playlists, QWidget *parent = nullptr);
    ~PlaylistOverrideWidget() override;

    PlaylistPageFilterModel *pageModel() const { return m_pageModel; }
    PlaylistOverrideItem *item() const { return m_item; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    PlaylistArchiveModel *playlistModel() const { return m_playlists; }

    void reload();
    void onOverridePropertiesChange(const Archive::ObjectChangeSignal &change);
    void setEditMode(bool edit);
    void setDragAllowed(bool allowed);
    // False for a user who may only operate: moves are refused.
    void setEditAllowed(bool allowed) { m_editAllowed = allowed; }
    bool isEditAllowed() const { return m_editAllowed; }
    void retranslate();
    void loadProperties();
    // The node controller requests go to; NodeController::instance() when null.
    void setNodeController(NodeController *nodes) { m_nodes = nodes; }

Q_SIGNALS:
    void editButtonProperties(const bitvector &playlists);

public Q_SLOTS:
    void buttonClicked(int playlistId);
    void moveButton(int from, int to);
    void previousPage();
    void nextPage();

    // The page's buttons in the order Tab takes them (the scene's focus chain from its start).
    QList<QQuickItem *> focusChain() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The grid takes in the model changes it held back while hidden.
    void catchUp();
    void updatePageButtons();
    void onSelectionChanged();
    void onNotification(int id);
    void connectPage();

    PlaylistArchiveModel *m_playlists;
    PlaylistPageFilterModel *m_pageModel;
    QItemSelectionModel *m_selection;
    PlaylistOverrideItem *m_item;
    NodeController *m_nodes = nullptr;
    bitvector m_reported;
    int m_listenerId = -1;
    bool m_editAllowed = true;
};

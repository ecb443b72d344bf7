#pragma once

#include "model/playaction.h"
#include "playlists/playlistrowcontext.h"

#include "archive/arraychangesignal.h"
#include "archive/objectptr.h"

#include "gui_kit/reorderablewidgetcontainer.h"

#include <QPointer>

#include <memory>

class DialogUndoController;
class MediaClipFilterModel;
class PlayActionTypeModel;
class PlaylistItemEditorWidget;
class QDrag;
class TimelineModel;
class TriggerModel;

namespace Vesk {
class Playlist;
}

// The play-action rows of one section (main, start or end) of one playlist. The list never
// edits the playlist: reordering, dropping and removing rows become playlist operations placed
// on an editor dialog's stack or on the main stack, and the rows are rebuilt from the playlist
// whenever it changes (the dialog controller's playlistChanged, or the playlist array changes
// handed in by the playlist editor through playlistsChanged). A rebuild reloads the row widgets
// it has, in order, and only adds or deletes rows at the end.
//
// Drops: a play action of any section, a main-only action in the main section, media clips from
// the media library in the main section, and a Ctrl-drag of a row of this editor while the
// clipboard generation it carries is still current. The action being dropped or duplicated is
// kept from the drag's start (or widgetForDrop) until the drop has been placed.
class PlaylistEditor : public ReorderableWidgetContainer
{
    Q_OBJECT

public:
    static constexpr qint32 NoFocus = -2;
    static constexpr qint32 FocusLast = -1;

    // palette: the action kinds of the rows' kind combos and of dropped palette entries; not
    // owned, may be null (no kind combo entries, no palette drops).
    explicit PlaylistEditor(PlayActionTypeModel *palette = nullptr, QWidget *parent = nullptr);
    ~PlaylistEditor() override;

    void setPlaylist(qint32 playlistId, qint32 section);
    qint32 playlistId() const { return m_playlistId; }
    qint32 section() const { return m_section; }
    void setUndoController(DialogUndoController *controller);
    const PlaylistRowContext &rowContext() const { return m_rowContext; }
    TimelineModel *timelineModel() const { return m_timelines; }
    TriggerModel *triggerModel() const { return m_triggers; }
    MediaClipFilterModel *mediaClipModel() const { return m_mediaClips.get(); }
    // The last row gets the focus after the next rebuild (an append from the palette).
    void focusLastRowAfterRebuild() { m_rowToFocus = FocusLast; }

    // With a dialog controller, whether it holds a working playlist; otherwise whether the
    // playlist id names a stored playlist.
    bool hasPlaylist() const;
    Archive::ConstObjectPtr<Vesk::Playlist> playlist() const;

    bool canAcceptDrop(const QMimeData *data) const override;
    ReorderableWidget *widgetForDrop(const QMimeData *data) override;

    // The row in layout order; null for the trailing spacers.
    PlaylistItemEditorWidget *row(int index) const;
    // The row's action swapped with its neighbour above (by -1) or below (by 1), as a drag of it
    // there places it; the neighbour's place takes the focus after the rebuild. Answers whether
    // a command was pushed.
    bool moveRow(const PlaylistItemEditorWidget *row, int by);
    bool canMoveRow(const PlaylistItemEditorWidget *row, int by) const;

public Q_SLOTS:
    void rebuild();
    // A change of the playlist array: the edited playlist removed empties the list (and resets
    // the section to main), changed rebuilds it.
    void playlistsChanged(const Archive::ArrayChangeSignal &change);
    // A change of the media clip array re-sorts the rows' clip list.
    void mediaClipsChanged(const Archive::ArrayChangeSignal &change);
    // The timelines and triggers of the imported projects: filled when a location opens, kept in
    // step with the project array, emptied when it closes.
    void reloadProjectModels();
    void clearProjectModels();
    void projectsChanged(const Archive::ArrayChangeSignal &change);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs the duplicate drag; the drop happens inside. Tests replace it to drop while it runs.
    virtual Qt::DropAction execDrag(QDrag *drag);

private:
    void placeDroppedAction(int index);
    void placeReorder(int oldIndex, int newIndex);
    // A press or release on a row, ending in the container's filter unless handled here.
    bool filterRowMouse(PlaylistItemEditorWidget *row, QMouseEvent *event);
    void startDuplicateDrag(PlaylistItemEditorWidget *row);
    PlaylistItemEditorWidget *makeRow();
    void showRow(PlaylistItemEditorWidget *row, const Vesk::Playlist &playlist, quint32 id, qint32 index,
                 PlaylistItemEditorWidget *previous);

    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    PlayActionTypeModel *m_palette;
    TriggerModel *m_triggers;
    TimelineModel *m_timelines;
    std::unique_ptr<MediaClipFilterModel> m_mediaClips;
    PlaylistRowContext m_rowContext;
    std::unique_ptr<Vesk::PlayAction> m_keptAction;
    QPointer<DialogUndoController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    qint32 m_rowToFocus = NoFocus;
};
